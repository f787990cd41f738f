#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/gtk/app_delegate.h"
#include "app/query_entry.h"
#include "core/build_config.h"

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

// `quorvel --toggle` hands the toggle to the running instance, for desktops where the global grab is
// impossible; true when an instance took it.
bool toggleRunningInstance(GApplication* application) {
  if (!g_application_register(application, nullptr, nullptr) || !g_application_get_is_remote(application))
    return false;
  g_action_group_activate_action(G_ACTION_GROUP(application), "toggle", nullptr);
  g_dbus_connection_flush_sync(g_application_get_dbus_connection(application), nullptr, nullptr);
  return true;
}

std::string argumentAfter(const std::vector<std::string>& arguments, std::size_t index) {
  return index + 1 < arguments.size() ? arguments[index + 1] : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  Launch launch{std::vector<std::string>(argv, argv + argc), nullptr, false};
  for (std::size_t i = 1; i < launch.arguments.size(); ++i) {
    const std::string& argument = launch.arguments[i];
    if (argument == "--query") return quorvel::runQuery(argumentAfter(launch.arguments, i), std::cout);
    if (argument.starts_with("--query=")) return quorvel::runQuery(argument.substr(8), std::cout);
  }

  GtkApplication* application = gtk_application_new(quorvel::build::appIdentifier, G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application, "startup", G_CALLBACK(onStartup), &launch);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), &launch);
  g_signal_connect(application, "shutdown", G_CALLBACK(onShutdown), &launch);
  GSimpleAction* toggle = g_simple_action_new("toggle", nullptr);
  g_signal_connect(toggle, "activate", G_CALLBACK(onToggle), &launch);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(toggle));
  g_object_unref(toggle);
  // Without a running instance the program starts, which shows the launcher too.
  const auto& arguments = launch.arguments;
  const bool toggling = std::find(arguments.begin(), arguments.end(), "--toggle") != arguments.end();
  if (toggling && toggleRunningInstance(G_APPLICATION(application))) {
    g_object_unref(application);
    return 0;
  }
  // The switches are ours, not GApplication's: it only sees the program name.
  int status = g_application_run(G_APPLICATION(application), 1, argv);
  g_object_unref(application);
  return status;
}
