#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/status_menu.h"
#include "core/glib_scheduler.h"
#include "core/preference_store.h"
#include "launcher/application_entry.h"

typedef struct _GtkApplication GtkApplication;

namespace quorvel {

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
};

}  // namespace quorvel
