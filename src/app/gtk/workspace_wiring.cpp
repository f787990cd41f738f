#include "app/gtk/workspace_wiring.h"

#include "app/gtk/web_windows_loader.h"
#include "core/log.h"
#include "core/paths.h"
#include "keyboard/keyboard_bridge.h"
#include "workspace/workspace_bridge.h"

namespace quorvel {

WorkspaceWiring::WorkspaceWiring(Parts parts) : parts_(std::move(parts)) {}

WorkspaceWiring::~WorkspaceWiring() = default;

WorkspaceWindow& WorkspaceWiring::window() {
  if (!window_) build();
  return *window_;
}

void WorkspaceWiring::build() {
  logLine("makeSettings");
  std::weak_ptr<WorkspaceBridge> bridge = parts_.bridge;
  std::weak_ptr<WorkspaceOwner> owner = parts_.owner;
  window_ = webWindows().makeWorkspaceWindow(
      paths::parent(parts_.editorFolder), parts_.editorFolder,
      [bridge](const PageMessage& message, PageReply reply) {
        if (auto target = bridge.lock()) target->receive(message, std::move(reply));
      },
      guard_.wrap([this](const PageMessage& message, PageReply reply) {
        parts_.keyboard.receive(message, std::move(reply));
      }),
      [bridge] {
        // The user closed the window: what it was doing stops.
        if (auto target = bridge.lock()) {
          target->cancel();
          target->stopSpeech();
        }
      },
      parts_.recolor);
  window_->showPage(parts_.bridge->route());
  parts_.bridge->setOwner(parts_.owner);
  parts_.bridge->setPage(std::static_pointer_cast<WorkspacePage>(window_));
  parts_.recolor();
}

bool WorkspaceWiring::selectPage(WorkspaceRoute route) {
  const auto page = pageRoute(route);
  if (!page) return false;
  stopWork();
  showPage(std::string(*page));
  parts_.bridge->setRoute(std::string(*page));
  parts_.bridge->navigate(std::string(*page));
  return true;
}

void WorkspaceWiring::showPage(const std::string& route) {
  setDeviceEditorVisible(route == "devices");
  window().showPage(route);
}

void WorkspaceWiring::setDeviceEditorVisible(bool visible) {
  window().setDeviceEditorVisible(visible);
  // The editor's page exists from its first showing on.
  parts_.keyboard.setWeb(window_->deviceEditorPage());
}

void WorkspaceWiring::stopWork() {
  parts_.bridge->cancel();
  parts_.bridge->stopSpeech();
}

void WorkspaceWiring::hide() {
  if (window_) window_->hide();
}

void WorkspaceWiring::applyColors(const NativeColors& colors) {
  if (!window_) return;
  window_->runEditorScript(colors.editorScript());
  const auto& background = colors.workspaceBackground;
  window_->setBackground(background.red, background.green, background.blue);
}

}  // namespace quorvel
