#pragma once

#include <functional>
#include <string>

#include "core/glib_ptr.h"

typedef struct _GFileMonitor GFileMonitor;

namespace quorvel {

// Tells, on the main loop, that a file may have new contents: written in place, replaced by a rename,
// or created. The file and its folder need not exist yet. Main loop only.
class FileWatch {
 public:
  FileWatch(const std::string& path, std::function<void()> changed);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

 private:
  static void onEvent(GFileMonitor* monitor, void* file, void* other, int event, void* self);

  std::function<void()> changed_;
  GObjectPtr<GFileMonitor> monitor_;
};

}  // namespace quorvel
