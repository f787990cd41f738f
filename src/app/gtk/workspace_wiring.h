#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/background_work.h"
#include "desktop/appearance.h"
#include "workspace/gtk/web_windows.h"
#include "workspace/workspace_route.h"

namespace quorvel {

class KeyboardBridge;
class WorkspaceBridge;
class WorkspaceOwner;

// The workspace window with its bridge and the device editor's page. The window is built on first
// use, and the editor's page when first shown: their web processes cost far more memory than the rest
// of the program, and most launcher users never open them. Both are kept once built. Main loop only.
class WorkspaceWiring {
 public:
  struct Parts {
    std::shared_ptr<WorkspaceBridge> bridge;
    KeyboardBridge& keyboard;
    std::weak_ptr<WorkspaceOwner> owner;
    // The device editor's folder; the workspace page's resources are its parent.
    std::string editorFolder;
    // Colours the window's pages: once the window is built and after each load of the device editor.
    std::function<void()> recolor;
  };
  explicit WorkspaceWiring(Parts parts);
  ~WorkspaceWiring();
  WorkspaceWiring(const WorkspaceWiring&) = delete;
  WorkspaceWiring& operator=(const WorkspaceWiring&) = delete;

  WorkspaceBridge& bridge() { return *parts_.bridge; }
  // The window, built now when it is not yet.
  WorkspaceWindow& window();
  // The window when it has been built.
  WorkspaceWindow* built() { return window_.get(); }

  // Shows the route's page with the device editor only on the devices page; false when the route has
  // no page.
  bool selectPage(WorkspaceRoute route);
  // The window on the page with this route: its title, and the device editor only on "devices".
  void showPage(const std::string& route);
  // Shows or hides the device editor over the workspace page, building the window and, on first
  // showing, the editor's page, which the keyboard bridge then talks to.
  void setDeviceEditorVisible(bool visible);
  // Ends the bridge's running work and its speech recording.
  void stopWork();
  void hide();
  // Colours the window and the device editor's page, when the window is built.
  void applyColors(const NativeColors& colors);

 private:
  void build();

  Parts parts_;
  std::shared_ptr<WorkspaceWindow> window_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
