#include "app/gtk/launcher_wiring.h"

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

LauncherWiring::~LauncherWiring() = default;

GtkWidget* LauncherWiring::window() const { return panel_->window(); }

void LauncherWiring::applyColors(const NativeColors& colors) {
  const auto rgba = [](const RgbColor& color) { return GdkRGBA{color.red, color.green, color.blue, 1}; };
  panel_->setColors(rgba(colors.surface), rgba(colors.line), rgba(colors.accent));
}

}  // namespace quorvel
