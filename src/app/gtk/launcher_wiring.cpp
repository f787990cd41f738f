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

LauncherWiring::~LauncherWiring() {
  if (firstDrawHandler_ != 0) g_signal_handler_disconnect(window(), firstDrawHandler_);
}

void LauncherWiring::afterFirstFrame(Scheduler& scheduler, std::function<void()> then) {
  firstFrameScheduler_ = &scheduler;
  afterFirstFrame_ = std::move(then);
  auto onDraw = +[](GtkWidget* window, cairo_t*, gpointer data) -> gboolean {
    auto* self = static_cast<LauncherWiring*>(data);
    g_signal_handler_disconnect(window, std::exchange(self->firstDrawHandler_, 0));
    self->firstFrameScheduler_->post(std::exchange(self->afterFirstFrame_, {}));
    return FALSE;
  };
  firstDrawHandler_ = g_signal_connect_after(window(), "draw", G_CALLBACK(onDraw), this);
}

GtkWidget* LauncherWiring::window() const { return panel_->window(); }

void LauncherWiring::applyColors(const NativeColors& colors) {
  const auto rgba = [](const RgbColor& color) { return GdkRGBA{color.red, color.green, color.blue, 1}; };
  panel_->setColors(rgba(colors.surface), rgba(colors.line), rgba(colors.accent));
}

}  // namespace quorvel
