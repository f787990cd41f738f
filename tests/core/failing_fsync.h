#pragma once

namespace quorvel::testing {

// While one lives, fsync in this process fails with EIO (the test program's own fsync stands in for
// libc's), as a disk that drops the write would answer.
class FailingFsync {
 public:
  FailingFsync();
  ~FailingFsync();
  FailingFsync(const FailingFsync&) = delete;
  FailingFsync& operator=(const FailingFsync&) = delete;
};

// How many times this process has called fsync on a folder.
int foldersSynced();

}  // namespace quorvel::testing
