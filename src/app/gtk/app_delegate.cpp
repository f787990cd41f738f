#include "app/gtk/app_delegate.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/application_library.h"
#include "app/gtk/desktop_appearance.h"
#include "app/gtk/launcher_wiring.h"
#include "app/gtk/setup_wiring.h"
#include "core/gtk/wayland_globals.h"
#include "app/gtk/workspace_wiring.h"
#include "assistant/ai_settings_file.h"
#include "assistant/region_capture.h"
#include "assistant/secret_store_libsecret.h"
#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_history_file.h"
#include "clipboard/gtk/clipboard_image_gtk.h"
#include "clipboard/gtk/clipboard_watch_data_control.h"
#include "clipboard/gtk/clipboard_watch_gtk.h"
#include "core/bundle_module.h"
#include "core/file_watch.h"
#include "core/files.h"
#include "core/json_limits.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/preference_handles.h"
#include "core/preference_keys.h"
#include "core/preference_watch.h"
#include "core/preferences.h"
#include "core/uuid.h"
#include "desktop/native_palette.h"
#include "keyboard/gtk/device_chooser_gtk.h"
#include "keyboard/gtk/frontmost_application_x11.h"
#include "keyboard/keyboard_access_rule.h"
#include "keyboard/keyboard_bridge.h"
#include "launcher/bundled_file_index.h"
#include "launcher/filename_query_factory.h"
#include "launcher/global_shortcut.h"
#include "voice/desktop_voice.h"
#include "workspace/text_service.h"
#include "workspace/workspace_bridge.h"

namespace quorvel {
namespace {

// slurp and grim need the compositor's layer shell and screen copying (wlroots compositors), and must
// be installed; elsewhere on Wayland the desktop portal captures.
bool wlrootsCaptureAvailable() {
  const auto globals = waylandGlobals();
  if (!globals.contains("zwlr_screencopy_manager_v1") || !globals.contains("zwlr_layer_shell_v1")) return false;
  g_autofree gchar* slurp = g_find_program_in_path("slurp");
  g_autofree gchar* grim = g_find_program_in_path("grim");
  if (slurp && grim) return true;
  logLine("slurp or grim is missing: region capture goes through the desktop portal");
  return false;
}

}  // namespace

AppDelegate::AppDelegate(GApplication* application, CommandLine commandLine)
    : application_(application),
      commandLine_(std::move(commandLine)),
      keyboard_(std::make_unique<KeyboardBridge>(
          HidDeviceService::standard(), ProfileStore::defaultFile(),
          [this](const DeviceChoice& choice, std::function<void(std::optional<std::size_t>)> done) {
            const auto* window = workspace_ ? workspace_->built() : nullptr;
            showDeviceChoice(window ? window->window() : nullptr, choice, std::move(done));
          },
          ::getpid())),
      webPreferences_(PreferenceStore::standard()),
      setupStore_(chooseStore(PreferenceHandle::setup)),
      root_(paths::joined(paths::installedResourcesFolder(), "Editor")),
      launcherActions_(scheduler_),
      launcherDictation_(makeDesktopLauncherDictation(scheduler_)),
      filenameSearch_(scheduler_, makeFilenameQueryFactory(scheduler_, auditSearchFixture(),
                                                           chooseStore(PreferenceHandle::workspace))),
      ai_(scheduler_, std::make_shared<LibsecretSecretStore>(), aiSettingsFileForEnvironment()),
      clipboardHistory_(std::make_unique<ClipboardHistory>(
          scheduler_, clipboardHistoryFileForEnvironment(),
          ClipboardHistory::Settings{
              preferences::clipboardHistoryLimit(WorkspacePreferences::defaults()).value_or(ClipboardHistory::maximumEntries),
              preferences::clipboardHistoryPaused(WorkspacePreferences::defaults()),
              preferences::clipboardHistorySessionOnly(WorkspacePreferences::defaults())},
          [] {
            using namespace std::chrono;
            return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
          },
          randomUUID)),
      workspaceBridge_(std::make_shared<WorkspaceBridge>(scheduler_, ai_, WorkspacePreferences::defaults(),
                                                         makeDesktopVoiceRecognition(scheduler_),
                                                         std::make_shared<RegionCapture>(
                                                             scheduler_, RegionCapture::alwaysAllowed,
                                                             RegionCapture::alwaysAllowed,
                                                             RegionCapture::toolForSession(wlrootsCaptureAvailable())))) {
  keyboard_->accessRuleCommand = [] { return keyboardAccessRuleCommand(paths::installedResourcesFolder()); };
}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::auditing() const { return commandLine_.uiAudit; }

void AppDelegate::applicationDidFinishLaunching() {
  if (auditTag()) webPreferences_ = chooseStore(PreferenceHandle::web);
  logLine("Quorvel native did launch");

  // Scanned off the main loop: the panel draws first, and the applications join its rows when found.
  apps_.changed = guard_.wrap([this] {
    if (launcher_) launcher_->controller().applicationsChanged();
  });
  apps_.refresh();

  frontmost_ = std::make_unique<FrontmostApplicationWatch>(
      guard_.wrap([this](const FrontmostApplication& application) { keyboard_->observe(application); }));
  if (auto application = frontmost_->current()) keyboard_->observe(*application);
  keyboard_->setForegroundSupported(frontmost_->watching());
  if (!frontmost_->watching()) logLine("The application in front is unknown in this session: the default layer applies");

  watchClipboard();

  logLine("makeLauncher");
  makeLauncher();
  filenameSearch_.changed =
      guard_.wrap([this](const FilenameSearchSnapshot&) { launcher_->controller().filenameSearchChanged(); });

  workspace_ = std::make_unique<WorkspaceWiring>(WorkspaceWiring::Parts{
      .bridge = workspaceBridge_,
      .keyboard = *keyboard_,
      .owner = std::static_pointer_cast<WorkspaceOwner>(shared_from_this()),
      .editorFolder = root_,
      .recolor = guard_.wrap([this] { syncEditorAppearance(); }),
  });
  // The workspace window and its web views wait for their first use: a user of the launcher alone never
  // pays for them.

  // The launcher's key handler comes with its panel.
  if (!auditing()) {
    shortcut_ = registerShortcut();
  }

  // The desktop's preference is watched from here on; a change recolours what follows the system.
  appearance_ = std::make_unique<DesktopAppearance>(
      scheduler_, [this] { scheduler_.post(guard_.wrap([this] { syncEditorAppearance(); })); });
  applyAppearance(preferences::appearance(WorkspacePreferences::defaults()));
  followStoredSettings();

  logLine("settings ready");
  if (commandLine_.narrow) workspace_->window().setNarrow();
  if (!auditing() && !SetupProgress(*setupStore_).completed()) {
    showSetup();
  } else if (commandLine_.settings) {
    showSettings();
  } else {
    // The tray item costs as much as the panel: it waits until the panel is on the screen.
    launcher_->afterFirstFrame(scheduler_, guard_.wrap([this] { afterFirstFrame(); }));
    showLauncher();
    return;
  }
  afterFirstFrame();
}

void AppDelegate::afterFirstFrame() {
  // Loaded off the main loop, so that neither a keystroke nor the tray waits on them.
  preloadDesktopVoice();
  preloadFileIndex();
  makeStatusMenu();
}

void AppDelegate::makeStatusMenu() {
  static constinit BundleModule<TrayModule> trayModule(trayModuleName, trayModuleEntry);
  TrayModule* tray = trayModule.get();
  if (!tray) return;
  status_ = tray->makeStatusMenu(StatusMenu::Actions{
      .openSearch = guard_.wrap([this] { openSearch(); }),
      .showSettings = guard_.wrap([this] { showSettings(); }),
      .showSetup = guard_.wrap([this] { showSetup(); }),
      .quit = [application = application_] { g_application_quit(application); },
  });
  if (shortcutMissing()) status_->showShortcutWarning();
}

void AppDelegate::followStoredSettings() {
  auto& workspace = WorkspacePreferences::defaults();
  pageSettings_ = std::make_unique<PreferenceWatch>(scheduler_, [this] { workspaceBridge_->sendSettings(); });
  pageSettings_->watch(workspace, {preference_keys::appearance, preference_keys::palette, preference_keys::searchFolders});
  pageSettings_->watch(*webPreferences_, {preference_keys::webSearchEngine, preference_keys::showWebSearch});
  ai_.settingsChanged = [this] { pageSettings_->touch(); };
  storedAppearance_ = std::make_unique<PreferenceWatch>(
      scheduler_, [this] { applyAppearance(preferences::appearance(WorkspacePreferences::defaults())); });
  storedAppearance_->watch(workspace, {preference_keys::appearance, preference_keys::palette});

  // Files changed outside (an editor, another tool) are read again; the stores tell what changed.
  std::vector<PreferenceStore*> stores{&workspace};
  for (PreferenceStore* store : {webPreferences_.get(), setupStore_.get()}) {
    if (std::find(stores.begin(), stores.end(), store) == stores.end()) stores.push_back(store);
  }
  for (PreferenceStore* store : stores)
    fileWatches_.push_back(std::make_unique<FileWatch>(store->file(), [store] { store->reload(); }));
  fileWatches_.push_back(std::make_unique<FileWatch>(ai_.file(), [this] { ai_.reload(); }));
}

void AppDelegate::makeLauncher() {
  LauncherPanelController::Shell shell;
  shell.showSettings = [this] { showSettings(); };
  shell.hideWorkspace = [this] { workspace_->hide(); };
  shell.setupPending = [this] { return setupPending(); };
  shell.showSetup = [this](bool shortcutPressed) {
    showSetup();
    if (shortcutPressed) setup_->shortcutPressed();
  };
  shell.showWorkspace = [this](const LauncherPanelController::WorkspaceRequest& request) {
    if (const auto route = workspaceRouteForPage(request.page)) showWorkspace(*route, request.draft, request.action);
  };
  LauncherPanelController::Options options;
  options.auditing = auditing();
  options.searchFiles = !auditing() || auditSearchFixture().has_value();
  launcher_ = std::make_unique<LauncherWiring>(
      filenameSearch_, launcherActions_, &launcherDictation_,
      [this]() -> const ApplicationCatalog& { return apps_.current(); },
      [this] { return preferences::launcherWebEngine(*webPreferences_); }, std::move(shell), options);
}

void AppDelegate::applicationShouldHandleReopen() { showLauncher(); }

void AppDelegate::openSearch() {
  launcherActions_.cancel();
  showLauncher();
}

void AppDelegate::showLauncher() {
  if (launcher_) launcher_->controller().showLauncher();
}

void AppDelegate::toggleLauncher() {
  if (launcher_) launcher_->controller().toggleLauncher();
}

void AppDelegate::dismissLauncher() {
  if (launcher_) launcher_->controller().dismissLauncher();
}

void AppDelegate::selectPage(WorkspaceRoute route) {
  if (!workspace_->selectPage(route)) openSearch();
}

void AppDelegate::showWorkspace(WorkspaceRoute route, const std::optional<std::string>& draft,
                                const std::optional<std::string>& action) {
  dismissLauncher();
  selectPage(route);
  // An action without a draft is not sent.
  if (draft) workspaceBridge_->navigate(workspaceBridge_->route(), draft, action);
  workspace_->window().present(false);
}

void AppDelegate::showSettings() {
  if (!auditing() && !SetupProgress(*setupStore_).completed()) {
    showSetup();
    return;
  }
  dismissLauncher();
  selectPage(WorkspaceRoute::settings);
  workspace_->window().present(true);
}

void AppDelegate::showDeviceSettings() {
  dismissLauncher();
  selectPage(WorkspaceRoute::devices);
  workspace_->window().present(false);
}

std::optional<std::string> AppDelegate::selectedText(const std::optional<std::string>& text,
                                                     const std::optional<std::string>& word) {
  const auto destination = selectedTextDestination(text, word);
  if (const auto* error = std::get_if<std::string_view>(&destination)) return std::string(*error);
  const auto& chosen = std::get<SelectedTextDestination>(destination);
  dismissLauncher();
  selectPage(chosen.route);
  workspaceBridge_->navigate(workspaceBridge_->route(), chosen.draft, chosen.action);
  workspace_->window().present(false);
  return std::nullopt;
}

std::string AppDelegate::clipboardText() {
  g_autofree gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  return text ? text : "";
}

void AppDelegate::setClipboardText(const std::string& text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(), static_cast<gint>(text.size()));
}

void AppDelegate::setClipboardImage(const std::string& png) { offerClipboardPng(png); }

void AppDelegate::watchClipboard() {
  // Recorded whether or not a window is shown; a page that is open follows along.
  clipboardHistory_->changed = guard_.wrap([this] {
    // A page that has not started reads the whole history when it opens: nothing to queue for it.
    if (workspaceBridge_->loaded()) {
      workspaceBridge_->emit({{"type", "clipboard"}, {"revision", clipboardHistory_->revision()}});
    }
  });
  clipboardWatch_ = DataControlClipboardWatch::forCompositor(scheduler_);
  if (!clipboardWatch_) {
    clipboardWatch_ = std::make_unique<GtkClipboardWatch>(scheduler_);
    // GNOME shows a Wayland client the clipboard only while one of its windows has the keyboard.
    const bool wayland = GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
    clipboardHistory_->setRecordsInBackground(!wayland);
    if (wayland) logLine("No data control on this compositor: copies are recorded while a Quorvel window is focused");
  }
  clipboardWatch_->start(guard_.wrap([this](ClipboardOffer offer) { clipboardHistory_->record(offer); }));
}

void AppDelegate::chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) {
  workspace_->window().chooseFolders(std::move(done));
}

void AppDelegate::stopFileSearch() { filenameSearch_.cancel(); }

void AppDelegate::openLink(const std::string& address, std::function<void(bool)> done) {
  linkOpening_.open(address, std::move(done));
}

void AppDelegate::setDeviceEditorVisible(bool visible) { workspace_->setDeviceEditorVisible(visible); }

void AppDelegate::showPage(const std::string& route) { workspace_->showPage(route); }

std::vector<std::string> AppDelegate::paletteIDs() {
  std::vector<std::string> ids;
  for (const auto& palette : NativePalette::all()) ids.push_back(palette.id);
  return ids;
}

std::string AppDelegate::selectedPaletteID() { return NativePalette::selected().id; }

void AppDelegate::applyAppearance(const std::string& mode) {
  // Every GTK window takes the variant from the one setting the appearance sets.
  if (appearance_) appearance_->apply(mode);
  syncEditorAppearance();
}

void AppDelegate::syncEditorAppearance() {
  if (!appearance_) return;
  const auto colors = NativeColors::of(appearance_->dark(), NativePalette::selected());
  if (launcher_) launcher_->applyColors(colors);
  if (workspace_) workspace_->applyColors(colors);
}

bool AppDelegate::setupPending() const {
  return (!auditing() && !SetupProgress(*setupStore_).completed()) || (setup_ && setup_->visible());
}

std::unique_ptr<GlobalShortcut> AppDelegate::registerShortcut() {
  auto shortcut = std::make_unique<GlobalShortcut>(guard_.wrap([this] { toggleLauncher(); }));
  if (shortcut->status() != 0) logLine("Shift+Space not registered, status " + std::to_string(shortcut->status()));
  if (shortcut->status() == GlobalShortcut::notOnX11 && !portalBound_) bindThroughPortal();
  return shortcut;
}

void AppDelegate::bindThroughPortal() {
  portalShortcut_ = std::make_unique<PortalGlobalShortcut>(
      guard_.wrap([this] { toggleLauncher(); }),
      guard_.wrap([this](PortalGlobalShortcut::Outcome outcome) {
        portalBound_ = outcome == PortalGlobalShortcut::Outcome::bound;
        portalSettled_ = true;
        logLine(portalBound_ ? "Shift+Space bound through the portal" : "Shift+Space not bound by the portal");
        if (shortcutMissing() && status_) status_->showShortcutWarning();
        if (setup_) setup_->setShortcutPath(shortcutPath());
      }));
  portalShortcut_->start();
}

bool AppDelegate::shortcutMissing() const {
  if (!shortcut_ || shortcut_->status() == 0) return false;
  // While the portal has not answered, it may still bind the shortcut.
  return !portalShortcut_ || (portalSettled_ && !portalBound_);
}

SetupWorkspace::ShortcutPath AppDelegate::shortcutPath() const {
  if (shortcut_ && shortcut_->status() == 0) return SetupWorkspace::ShortcutPath::grab;
  return portalBound_ ? SetupWorkspace::ShortcutPath::portal : SetupWorkspace::ShortcutPath::none;
}

void AppDelegate::showSetup() {
  dismissLauncher();
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
  if (workspace_) workspace_->hide();
  if (!setup_) makeSetup();
  setup_->present(shortcutPath());
}

void AppDelegate::makeSetup() {
  setup_ = std::make_unique<SetupWiring>(SetupWiring::Parts{
      .scheduler = scheduler_,
      .progressStore = *setupStore_,
      .retryShortcut =
          [this, delegate = guard_.token()] {
            if (!delegate.held()) return false;
            shortcut_.reset();  // the old grab goes before the new one is tried
            shortcut_ = registerShortcut();
            return shortcut_->status() == 0;
          },
      .copyText = guard_.wrap([this](const std::string& text) { setClipboardText(text); }),
      .appearanceChanged = guard_.wrap([this](const std::string& mode) { applyAppearance(mode); }),
      .finished = guard_.wrap([this] { showLauncher(); }),
      .openDevices = guard_.wrap([this] { showDeviceSettings(); }),
  });
}

void AppDelegate::hideWorkspaceWindow() { workspace_->hide(); }

void AppDelegate::showWorkspaceWindow() { workspace_->window().present(false); }

void AppDelegate::applicationWillTerminate() {
  launcherDictation_.cancel();
  launcherActions_.cancel();
  filenameSearch_.cancel();
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
  clipboardHistory_->flush();
}

}  // namespace quorvel
