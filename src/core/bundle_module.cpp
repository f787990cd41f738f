#include "core/bundle_module.h"

#include <dlfcn.h>

#include "core/log.h"
#include "core/paths.h"

namespace quorvel {

void* loadModuleEntry(const std::string& path, const char* entry) {
  // Local, so that two modules never see each other's symbols; what they call in the program it exports.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = void* (*)();
  const auto function = handle ? reinterpret_cast<Entry>(dlsym(handle, entry)) : nullptr;
  if (!function) {
    const char* error = dlerror();
    logLine("cannot load " + path + ": " + (error ? error : "no entry"));
    return nullptr;
  }
  return function();
}

void* loadBundleModule(const std::string& moduleName, const char* entry) {
  return loadModuleEntry(
      paths::joined(paths::joined(paths::parent(paths::installedResourcesFolder()), "lib"), moduleName), entry);
}

}  // namespace quorvel
