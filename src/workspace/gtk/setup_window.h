#pragma once

#include <memory>
#include <string>

#include "bridge/gtk/page_view_host.h"
#include "core/glib_ptr.h"
#include "workspace/gtk/web_windows.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;

namespace quorvel {

// The setup guide's window: 900 x 620, not resizable, its page in a web view that keeps nothing after
// the window goes. Built by the web-windows module.
class SetupWindowGtk final : public SetupWindow {
 public:
  explicit SetupWindowGtk(std::shared_ptr<SetupWorkspace> controller);
  ~SetupWindowGtk() override;
  SetupWindowGtk(const SetupWindowGtk&) = delete;
  SetupWindowGtk& operator=(const SetupWindowGtk&) = delete;

  const void* view() const override { return page_->view(); }
  void runScript(const std::string& script) override { page_->runScript(script); }

  void present() override;
  void hide() override;
  bool visible() const override;

 private:
  std::shared_ptr<SetupWorkspace> controller_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<GtkWidget> window_;
  std::unique_ptr<PageViewHost> page_;
};

}  // namespace quorvel
