#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gdk/gdk.h>

#include "bridge/gtk/page_view_host.h"
#include "core/glib_ptr.h"
#include "workspace/gtk/tab_hand_back.h"
#include "workspace/gtk/web_windows.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _GtkCssProvider GtkCssProvider;

namespace quorvel {

// The workspace window's GTK and WebKit side: the two pages share one web context and one web process. Built by the
// web-windows module.
class WorkspaceWindowGtk final : public WorkspaceWindow {
 public:
  // The device editor's view is made when it is first shown, and `loadEditor` then loads its page.
  WorkspaceWindowGtk(const std::string& resourcesFolder, PageMessageHandler messages, PageMessageHandler editorMessages,
                     std::function<void(PageViewHost&)> loadEditor, std::function<void()> willClose);
  ~WorkspaceWindowGtk() override;
  WorkspaceWindowGtk(const WorkspaceWindowGtk&) = delete;
  WorkspaceWindowGtk& operator=(const WorkspaceWindowGtk&) = delete;

  const void* view() const override { return workspace_->view(); }
  void runScript(const std::string& script) override { workspace_->runScript(script); }

  GtkWindow* window() const override;
  std::weak_ptr<PageTarget> deviceEditorPage() const override { return editor_; }
  void runEditorScript(const std::string& script) override {
    if (editor_) editor_->runScript(script);
  }

  void setDeviceEditorVisible(bool visible) override;
  void showPage(const std::string& route) override;
  void present(bool centre) override;
  void hide() override;
  bool visible() const override;
  void setNarrow() override;
  void setBackground(double red, double green, double blue) override;
  void chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) override;

 private:
  static int onDelete(GtkWidget* window, void* event, void* self);
  int titleBarHeight() const;
  static void onContentAllocated(GtkWidget* content, void* allocation, void* self);
  void makeDeviceEditor();

  PageMessageHandler editorMessages_;
  std::function<void(PageViewHost&)> loadEditor_;
  std::function<void()> willClose_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<GtkWidget> window_;
  GtkWidget* overlay_ = nullptr;
  GObjectPtr<GtkCssProvider> background_;
  // Owned by the window.
  GtkWidget* titleBar_ = nullptr;
  // The content size the first layout is corrected to.
  int contentWidth_ = 1080;
  int contentHeight_ = 740;
  std::optional<GdkRGBA> backgroundColor_;
  std::unique_ptr<PageViewHost> workspace_;
  std::shared_ptr<PageViewHost> editor_;
  std::unique_ptr<TabHandBack> tabHandBack_;
};

}  // namespace quorvel
