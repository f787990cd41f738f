#include "keyboard/gtk/device_editor_host.h"

#include "keyboard/device_editor_document.h"

namespace quorvel {

void makeDeviceEditor(PageViewHost& editor, const std::string& editorFolder) {
  if (auto script = deviceEditorBridgeScript(editorFolder)) editor.addDocumentStartScript(*script);
}

void loadDeviceEditor(PageViewHost& editor, const std::string& editorFolder) {
  editor.addDocumentStartScript(deviceEditorPageClassScript);
  editor.loadHtml(deviceEditorDocument(editorFolder));
}

}  // namespace quorvel
