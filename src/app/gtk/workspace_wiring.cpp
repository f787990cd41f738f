#include "app/gtk/workspace_wiring.h"

#include <gtk/gtk.h>

#include "app/gtk/web_windows_loader.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/scheduler.h"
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
  parts_.keyboard.setWeb(window_->deviceEditorPage());
  parts_.bridge->setOwner(parts_.owner);
  parts_.bridge->setPage(std::static_pointer_cast<WorkspacePage>(window_));
  parts_.recolor();
}

namespace {

gboolean onFirstDrawn(GtkWidget* widget, cairo_t*, gpointer data) {
  const auto build = *static_cast<std::function<void()>*>(data);
  g_signal_handlers_disconnect_by_data(widget, data);
  build();
  return FALSE;
}

}  // namespace

void WorkspaceWiring::buildOnceDrawn(GtkWidget* widget) {
  // Posted, so the drawn frame reaches the server first.
  auto build = new std::function<void()>(guard_.wrap([this] {
    parts_.scheduler.post(guard_.wrap([this] {
      gdk_display_flush(gdk_display_get_default());
      window();
    }));
  }));
  g_signal_connect_data(
      widget, "draw", G_CALLBACK(onFirstDrawn), build,
      [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, G_CONNECT_AFTER);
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
  window().setDeviceEditorVisible(route == "devices");
  window().showPage(route);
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
