#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/status_menu.h"
#include "assistant/ai_service.h"
#include "core/glib_scheduler.h"
#include "core/preference_store.h"
#include "launcher/application_entry.h"
#include "launcher/filename_search.h"
#include "launcher/launcher_actions.h"
#include "launcher/launcher_panel_dictation_voice.h"

typedef struct _GtkApplication GtkApplication;

namespace quorvel {

class GlobalShortcut;
class LauncherPanel;
class LauncherPanelController;

// The composition root: owns every long-lived service, runs the start-up sequence and tears work
// down when windows close and when the application ends. Main thread only.
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
 public:
  AppDelegate(GtkApplication* application, std::vector<std::string> arguments);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void applicationDidFinishLaunching();
  // A second launch of the program.
  void applicationShouldHandleReopen();
  void applicationWillTerminate();

  void openSearch();
  void backToSearch() { openSearch(); }

  void showLauncher();
  // The global shortcut's action, and `quorvel --toggle` from another process.
  void toggleLauncher();
  void dismissLauncher();
  void showSettings();

  bool auditing() const;
  bool hasArgument(const std::string& argument) const;
  const std::vector<ApplicationEntry>& apps() const { return apps_; }

 private:
  GtkApplication* application_;
  std::vector<std::string> arguments_;
  GlibScheduler scheduler_;
  std::unique_ptr<StatusMenu> status_;
  std::vector<ApplicationEntry> apps_;
  std::shared_ptr<PreferenceStore> webPreferences_;
  std::string root_;
  LauncherActions launcherActions_;
  LauncherPanelVoiceDictation launcherDictation_;
  FilenameSearch filenameSearch_;
  AIService ai_;
  std::unique_ptr<LauncherPanel> launcher_;
  std::unique_ptr<LauncherPanelController> launcherController_;
  std::unique_ptr<GlobalShortcut> shortcut_;

  void makeLauncher();
};

}  // namespace quorvel
