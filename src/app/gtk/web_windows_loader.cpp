#include "app/gtk/web_windows_loader.h"

#include <dlfcn.h>

#include <cstdlib>

#include "core/log.h"
#include "core/paths.h"

namespace quorvel {

WebWindows& webWindows() {
  static WebWindows* windows = [] {
    const std::string module =
        paths::joined(paths::joined(paths::parent(paths::installedResourcesFolder()), "lib"), webWindowsModuleName);
    // Never unloaded: the windows it builds live until the process ends.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = WebWindows* (*)();
    const auto entry = handle ? reinterpret_cast<Entry>(dlsym(handle, webWindowsEntry)) : nullptr;
    if (!entry) {
      const char* error = dlerror();
      logLine("cannot load " + module + ": " + (error ? error : "no entry"));
      std::abort();
    }
    return entry();
  }();
  return *windows;
}

}  // namespace quorvel
