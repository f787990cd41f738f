#include "app/gtk/app_delegate.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/application_scan.h"
#include "app/gnome_shortcut.h"
#include "app/gtk/desktop_appearance.h"
#include "app/native_palette.h"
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
#include "workspace/gtk/setup_window.h"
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
      setupStore_(chooseStore(PreferenceHandle::setup)),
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
      .showSetup = holdingWeakly(&AppDelegate::showSetup),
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

  // Starting in the launcher, the workspace window waits until the panel is drawn: its web views cost
  // more than the rest of the start-up, and the panel needs nothing from them.
  const bool startsInLauncher =
      (auditing() || SetupProgress(*setupStore_).completed()) && !hasArgument("--settings") && !hasArgument("--narrow");
  if (!startsInLauncher) makeMainWindow();

  // The launcher's key handler comes with its panel.
  if (!auditing()) {
    shortcut_ = registerShortcut();
    if (shortcut_->status() != 0) status_->showShortcutWarning();
  }

  // The desktop's preference is watched from here on; a change recolours what follows the system.
  appearance_ = std::make_unique<DesktopAppearance>(scheduler_, [weak, this] {
    scheduler_.post([weak] {
      if (auto self = weak.lock()) self->syncEditorAppearance();
    });
  });
  applyAppearance(preferences::appearance(WorkspacePreferences::defaults()));

  logLine("settings ready");
  if (hasArgument("--narrow")) workspaceWindow().setNarrow();
  if (!auditing() && !SetupProgress(*setupStore_).completed()) {
    showSetup();
    return;
  }
  if (hasArgument("--settings")) {
    showSettings();
  } else {
    showLauncher();
    makeMainWindowOnceLauncherDrawn();
  }
}

namespace {

gboolean onLauncherFirstDrawn(GtkWidget* widget, cairo_t*, gpointer data) {
  const auto build = *static_cast<std::function<void()>*>(data);
  g_signal_handlers_disconnect_by_data(widget, data);
  build();
  return FALSE;
}

}  // namespace

void AppDelegate::makeMainWindowOnceLauncherDrawn() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  // Posted, so the drawn frame reaches the server first.
  auto build = new std::function<void()>([weak] {
    if (auto owner = weak.lock()) {
      owner->scheduler_.post([weak] {
        if (auto self = weak.lock()) {
          gdk_display_flush(gdk_display_get_default());
          self->workspaceWindow();
        }
      });
    }
  });
  g_signal_connect_data(
      launcher_->window(), "draw", G_CALLBACK(onLauncherFirstDrawn), build,
      [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, G_CONNECT_AFTER);
}

WorkspaceWindow& AppDelegate::workspaceWindow() {
  if (!mainWindow_) makeMainWindow();
  return *mainWindow_;
}

void AppDelegate::makeLauncher() {
  launcher_ = std::make_unique<LauncherPanel>();
  LauncherPanelController::Shell shell;
  shell.showSettings = [this] { showSettings(); };
  shell.hideWorkspace = [this] {
    if (mainWindow_) mainWindow_->hide();
  };
  shell.setupPending = [this] { return setupPending(); };
  shell.showSetup = [this](bool shortcutPressed) {
    showSetup();
    if (shortcutPressed) setupWindow_->controller().shortcutPressed();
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
  logLine("makeSettings");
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
  syncEditorAppearance();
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
  workspaceWindow().setDeviceEditorVisible(route == WorkspaceRoute::devices);
  workspaceBridge_->setRoute(std::string(*page));
  workspaceBridge_->navigate(std::string(*page));
}

void AppDelegate::showWorkspace(WorkspaceRoute route, const std::optional<std::string>& draft,
                                const std::optional<std::string>& action) {
  dismissLauncher();
  selectPage(route);
  // An action without a draft is not sent.
  if (draft) workspaceBridge_->navigate(workspaceBridge_->route(), draft, action);
  workspaceWindow().present();
}

void AppDelegate::showSettings() {
  if (!auditing() && !SetupProgress(*setupStore_).completed()) {
    showSetup();
    return;
  }
  dismissLauncher();
  selectPage(WorkspaceRoute::settings);
  workspaceWindow().present(true);
}

void AppDelegate::showDeviceSettings() {
  dismissLauncher();
  selectPage(WorkspaceRoute::devices);
  workspaceWindow().present();
}

std::optional<std::string> AppDelegate::selectedText(const std::optional<std::string>& text,
                                                     const std::optional<std::string>& word) {
  const auto destination = selectedTextDestination(text, word);
  if (const auto* error = std::get_if<std::string_view>(&destination)) return std::string(*error);
  const auto& chosen = std::get<SelectedTextDestination>(destination);
  dismissLauncher();
  selectPage(chosen.route);
  workspaceBridge_->navigate(workspaceBridge_->route(), chosen.draft, chosen.action);
  workspaceWindow().present();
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
  workspaceWindow().chooseFolders(std::move(done));
}

void AppDelegate::stopFileSearch() { filenameSearch_.cancel(); }

void AppDelegate::setDeviceEditorVisible(bool visible) { workspaceWindow().setDeviceEditorVisible(visible); }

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
  const auto rgba = [](const RgbColor& color) { return GdkRGBA{color.red, color.green, color.blue, 1}; };
  if (launcher_) launcher_->setColors(rgba(colors.surface), rgba(colors.line), rgba(colors.accent));
  if (!mainWindow_) return;
  mainWindow_->deviceEditor().runScript(colors.editorScript());
  const auto& background = colors.workspaceBackground;
  mainWindow_->setBackground(background.red, background.green, background.blue);
}

bool AppDelegate::setupPending() const {
  return (!auditing() && !SetupProgress(*setupStore_).completed()) || (setupWindow_ && setupWindow_->visible());
}

std::unique_ptr<GlobalShortcut> AppDelegate::registerShortcut() {
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto shortcut = std::make_unique<GlobalShortcut>([weak] {
    if (auto self = weak.lock()) self->toggleLauncher();
  });
  if (shortcut->status() != 0) logLine("Shift+Space not registered, status " + std::to_string(shortcut->status()));
  return shortcut;
}

void AppDelegate::showSetup() {
  dismissLauncher();
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
  if (mainWindow_) mainWindow_->hide();
  if (!setupWindow_) makeSetupWindow();
  setupWindow_->present();
}

void AppDelegate::makeSetupWindow() {
  auto controller = std::make_shared<SetupWorkspace>(SetupProgress(*setupStore_), WorkspacePreferences::defaults(),
                                                     NativePalette::all(),
                                                     setupPageAddress(paths::installedResourcesFolder()));
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  controller->retryShortcut = [weak] {
    auto self = weak.lock();
    if (!self) return false;
    self->shortcut_.reset();  // the old grab goes before the new one is tried
    self->shortcut_ = self->registerShortcut();
    return self->shortcut_->status() == 0;
  };
  controller->desktopShortcutAvailable = [] {
    const char* desktop = g_getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::string_view(desktop).find("GNOME") != std::string_view::npos && gnome_shortcut::available();
  };
  controller->addDesktopShortcut = [] {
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
  controller->appearanceChanged = [weak](const std::string& mode) {
    if (auto self = weak.lock()) self->applyAppearance(mode);
  };
  controller->finished = [weak] {
    if (auto self = weak.lock()) {
      self->closeSetup();
      self->showLauncher();
    }
  };
  controller->openDevices = [weak] {
    if (auto self = weak.lock()) {
      self->closeSetup();
      self->showDeviceSettings();
    }
  };
  setupWindow_ = std::make_unique<SetupWindow>(controller);
  controller->setShortcutAvailable(shortcut_ && shortcut_->status() == 0);
}

void AppDelegate::closeSetup() {
  if (!setupWindow_) return;
  setupWindow_->hide();
  // The guide's message is still being handled inside its web view: the view goes afterwards.
  std::shared_ptr<SetupWindow> finished(std::move(setupWindow_));
  scheduler_.post([finished] {});
}

void AppDelegate::hideWorkspaceWindow() {
  if (mainWindow_) mainWindow_->hide();
}

void AppDelegate::showWorkspaceWindow() { workspaceWindow().present(); }

void AppDelegate::applicationWillTerminate() {
  launcherDictation_.cancel();
  launcherActions_.cancel();
  filenameSearch_.cancel();
  workspaceBridge_->cancel();
  workspaceBridge_->stopSpeech();
}

}  // namespace quorvel
