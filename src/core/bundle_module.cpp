#include "core/bundle_module.h"

#include <gmodule.h>

#include "core/log.h"
#include "core/paths.h"

namespace quorvel {

void* loadModuleEntry(const std::string& path, const char* entry) {
  // Through GModule, never a bare dlopen: libraries open modules from their constructors, which takes
  // GModule's lock inside the dynamic loader's. Taking GModule's first, as GLib's own module users do (image
  // loaders on the main loop), keeps a load on another thread from deadlocking with them. Local, so that
  // two modules never see each other's symbols; what they call in the program it exports.
  GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
  gpointer function = nullptr;
  if (!module || !g_module_symbol(module, entry, &function) || !function) {
    const char* error = g_module_error();
    logLine("cannot load " + path + ": " + (error ? error : "no entry"));
    if (module) g_module_close(module);
    return nullptr;
  }
  g_module_make_resident(module);
  return reinterpret_cast<void* (*)()>(function)();
}

void* loadBundleModule(const std::string& moduleName, const char* entry) {
  return loadModuleEntry(
      paths::joined(paths::joined(paths::parent(paths::installedResourcesFolder()), "lib"), moduleName), entry);
}

}  // namespace quorvel
