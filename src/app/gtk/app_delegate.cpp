#include "app/gtk/app_delegate.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/application_scan.h"
#include "app/preferences.h"
#include "app/text_service.h"
#include "assistant/region_capture.h"
#include "assistant/ai_settings_file.h"
#include "assistant/secret_store_libsecret.h"
#include "core/files.h"
#include "core/json_limits.h"
#include "core/log.h"
#include "core/paths.h"
#include "keyboard/gtk/device_chooser_gtk.h"
#include "keyboard/gtk/device_editor_host.h"
#include "keyboard/gtk/frontmost_application_x11.h"
#include "keyboard/keyboard_bridge.h"
#include "launcher/filename_query_factory.h"
#include "launcher/global_shortcut.h"
#include "launcher/launcher_panel_controller.h"
#include "launcher/gtk/launcher_panel_gtk.h"
#include "voice/desktop_voice.h"
#include "workspace/gtk/workspace_window.h"
#include "workspace/workspace_bridge.h"

namespace quorvel {

AppDelegate::AppDelegate(GtkApplication* application, std::vector<std::string> arguments)
    : application_(application),
      arguments_(std::move(arguments)),
      keyboard_(std::make_unique<KeyboardBridge>(
          HidDeviceService::standard(), ProfileStore::defaultFile(),
          [this](const DeviceChoice& choice, std::function<void(std::optional<std::size_t>)> done) {
            showDeviceChoice(mainWindow_ ? mainWindow_->window() : nullptr, choice, std::move(done));
          },
          ::getpid())),
      webPreferences_(PreferenceStore::standard()),
      root_(paths::joined(paths::installedResourcesFolder(), "Editor")),
      launcherActions_(scheduler_),
      launcherDictation_(makeDesktopLauncherDictation(scheduler_)),
      filenameSearch_(scheduler_, makeFilenameQueryFactory(scheduler_, auditSearchFixture(),
                                                           chooseStore(PreferenceHandle::workspace))),
      ai_(scheduler_, std::make_shared<LibsecretSecretStore>(), aiSettingsFileForEnvironment()),
      workspaceBridge_(std::make_shared<WorkspaceBridge>(scheduler_, WorkspacePreferences::defaults(),
                                                         makeDesktopVoiceRecognition(scheduler_),
                                                         std::make_shared<RegionCapture>(
                                                             scheduler_, RegionCapture::alwaysAllowed,
                                                             RegionCapture::alwaysAllowed, RegionCapture::toolForSession()))) {}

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
      .showSettings = holdingWeakly(&AppDelegate::showSettings),
      .showSetup = nullptr,
      .quit = [application = application_] { g_application_quit(G_APPLICATION(application)); },
  });

  apps_ = scanApplications();

  frontmost_ = std::make_unique<FrontmostApplicationWatch>([weak](const FrontmostApplication& application) {
    if (auto self = weak.lock()) self->keyboard_->observe(application);
  });
  if (auto application = frontmost_->current()) keyboard_->observe(*application);

  logLine("makeLauncher");
  makeLauncher();
  filenameSearch_.changed = [weak](const FilenameSearchSnapshot&) {
    if (auto self = weak.lock()) self->launcherController_->filenameSearchChanged();
  };

  logLine("makeSettings");
  makeMainWindow();

  // The launcher's key handler comes with its panel.
  if (!auditing()) {
    shortcut_ = std::make_unique<GlobalShortcut>(holdingWeakly(&AppDelegate::toggleLauncher));
    if (shortcut_->status() != 0) {
      logLine("Shift+Space not registered, status " + std::to_string(shortcut_->status()));
      status_->showShortcutWarning();
    }
  }

  logLine("settings ready");
  if (hasArgument("--narrow")) mainWindow_->setNarrow();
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
  shell.hideWorkspace = [this] {
    if (mainWindow_) mainWindow_->hide();
  };
  shell.showWorkspace = [this](const LauncherPanelController::WorkspaceRequest& request) {
    if (const auto route = workspaceRouteForPage(request.page)) showWorkspace(*route, request.draft, request.action);
  };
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

void AppDelegate::makeMainWindow() {
  std::weak_ptr<WorkspaceBridge> bridge = workspaceBridge_;
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  mainWindow_ = std::make_shared<WorkspaceWindow>(
      paths::parent(root_),
      [bridge](const PageMessage& message, PageReply reply) {
        if (auto target = bridge.lock()) target->receive(message, std::move(reply));
      },
      [weak](const PageMessage& message, PageReply reply) {
        if (auto self = weak.lock()) self->keyboard_->receive(message, std::move(reply));
      },
      [weak] {
        if (auto self = weak.lock()) self->workspaceWindowWillClose();
      });
  PageViewHost& editor = mainWindow_->deviceEditor();
  makeDeviceEditor(editor, root_);
  keyboard_->setWeb(mainWindow_->deviceEditorPage());
  editor.setLoadFinished([weak] {
    if (auto self = weak.lock()) self->syncEditorAppearance();
  });
  loadDeviceEditor(editor, root_);
  workspaceBridge_->setOwner(std::static_pointer_cast<WorkspaceOwner>(shared_from_this()));
  workspaceBridge_->setPage(std::static_pointer_cast<WorkspacePage>(mainWindow_));
}

void AppDelegate::selectPage(WorkspaceRoute route) {
  const auto page = pageRoute(route);
  if (!page) {
    openSearch();
    return;
  }
  activeRoute_ = route;
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
  mainWindow_->setDeviceEditorVisible(route == WorkspaceRoute::devices);
  workspaceBridge_->setRoute(std::string(*page));
  workspaceBridge_->navigate(std::string(*page));
}

void AppDelegate::showWorkspace(WorkspaceRoute route, const std::optional<std::string>& draft,
                                const std::optional<std::string>& action) {
  dismissLauncher();
  selectPage(route);
  // An action without a draft is not sent.
  if (draft) workspaceBridge_->navigate(workspaceBridge_->route(), draft, action);
  mainWindow_->present();
}

void AppDelegate::showSettings() {
  dismissLauncher();
  selectPage(WorkspaceRoute::settings);
  mainWindow_->present(true);
}

void AppDelegate::showDeviceSettings() {
  dismissLauncher();
  selectPage(WorkspaceRoute::devices);
  mainWindow_->present();
}

std::optional<std::string> AppDelegate::selectedText(const std::optional<std::string>& text,
                                                     const std::optional<std::string>& word) {
  const auto destination = selectedTextDestination(text, word);
  if (const auto* error = std::get_if<std::string_view>(&destination)) return std::string(*error);
  const auto& chosen = std::get<SelectedTextDestination>(destination);
  dismissLauncher();
  selectPage(chosen.route);
  workspaceBridge_->navigate(workspaceBridge_->route(), chosen.draft, chosen.action);
  mainWindow_->present();
  return std::nullopt;
}

void AppDelegate::workspaceWindowWillClose() {
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
}

std::string AppDelegate::clipboardText() {
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void AppDelegate::setClipboardText(const std::string& text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(), static_cast<gint>(text.size()));
}

void AppDelegate::chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) {
  mainWindow_->chooseFolders(std::move(done));
}

void AppDelegate::stopFileSearch() { filenameSearch_.cancel(); }

void AppDelegate::setDeviceEditorVisible(bool visible) { mainWindow_->setDeviceEditorVisible(visible); }

// The palettes the page offers come from the same list in the bundle; windows are themed by the
// appearance layer, until it exists only the page follows the choice.
std::vector<std::string> AppDelegate::paletteIDs() {
  std::vector<std::string> ids;
  auto file = files::read(std::filesystem::path(paths::installedResourcesFolder()) / "palettes.json");
  if (file.status != files::ReadStatus::ok) return ids;
  auto palettes = json_limits::parse(file.bytes);
  if (!palettes || !palettes->is_array()) return ids;
  for (const auto& palette : *palettes) {
    auto id = palette.is_object() ? palette.find("id") : palette.end();
    if (id != palette.end() && id->is_string()) ids.push_back(id->get<std::string>());
  }
  return ids;
}
std::string AppDelegate::selectedPaletteID() { return ""; }
void AppDelegate::applyAppearance(const std::string&) {}

// The appearance layer fills this in.
void AppDelegate::syncEditorAppearance() {}

void AppDelegate::hideWorkspaceWindow() { mainWindow_->hide(); }

void AppDelegate::showWorkspaceWindow() { mainWindow_->present(); }

void AppDelegate::applicationWillTerminate() {
  launcherDictation_.cancel();
  launcherActions_.cancel();
  filenameSearch_.cancel();
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
}

}  // namespace quorvel
