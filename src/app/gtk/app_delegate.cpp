#include "app/gtk/app_delegate.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "app/application_scan.h"
#include "app/preferences.h"
#include "assistant/ai_settings_file.h"
#include "core/log.h"
#include "core/paths.h"
#include "launcher/filename_query_factory.h"
#include "launcher/global_shortcut.h"
#include "launcher/launcher_panel_controller.h"
#include "launcher/gtk/launcher_panel_gtk.h"
#include "voice/desktop_voice.h"

namespace quorvel {

AppDelegate::AppDelegate(GtkApplication* application, std::vector<std::string> arguments)
    : application_(application),
      arguments_(std::move(arguments)),
      webPreferences_(PreferenceStore::standard()),
      root_(paths::joined(paths::bundleResourcesFolder(), "Editor")),
      launcherActions_(scheduler_),
      launcherDictation_(makeDesktopLauncherDictation(scheduler_)),
      filenameSearch_(scheduler_, makeFilenameQueryFactory(scheduler_, auditSearchFixture(),
                                                           chooseStore(PreferenceHandle::workspace))),
      ai_(scheduler_, aiSettingsFileForEnvironment()) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::hasArgument(const std::string& argument) const {
  return std::find(arguments_.begin(), arguments_.end(), argument) != arguments_.end();
}

bool AppDelegate::auditing() const { return hasArgument("--ui-audit"); }

void AppDelegate::applicationDidFinishLaunching() {
  if (auditTag()) webPreferences_ = chooseStore(PreferenceHandle::web);
  logLine("Quorvel native did launch");

  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto holdingWeakly = [weak](void (AppDelegate::*method)()) {
    return [weak, method] {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };
  status_ = std::make_unique<StatusMenu>(StatusMenu::Actions{
      .openSearch = holdingWeakly(&AppDelegate::openSearch),
      .showSettings = nullptr,
      .showSetup = nullptr,
      .quit = [application = application_] { g_application_quit(G_APPLICATION(application)); },
  });

  apps_ = scanApplications();

  logLine("makeLauncher");
  makeLauncher();
  filenameSearch_.changed = [weak](const FilenameSearchSnapshot&) {
    if (auto self = weak.lock()) self->launcherController_->filenameSearchChanged();
  };

  // The launcher's key handler comes with its panel.
  if (!auditing()) {
    shortcut_ = std::make_unique<GlobalShortcut>(holdingWeakly(&AppDelegate::toggleLauncher));
    if (shortcut_->status() != 0) {
      logLine("Shift+Space not registered, status " + std::to_string(shortcut_->status()));
      status_->showShortcutWarning();
    }
  }

  logLine("settings ready");
  if (hasArgument("--settings")) {
    showSettings();
  } else {
    showLauncher();
  }
}

void AppDelegate::makeLauncher() {
  launcher_ = std::make_unique<LauncherPanel>();
  LauncherPanelController::Shell shell;
  shell.showSettings = [this] { showSettings(); };
  LauncherPanelController::Options options;
  options.auditing = auditing();
  options.searchFiles = !auditing() || auditSearchFixture().has_value();
  launcherController_ = std::make_unique<LauncherPanelController>(
      *launcher_, filenameSearch_, launcherActions_, &launcherDictation_, apps_,
      [this] { return preferences::launcherWebEngine(*webPreferences_); }, std::move(shell), options);
  launcher_->attach(launcherController_.get());
}

void AppDelegate::applicationShouldHandleReopen() { showLauncher(); }

void AppDelegate::openSearch() {
  launcherActions_.cancel();
  showLauncher();
}

void AppDelegate::showLauncher() {
  if (launcherController_) launcherController_->showLauncher();
}

void AppDelegate::toggleLauncher() {
  if (launcherController_) launcherController_->toggleLauncher();
}

void AppDelegate::dismissLauncher() {
  if (launcherController_) launcherController_->dismissLauncher();
}

// The workspace window is not built yet: until it is, settings only close the launcher.
void AppDelegate::showSettings() { dismissLauncher(); }

void AppDelegate::applicationWillTerminate() {
  launcherDictation_.cancel();
  launcherActions_.cancel();
  filenameSearch_.cancel();
}

}  // namespace quorvel
