#include "app/gtk/web_windows_loader.h"

#include <gmodule.h>

#include <cstdlib>

#include "core/log.h"
#include "core/paths.h"

namespace quorvel {
namespace {

std::string modulePath() {
  return paths::joined(paths::joined(paths::parent(paths::installedResourcesFolder()), "lib"), webWindowsModuleName);
}

// Through GModule, never a bare dlopen: libraries under WebKit open modules from their constructors,
// which takes GModule's lock inside the dynamic loader's. Taking GModule's first, as GLib's own module
// users do (image loaders on the main loop), keeps the two from deadlocking across threads.
GModule* openModule(const std::string& path) { return g_module_open(path.c_str(), G_MODULE_BIND_LOCAL); }

}  // namespace

WebWindows& webWindows() {
  static WebWindows* windows = [] {
    const std::string module = modulePath();
    GModule* handle = openModule(module);
    gpointer entry = nullptr;
    if (!handle || !g_module_symbol(handle, webWindowsEntry, &entry) || !entry) {
      const char* error = g_module_error();
      logLine("cannot load " + module + ": " + (error ? error : "no entry"));
      std::abort();
    }
    // Never unloaded: the windows it builds live until the process ends.
    g_module_make_resident(handle);
    return reinterpret_cast<WebWindows* (*)()>(entry)();
  }();
  return *windows;
}

void preloadWebWindows(Scheduler& scheduler, const LifetimeGuard& guard) {
  // The handle stays open, so webWindows() finds the module mapped. Only the mapping is done here: the web
  // context would also map the graphics driver, as much memory again, and start no process sooner.
  runOffMainLoop<bool>(
      scheduler, guard, [module = modulePath()] { return openModule(module) != nullptr; }, [](bool) {});
}

}  // namespace quorvel
