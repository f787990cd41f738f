#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ask_command.h"
#include "app/command_line.h"
#include "app/gtk/app_delegate.h"
#include "app/gtk/selected_text_entry.h"
#include "app/query_entry.h"
#include "app/running_instance.h"
#include "core/build_config.h"
#include "core/session_bus.h"
#include "desktop/autostart_entry.h"

namespace {

struct Launch {
  quorvel::CommandLine line;
  std::shared_ptr<quorvel::AppDelegate> delegate;
  bool launched = false;
  // Text handed over by `--selected-text` when no instance was running: applied once launched.
  std::optional<quorvel::SelectedText> selectedText;
};

void onStartup(GApplication* application, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  launch->delegate = std::make_shared<quorvel::AppDelegate>(application, launch->line);
  // An accessory program: it stays alive with no window open and ends only through Quit.
  g_application_hold(application);
}

void onActivate(GApplication*, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (!launch->delegate) return;
  if (launch->launched) {
    launch->delegate->applicationShouldHandleReopen();
    return;
  }
  launch->launched = true;
  launch->delegate->applicationDidFinishLaunching();
  if (launch->selectedText) quorvel::deliverSelectedText(*launch->delegate, *launch->selectedText);
}

void onShutdown(GApplication*, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (launch->delegate) launch->delegate->applicationWillTerminate();
  launch->delegate.reset();
}

void onToggle(GSimpleAction*, GVariant*, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  if (launch->delegate && launch->launched) launch->delegate->toggleLauncher();
}

// Sets an environment variable the user has not set, for as long as it lives; the programs Quorvel opens
// later do not inherit it.
class ScopedDefault {
 public:
  ScopedDefault(const char* name, const char* value, bool wanted = true)
      : name_(name), set_(wanted && g_getenv(name) == nullptr) {
    if (set_) g_setenv(name, value, TRUE);
  }
  ~ScopedDefault() {
    if (set_) g_unsetenv(name_);
  }
  ScopedDefault(const ScopedDefault&) = delete;
  ScopedDefault& operator=(const ScopedDefault&) = delete;

 private:
  const char* name_;
  bool set_;
};

// Opens the display. GDK's OpenGL set-up on X11 (probing GLX visuals, which loads the GL driver) costs more
// than the rest of the start-up and nothing here draws with it. Without a session bus the accessibility
// bridge would autolaunch one, seconds of waiting, to find no accessibility bus.
bool openDisplay() {
  const ScopedDefault noGL("GDK_GL", "disable");
  const ScopedDefault noBridge("NO_AT_BRIDGE", "1", !quorvel::sessionBusKnown());
  return gtk_init_check(nullptr, nullptr);
}

int runApplication(Launch& launch, char* programName) {
  const bool busKnown = quorvel::sessionBusKnown();
  // A plain GApplication: no window is tied to it, and GtkApplication's start-up would wait on the session
  // manager and start the desktop portal (its inhibit proxy) before the panel can be drawn.
  g_autoptr(GApplication) application = g_application_new(
      quorvel::build::appIdentifier, busKnown ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "startup", G_CALLBACK(onStartup), &launch);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), &launch);
  g_signal_connect(application, "shutdown", G_CALLBACK(onShutdown), &launch);
  g_autoptr(GSimpleAction) toggle = g_simple_action_new("toggle", nullptr);
  g_signal_connect(toggle, "activate", G_CALLBACK(onToggle), &launch);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(toggle));
  quorvel::addSelectedTextAction(G_ACTION_MAP(application), [&launch]() -> quorvel::AppDelegate* {
    return launch.launched ? launch.delegate.get() : nullptr;
  });
  if (!busKnown) {
    // Without a session bus the instance stays private: an address that fails at once keeps GIO from
    // autolaunching a bus (seconds of waiting, and a daemon that outlives the program) while it registers.
    const ScopedDefault noBus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    g_application_register(G_APPLICATION(application), nullptr, nullptr);
  }
  // The switches are ours, not GApplication's: it only sees the program name.
  char* applicationArguments[] = {programName, nullptr};
  return g_application_run(G_APPLICATION(application), 1, applicationArguments);
}

}  // namespace

int main(int argc, char** argv) {
  Launch launch{quorvel::CommandLine::parse(std::vector<std::string>(argv, argv + argc)), nullptr, false,
                std::nullopt};
  bool displayOpen = false;
  const auto& line = launch.line;
  using Mode = quorvel::CommandLine::Mode;
  if (line.error) {
    std::cerr << "quorvel: " << *line.error << "\n\n" << quorvel::usageText();
    return 2;
  }
  switch (line.mode) {
    case Mode::help:
      std::cout << quorvel::usageText();
      return 0;
    case Mode::version:
      std::cout << quorvel::build::appName << ' ' << quorvel::build::version << '\n';
      return 0;
    case Mode::query:
      return quorvel::runQuery(line.query, std::cout);
    case Mode::ask:
      return quorvel::runAsk(line.askAction, line.askText, std::cin, std::cout, std::cerr);
    case Mode::autostart:
      return quorvel::runAutostart(line.autostart, std::cout, std::cerr);
    case Mode::selectedText:
      // PRIMARY needs the display; the text then goes to the running instance, or this one starts.
      displayOpen = openDisplay();
      launch.selectedText = quorvel::readSelectedText(line.selectionWord);
      if (quorvel::handSelectedTextToRunningInstance(*launch.selectedText)) return 0;
      break;
    case Mode::toggle:
      // Without a running instance the program starts, which shows the launcher too.
      if (quorvel::activateInRunningInstance(quorvel::build::appIdentifier, "toggle")) return 0;
      break;
    case Mode::start:
      break;
  }
  if (!displayOpen && !openDisplay()) {
    std::cerr << quorvel::noDisplayText();
    return 1;
  }
  return runApplication(launch, argv[0]);
}
