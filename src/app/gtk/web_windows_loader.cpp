#include "app/gtk/web_windows_loader.h"

#include <dlfcn.h>

#include <cstdlib>

#include "core/log.h"
#include "core/paths.h"

namespace quorvel {
namespace {

std::string modulePath() {
  return paths::joined(paths::joined(paths::parent(paths::installedResourcesFolder()), "lib"), webWindowsModuleName);
}

}  // namespace

WebWindows& webWindows() {
  static WebWindows* windows = [] {
    const std::string module = modulePath();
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

void preloadWebWindows(Scheduler& scheduler, const LifetimeGuard& guard) {
  // The handle stays open, so webWindows() finds the module mapped. Only the mapping is done here: the web
  // context would map the graphics driver too and spawn nothing sooner, for twice the memory.
  runOffMainLoop<bool>(
      scheduler, guard, [module = modulePath()] { return dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr; },
      [](bool) {});
}

}  // namespace quorvel
