#include <gtk/gtk.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/gtk/app_delegate.h"
#include "app/query_entry.h"
#include "app/running_instance.h"
#include "core/build_config.h"
#include "core/session_bus.h"

namespace {

struct Launch {
  std::vector<std::string> arguments;
  std::shared_ptr<quorvel::AppDelegate> delegate;
  bool launched = false;
};

void onStartup(GApplication* application, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  launch->delegate = std::make_shared<quorvel::AppDelegate>(GTK_APPLICATION(application), launch->arguments);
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

// Opens the display. GDK's OpenGL set-up on X11 (probing GLX visuals, which loads the GL driver) costs more
// than the rest of the start-up and nothing here draws with it, so it is left out unless the user asks
// for it; the programs Quorvel opens do not inherit that choice.
bool openDisplay() {
  const bool chooseGL = g_getenv("GDK_GL") == nullptr;
  if (chooseGL) g_setenv("GDK_GL", "disable", TRUE);
  const bool opened = gtk_init_check(nullptr, nullptr);
  if (chooseGL) g_unsetenv("GDK_GL");
  return opened;
}

int runApplication(Launch& launch, char* programName) {
  // Without a session bus the instance stays private rather than wait for a bus to be autolaunched.
  const auto flags = quorvel::sessionBusKnown() ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE;
  GtkApplication* application = gtk_application_new(quorvel::build::appIdentifier, flags);
  g_signal_connect(application, "startup", G_CALLBACK(onStartup), &launch);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), &launch);
  g_signal_connect(application, "shutdown", G_CALLBACK(onShutdown), &launch);
  GSimpleAction* toggle = g_simple_action_new("toggle", nullptr);
  g_signal_connect(toggle, "activate", G_CALLBACK(onToggle), &launch);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(toggle));
  g_object_unref(toggle);
  // The switches are ours, not GApplication's: it only sees the program name.
  char* applicationArguments[] = {programName, nullptr};
  int status = g_application_run(G_APPLICATION(application), 1, applicationArguments);
  g_object_unref(application);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Launch launch{std::vector<std::string>(argv, argv + argc), nullptr, false};
  const auto line = quorvel::CommandLine::parse(launch.arguments);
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
    case Mode::selectedText:
      std::cerr << "quorvel: --selected-text is not available in this version\n";
      return 1;
    case Mode::toggle:
      // Without a running instance the program starts, which shows the launcher too.
      if (quorvel::activateInRunningInstance(quorvel::build::appIdentifier, "toggle")) return 0;
      break;
    case Mode::start:
      break;
  }
  if (!openDisplay()) {
    std::cerr << quorvel::noDisplayText();
    return 1;
  }
  return runApplication(launch, argv[0]);
}
