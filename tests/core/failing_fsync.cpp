#include "failing_fsync.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<bool> failing{false};
std::atomic<int> folders{0};
}

extern "C" int fsync(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) ++folders;
  if (failing) {
    errno = EIO;
    return -1;
  }
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

namespace quorvel::testing {
FailingFsync::FailingFsync() { failing = true; }
FailingFsync::~FailingFsync() { failing = false; }
int foldersSynced() { return folders; }
}  // namespace quorvel::testing
