#pragma once

#include <memory>
#include <string>

#include "bridge/gtk/page_view_host.h"
#include "workspace/setup_workspace.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebContext WebKitWebContext;

namespace quorvel {

// The "Set up Quorvel" window: 900 x 620, not resizable, holding the guide's page in a web view that
// keeps nothing after the window goes. Closing only hides it. Main loop only.
class SetupWindow final : public WorkspacePage {
 public:
  explicit SetupWindow(std::shared_ptr<SetupWorkspace> controller);
  ~SetupWindow() override;
  SetupWindow(const SetupWindow&) = delete;
  SetupWindow& operator=(const SetupWindow&) = delete;

  const void* view() const override { return page_->view(); }
  void runScript(const std::string& script) override { page_->runScript(script); }

  SetupWorkspace& controller() { return *controller_; }
  // Centred on its screen, focused and in front.
  void present();
  void hide();
  bool visible() const;

 private:
  std::shared_ptr<SetupWorkspace> controller_;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  std::unique_ptr<PageViewHost> page_;
};

}  // namespace quorvel
