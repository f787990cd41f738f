// The web-windows module's entry: the program finds `quorvel_web_windows` by name once it has loaded
// the module.
#include "keyboard/gtk/device_editor_host.h"
#include "workspace/gtk/setup_window.h"
#include "workspace/gtk/web_windows.h"
#include "workspace/gtk/workspace_window.h"

namespace quorvel {
namespace {

class GtkWebWindows final : public WebWindows {
 public:
  std::shared_ptr<WorkspaceWindow> makeWorkspaceWindow(const std::string& resourcesFolder,
                                                       const std::string& editorFolder, PageMessageHandler messages,
                                                       PageMessageHandler editorMessages,
                                                       std::function<void()> willClose,
                                                       std::function<void()> editorLoaded) override {
    auto loadEditor = [editorFolder, editorLoaded = std::move(editorLoaded)](PageViewHost& editor) {
      makeDeviceEditor(editor, editorFolder);
      editor.setLoadFinished(editorLoaded);
      loadDeviceEditor(editor, editorFolder);
    };
    return std::make_shared<WorkspaceWindowGtk>(resourcesFolder, std::move(messages), std::move(editorMessages),
                                                std::move(loadEditor), std::move(willClose));
  }

  std::unique_ptr<SetupWindow> makeSetupWindow(std::shared_ptr<SetupWorkspace> controller) override {
    return std::make_unique<SetupWindowGtk>(std::move(controller));
  }
};

}  // namespace
}  // namespace quorvel

extern "C" __attribute__((visibility("default"))) quorvel::WebWindows* quorvel_web_windows() {
  static quorvel::GtkWebWindows windows;
  return &windows;
}
