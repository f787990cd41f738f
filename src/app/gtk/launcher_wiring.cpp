#include "app/gtk/launcher_wiring.h"

#include <gtk/gtk.h>

#include <utility>

#include "launcher/gtk/launcher_panel_gtk.h"

namespace quorvel {

LauncherWiring::LauncherWiring(FilenameSearch& filenameSearch, LauncherActions& actions,
                               LauncherPanelDictation* dictation, LauncherPanelController::Applications applications,
                               std::function<std::optional<std::string>()> webEngine,
                               LauncherPanelController::Shell shell, LauncherPanelController::Options options)
    : panel_(std::make_unique<LauncherPanel>()),
      controller_(std::make_unique<LauncherPanelController>(*panel_, filenameSearch, actions, dictation,
                                                            std::move(applications),
                                                            std::move(webEngine), std::move(shell), options)) {
  panel_->attach(controller_.get());
}

LauncherWiring::~LauncherWiring() { forgetFirstFrame(); }

void LauncherWiring::afterFirstFrame(Scheduler& scheduler, std::function<void()> then) {
  firstFrameScheduler_ = &scheduler;
  afterFirstFrame_ = std::move(then);
  auto onDraw = +[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
    static_cast<LauncherWiring*>(data)->firstFrameCame();
    return FALSE;
  };
  // A panel hidden before it ever drew (its focus taken at once) must not hold back what waits for it.
  auto onHide = +[](GtkWidget*, gpointer data) { static_cast<LauncherWiring*>(data)->firstFrameCame(); };
  firstDrawHandler_ = g_signal_connect_after(window(), "draw", G_CALLBACK(onDraw), this);
  firstHideHandler_ = g_signal_connect(window(), "hide", G_CALLBACK(onHide), this);
}

void LauncherWiring::firstFrameCame() {
  forgetFirstFrame();
  firstFrameScheduler_->post(std::exchange(afterFirstFrame_, {}));
}

void LauncherWiring::forgetFirstFrame() {
  if (firstDrawHandler_ != 0) g_signal_handler_disconnect(window(), std::exchange(firstDrawHandler_, 0));
  if (firstHideHandler_ != 0) g_signal_handler_disconnect(window(), std::exchange(firstHideHandler_, 0));
}

GtkWidget* LauncherWiring::window() const { return panel_->window(); }

void LauncherWiring::applyColors(const NativeColors& colors) {
  const auto rgba = [](const RgbColor& color) { return GdkRGBA{color.red, color.green, color.blue, 1}; };
  panel_->setColors(rgba(colors.surface), rgba(colors.line), rgba(colors.accent));
}

}  // namespace quorvel
