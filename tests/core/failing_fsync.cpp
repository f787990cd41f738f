#include "failing_fsync.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<bool> failing{false};
}

extern "C" int fsync(int fd) {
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
}  // namespace quorvel::testing
