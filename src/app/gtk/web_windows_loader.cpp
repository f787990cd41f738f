#include "app/gtk/web_windows_loader.h"

#include <cstdlib>

#include "core/bundle_module.h"

namespace quorvel {

WebWindows& webWindows() {
  static WebWindows* windows = [] {
    auto* loaded = static_cast<WebWindows*>(loadBundleModule(webWindowsModuleName, webWindowsEntry));
    // The loader has said why.
    if (!loaded) std::abort();
    return loaded;
  }();
  return *windows;
}

}  // namespace quorvel
