#include "app/gtk/setup_wiring.h"

#include <glib.h>

#include <string_view>

#include "app/gnome_shortcut.h"
#include "app/gtk/web_windows_loader.h"
#include "core/paths.h"
#include "core/preference_handles.h"
#include "core/scheduler.h"
#include "desktop/native_palette.h"
#include "launcher/compositor_shortcut_line.h"
#include "voice/desktop_voice.h"

namespace quorvel {

SetupWiring::SetupWiring(Parts parts) : parts_(std::move(parts)) {}

SetupWiring::~SetupWiring() = default;

void SetupWiring::present(SetupWorkspace::ShortcutPath path) {
  if (!window_) build(path);
  window_->present();
}

void SetupWiring::setShortcutPath(SetupWorkspace::ShortcutPath path) {
  if (controller_) controller_->setShortcutPath(path);
}

bool SetupWiring::visible() const { return window_ && window_->visible(); }

void SetupWiring::shortcutPressed() {
  if (controller_) controller_->shortcutPressed();
}

void SetupWiring::build(SetupWorkspace::ShortcutPath path) {
  controller_ = std::make_shared<SetupWorkspace>(SetupProgress(parts_.progressStore), WorkspacePreferences::defaults(),
                                                 NativePalette::all(),
                                                 setupPageAddress(paths::installedResourcesFolder()));
  controller_->retryShortcut = parts_.retryShortcut;
  controller_->speechModelInstalled = desktopSpeechModelInstalled;
  controller_->desktopShortcutAvailable = [] {
    const char* desktop = g_getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::string_view(desktop).find("GNOME") != std::string_view::npos && gnome_shortcut::available();
  };
  controller_->addDesktopShortcut = [] {
    switch (gnome_shortcut::addToggle(gnome_shortcut::toggleCommand())) {
      case gnome_shortcut::Result::added:
        return std::string("added");
      case gnome_shortcut::Result::alreadyPresent:
        return std::string("present");
      case gnome_shortcut::Result::unavailable:
        break;
    }
    return std::string("failed");
  };
  const char* desktop = g_getenv("XDG_CURRENT_DESKTOP");
  controller_->compositorLine = compositorShortcutLine(desktop ? desktop : "", gnome_shortcut::toggleCommand());
  controller_->copyText = parts_.copyText;
  controller_->appearanceChanged = parts_.appearanceChanged;
  controller_->finished = guard_.wrap([this] {
    close();
    parts_.finished();
  });
  controller_->openDevices = guard_.wrap([this] {
    close();
    parts_.openDevices();
  });
  controller_->followPreferences(parts_.scheduler);
  window_ = webWindows().makeSetupWindow(controller_);
  controller_->setShortcutPath(path);
}

void SetupWiring::close() {
  if (!window_) return;
  window_->hide();
  // The guide's message is still being handled inside its web view: the view and its controller go
  // afterwards.
  std::shared_ptr<SetupWindow> window(std::move(window_));
  parts_.scheduler.post([window, controller = std::move(controller_)] {});
}

}  // namespace quorvel
