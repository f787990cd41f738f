#pragma once

#include <mutex>
#include <string>
#include <type_traits>

#include "core/background_work.h"

namespace quorvel {

// Opens the module at `path` and returns what its entry, a function taking nothing, returns. Null, with a
// log line, when the module is missing or broken. Never unloaded: what it made lives until the process
// ends. Safe on any thread.
void* loadModuleEntry(const std::string& path, const char* entry);
// The same for `moduleName` in the bundle's lib folder, beside the program's bin.
void* loadBundleModule(const std::string& moduleName, const char* entry);

// One module of the bundle, opened once by whichever thread asks first; any other caller meanwhile waits for
// that one load. Trivially destroyed, so a loader thread may outlive the program's static objects.
template <typename Interface>
class BundleModule {
 public:
  constexpr BundleModule(const char* moduleName, const char* entry) : moduleName_(moduleName), entry_(entry) {}

  // Null when the module could not be loaded.
  Interface* get() {
    std::call_once(once_, [this] { loaded_ = static_cast<Interface*>(loadBundleModule(moduleName_, entry_)); });
    return loaded_;
  }

  // Starts the load on a thread of its own, so that the first `get` rarely waits.
  void preload() {
    background_detail::startThread([this] { get(); });
  }

 private:
  const char* moduleName_;
  const char* entry_;
  std::once_flag once_;
  Interface* loaded_ = nullptr;
};
static_assert(std::is_trivially_destructible_v<BundleModule<void>>);

}  // namespace quorvel
