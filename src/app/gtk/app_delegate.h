#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application_library.h"
#include "app/command_line.h"
#include "app/gtk/status_menu.h"
#include "assistant/ai_service.h"
#include "core/background_work.h"
#include "core/glib_scheduler.h"
#include "core/preference_store.h"
#include "launcher/filename_search.h"
#include "launcher/gio_launcher_opening.h"
#include "launcher/launcher_actions.h"
#include "launcher/launcher_panel_dictation_voice.h"
#include "launcher/portal_global_shortcut.h"
#include "workspace/setup_workspace.h"
#include "workspace/workspace_owner.h"
#include "workspace/workspace_route.h"

typedef struct _GApplication GApplication;

namespace quorvel {

class ClipboardHistory;
class ClipboardWatch;
class DesktopAppearance;
class FileWatch;
class PreferenceWatch;
class FrontmostApplicationWatch;
class GlobalShortcut;
class KeyboardBridge;
class LauncherWiring;
class SetupWiring;
class WorkspaceBridge;
class WorkspaceWiring;

// The composition root: owns every long-lived service, runs the start-up sequence and tears work
// down when windows close and when the application ends. What belongs to one window is wired by that
// window's own class (launcher, workspace, setup). Main thread only.
// Shared, because the workspace bridge holds it as its owner weakly.
class AppDelegate : public std::enable_shared_from_this<AppDelegate>, public WorkspaceOwner {
 public:
  AppDelegate(GApplication* application, CommandLine commandLine);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  void applicationDidFinishLaunching();
  // A second launch of the program.
  void applicationShouldHandleReopen();
  void applicationWillTerminate();

  void openSearch() override;
  void backToSearch() { openSearch(); }

  void showLauncher();
  // The global shortcut's action, and `quorvel --toggle` from another process.
  void toggleLauncher();
  void dismissLauncher();
  void showSettings();
  // The setup guide's window, built when absent; also the tray's "Setup guide…".
  void showSetup();

  // The workspace window and its pages.
  void selectPage(WorkspaceRoute route);
  void showWorkspace(WorkspaceRoute route, const std::optional<std::string>& draft,
                     const std::optional<std::string>& action);
  void showDeviceSettings();
  // The text service: text selected elsewhere, with its word; the error text when it is refused.
  std::optional<std::string> selectedText(const std::optional<std::string>& text,
                                          const std::optional<std::string>& word);
  // What the workspace bridge asks of the application.
  PreferenceStore& webPreferences() override { return *webPreferences_; }
  std::string clipboardText() override;
  void setClipboardText(const std::string& text) override;
  void setClipboardImage(const std::string& png) override;
  ClipboardHistory& clipboardHistory() override { return *clipboardHistory_; }
  void chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) override;
  void stopFileSearch() override;
  void openLink(const std::string& address, std::function<void(bool)> done) override;
  void setDeviceEditorVisible(bool visible) override;
  void showPage(const std::string& route) override;
  std::vector<std::string> paletteIDs() override;
  std::string selectedPaletteID() override;
  // The mode for every window, then the colours of the native views and the editor page.
  void applyAppearance(const std::string& mode) override;
  void syncEditorAppearance();
  void hideWorkspaceWindow() override;
  void showWorkspaceWindow() override;

  bool auditing() const;

 private:
  GApplication* application_;
  CommandLine commandLine_;
  GlibScheduler scheduler_;
  std::unique_ptr<KeyboardBridge> keyboard_;
  std::unique_ptr<FrontmostApplicationWatch> frontmost_;
  std::unique_ptr<StatusMenu> status_;
  ApplicationLibrary apps_{scheduler_};
  std::shared_ptr<PreferenceStore> webPreferences_;
  std::shared_ptr<PreferenceStore> setupStore_;
  std::string root_;
  LauncherActions launcherActions_;
  GioLauncherOpening linkOpening_{scheduler_};
  LauncherPanelVoiceDictation launcherDictation_;
  FilenameSearch filenameSearch_;
  AIService ai_;
  std::unique_ptr<ClipboardHistory> clipboardHistory_;
  std::unique_ptr<ClipboardWatch> clipboardWatch_;
  std::unique_ptr<LauncherWiring> launcher_;
  std::unique_ptr<GlobalShortcut> shortcut_;
  // Where Shift+Space cannot be grabbed (Wayland): the desktop portal's binding, while it is tried or holds.
  std::unique_ptr<PortalGlobalShortcut> portalShortcut_;
  bool portalBound_ = false;
  bool portalSettled_ = false;
  std::shared_ptr<WorkspaceBridge> workspaceBridge_;
  std::unique_ptr<WorkspaceWiring> workspace_;
  std::unique_ptr<DesktopAppearance> appearance_;
  std::unique_ptr<SetupWiring> setup_;
  // One truth across windows: a change to a stored value, made anywhere, reaches every window.
  std::unique_ptr<PreferenceWatch> pageSettings_;
  std::unique_ptr<PreferenceWatch> storedAppearance_;
  std::vector<std::unique_ptr<FileWatch>> fileWatches_;
  LifetimeGuard guard_;

  void makeLauncher();
  // What the panel's first frame does not need; at once when the start shows another window.
  void afterFirstFrame();
  void makeStatusMenu();
  void followStoredSettings();
  void makeSetup();
  void watchClipboard();
  bool setupPending() const;
  std::unique_ptr<GlobalShortcut> registerShortcut();
  // Asks the desktop portal for Shift+Space; the answer reaches the status menu and the setup guide.
  void bindThroughPortal();
  SetupWorkspace::ShortcutPath shortcutPath() const;
  // Shift+Space reaches Quorvel neither by its own grab nor through the portal.
  bool shortcutMissing() const;
};

}  // namespace quorvel
