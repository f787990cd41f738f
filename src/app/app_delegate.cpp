#include "app/app_delegate.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "app/application_scan.h"
#include "app/preferences.h"
#include "core/log.h"
#include "core/paths.h"

namespace quorvel {

AppDelegate::AppDelegate(GtkApplication* application, std::vector<std::string> arguments)
    : application_(application),
      arguments_(std::move(arguments)),
      webPreferences_(PreferenceStore::standard()),
      root_(paths::joined(paths::bundleResourcesFolder(), "Editor")) {}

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

  logLine("settings ready");
}

void AppDelegate::applicationShouldHandleReopen() {}

void AppDelegate::openSearch() {}

void AppDelegate::applicationWillTerminate() {}

}  // namespace quorvel
