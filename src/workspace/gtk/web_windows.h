#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/page_message.h"
#include "bridge/page_reply.h"
#include "bridge/page_target.h"
#include "workspace/setup_workspace.h"
#include "workspace/workspace_owner.h"

typedef struct _GtkWindow GtkWindow;

namespace quorvel {

// The windows that hold web views. Their code lives in a module of its own, the only part of the
// program that links WebKit: the program loads it when it first needs one of these windows, so that
// starting it does not map WebKit and the libraries under it. Main loop only.

using PageMessageHandler = std::function<void(const PageMessage&, PageReply)>;

// The workspace window: the workspace page filling it, the device editor's page above it from x = 210
// (shown only on the devices page), under the toolkit's title bar titled for the page. Closing only hides it.
class WorkspaceWindow : public WorkspacePage {
 public:
  virtual GtkWindow* window() const = 0;
  // The device editor's page, for the keyboard bridge; empty until the editor is first shown.
  virtual std::weak_ptr<PageTarget> deviceEditorPage() const = 0;
  // Runs in the device editor's page when it has been made.
  virtual void runEditorScript(const std::string& script) = 0;

  // The editor's web view is made, and its page loaded, the first time it is shown: most users never
  // open it.
  virtual void setDeviceEditorVisible(bool visible) = 0;
  // Titles the window for the page with this route ("Assistant — Quorvel").
  virtual void showPage(const std::string& route) = 0;
  // Shows the window and makes it the focused one, centred on its screen when asked.
  virtual void present(bool centre) = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  // The narrow layout for review: a 700 x 640 content size (the minimum width follows it).
  virtual void setNarrow() = 0;
  // The window's own colour, shown where the pages have not drawn yet (components from 0 to 1).
  virtual void setBackground(double red, double green, double blue) = 0;
  // The folder chooser of the settings page ("Choose search folders", several folders), attached to
  // the window; done gets the paths, or absent when the chooser was dismissed.
  virtual void chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
};

// The "Set up Quorvel" window holding the guide's page. Closing only hides it.
class SetupWindow : public WorkspacePage {
 public:
  // Centred on its screen, focused and in front.
  virtual void present() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
};

class WebWindows {
 public:
  virtual ~WebWindows() = default;

  // `messages` receives every message of the workspace page, `editorMessages` those of the device
  // editor, which is loaded from `editorFolder` when first shown; `editorLoaded` runs after each load of
  // the editor's page and `willClose` when the user closes the window.
  virtual std::shared_ptr<WorkspaceWindow> makeWorkspaceWindow(const std::string& resourcesFolder,
                                                               const std::string& editorFolder,
                                                               PageMessageHandler messages,
                                                               PageMessageHandler editorMessages,
                                                               std::function<void()> willClose,
                                                               std::function<void()> editorLoaded) = 0;
  virtual std::unique_ptr<SetupWindow> makeSetupWindow(std::shared_ptr<SetupWorkspace> controller) = 0;
};

// The module's one exported symbol: a function taking nothing and returning its `WebWindows`.
inline constexpr const char* webWindowsEntry = "quorvel_web_windows";
inline constexpr const char* webWindowsModuleName = "quorvel-web-windows.so";

}  // namespace quorvel
