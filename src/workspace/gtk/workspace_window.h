#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/gtk/page_view_host.h"
#include "workspace/workspace_owner.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _GtkCssProvider GtkCssProvider;

namespace quorvel {

// The workspace window: the workspace page's web view filling it, the device editor's view above it
// from x = 210 (shown only on the devices page), three window buttons over the page at the top left in
// place of a title bar. Closing only hides it. Built once at start-up; main loop only.
class WorkspaceWindow : public WorkspacePage {
 public:
  // `messages` receives every message of the page's "workspace" handler, `editorMessages` those of the
  // device editor's "keyboard" handler; `willClose` runs when the user closes the window (it is then
  // hidden). The device editor's view is left for its owner to load.
  WorkspaceWindow(const std::string& resourcesFolder, PageViewHost::MessageHandler messages,
                  PageViewHost::MessageHandler editorMessages, std::function<void()> willClose);
  ~WorkspaceWindow() override;
  WorkspaceWindow(const WorkspaceWindow&) = delete;
  WorkspaceWindow& operator=(const WorkspaceWindow&) = delete;

  const void* view() const override { return workspace_->view(); }
  void runScript(const std::string& script) override { workspace_->runScript(script); }

  GtkWindow* window() const;
  PageViewHost& deviceEditor() { return *editor_; }
  std::weak_ptr<PageTarget> deviceEditorPage() const { return editor_; }

  void setDeviceEditorVisible(bool visible);
  // Shows the window and makes it the focused one, centred on its screen when asked.
  void present(bool centre = false);
  void hide();
  bool visible() const;
  // The narrow layout for review: a 700 x 640 content size (the minimum width follows it).
  void setNarrow();
  // The window's own colour, shown where the pages have not drawn yet (components from 0 to 1).
  void setBackground(double red, double green, double blue);

  // The folder chooser of the settings page ("Choose search folders", several folders), attached to
  // the window; done gets the paths, or absent when the chooser was dismissed.
  void chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done);

 private:
  static int onDelete(GtkWidget* window, void* event, void* self);

  std::function<void()> willClose_;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkCssProvider* background_ = nullptr;
  std::unique_ptr<PageViewHost> workspace_;
  std::shared_ptr<PageViewHost> editor_;
};

}  // namespace quorvel
