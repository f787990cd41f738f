// Opens for real through GIO and the session bus. Runs only inside run_opening_test.sh, which provides
// desktop entries, MIME defaults and a bus that lead to the recorder program and nothing else.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/glib_scheduler.h"
#include "launcher/launcher_actions.h"
#include "launcher_actions_printing.h"
#include "launcher/launcher_search.h"
#include "launcher/gio_launcher_opening.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using State = LauncherActions::State;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void writeFile(const std::string& path, const std::string& contents) { std::ofstream(path) << contents; }

std::string fileAddressOf(const std::string& path) {
  g_autofree char* address = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  return address;
}

// Iterates the main loop until done() holds or the limit passes.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Wakes the loop now and then so that conditions outside it (files, children) are seen.
  const guint tick = g_timeout_add(10, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// Reaps every child that has ended; true once none is left.
bool noChildrenLeft() {
  pid_t pid;
  while ((pid = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
  }
  return pid == -1 && errno == ECHILD;
}

// Owns org.freedesktop.FileManager1 on a bus connection of its own and records each ShowItems call.
class FileManagerOwner {
 public:
  static constexpr const char* name = "org.freedesktop.FileManager1";

  FileManagerOwner() {
    g_autofree char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection_) return;
    g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='URIs' direction='in'/><arg type='s' name='StartupId' direction='in'/>"
        "</method></interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {methodCalled, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/FileManager1",
                                                      node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_autoptr(GVariant) reply = callBus("RequestName", g_variant_new("(su)", name, 4u /* do not queue */));
    guint32 answer = 0;
    if (reply) g_variant_get(reply, "(u)", &answer);
    owned_ = registration_ != 0 && answer == 1 /* primary owner */;
  }

  ~FileManagerOwner() {
    if (!connection_) return;
    // Released before returning, so the next test sees a bus without a file manager.
    g_autoptr(GVariant) reply = callBus("ReleaseName", g_variant_new("(s)", name));
    if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }

  bool owned() const { return owned_; }
  std::vector<std::vector<std::string>> shown;

 private:
  GVariant* callBus(const char* method, GVariant* arguments) {
    return g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                       -1, nullptr, nullptr);
  }

  static void methodCalled(GDBusConnection*, const char*, const char*, const char*, const char*,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    g_autofree const char** items = nullptr;
    const char* startup = nullptr;
    g_variant_get(parameters, "(^a&s&s)", &items, &startup);
    static_cast<FileManagerOwner*>(data)->shown.emplace_back(items, items + g_strv_length(const_cast<char**>(items)));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  bool owned_ = false;
};

class GioLauncherOpeningTest : public ::testing::Test {
 protected:
  // GLib starts programs through a short-lived middle process; this process adopts them to reap them.
  static void SetUpTestSuite() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

  void SetUp() override {
    record = environment("QUORVEL_OPENING_RECORD");
    ASSERT_FALSE(record.empty()) << "run through run_opening_test.sh, never on the real desktop";
    std::filesystem::remove(record);
    appEntry = environment("XDG_DATA_HOME") + "/applications/quorvel-fixture-app.desktop";
    document = folder / "report one.qvfixture";
    writeFile(document, "fixture\n");
  }

  void TearDown() override { EXPECT_TRUE(runUntil(noChildrenLeft)) << "a launched program did not end"; }

  std::vector<std::string> recordedLines() const {
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Waits for the attempt to end and for the launched program's record.
  void expectOpened(LauncherActions& actions, const std::string& expectedRecord) {
    EXPECT_TRUE(runUntil([&] { return actions.state() != State::opening(); }));
    EXPECT_EQ(actions.state(), State::opened());
    EXPECT_TRUE(runUntil([&] { return !recordedLines().empty(); }));
    EXPECT_EQ(recordedLines(), std::vector<std::string>{expectedRecord});
  }

  GlibScheduler scheduler;
  testing::TempFolder folder;
  std::string record;
  std::string appEntry;
  std::string document;
};

TEST_F(GioLauncherOpeningTest, OpensApplicationsFilesAndWebAddresses) {
  // An entry outside the application folders, with an upper-case extension, still launches as one.
  const std::string upperCaseEntry = folder / "Tool.DESKTOP";
  std::filesystem::copy_file(appEntry, upperCaseEntry);
  const std::string address = "https://duckduckgo.com/?q=quorvel%20opening";
  struct Case {
    LauncherResult::Destination destination;
    std::string record;
  } cases[] = {
      {LauncherResult::Application{appEntry, ""}, "app"},
      {LauncherResult::Application{upperCaseEntry, ""}, "app"},
      {LauncherResult::File{document}, "open " + document},
      {LauncherResult::Web{address}, "open " + address},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    std::filesystem::remove(record);
    LauncherActions actions(scheduler);
    ASSERT_TRUE(actions.open(c.destination));
    expectOpened(actions, c.record);
  }
}

TEST_F(GioLauncherOpeningTest, FailuresCarryTheirMessages) {
  const std::string unhandled = folder / "notes.unhandled";
  writeFile(unhandled, "no program opens this\n");
  const std::string brokenEntry = folder / "broken.desktop";
  writeFile(brokenEntry, "not a desktop entry\n");

  LauncherActions actions(scheduler);
  EXPECT_FALSE(actions.open(LauncherResult::File{folder / "gone.qvfixture"}));
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::noLongerExistsMessage));

  for (const auto& path : {unhandled, brokenEntry}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(actions.open(LauncherResult::File{path}));
    EXPECT_TRUE(runUntil([&] { return actions.state() != State::opening(); }));
    EXPECT_EQ(actions.state(), State::failed(LauncherActions::couldNotOpenMessage));
  }
  EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(GioLauncherOpeningTest, DocumentApplicationOpensEveryFile) {
  LauncherActions actions(scheduler, std::make_shared<GioLauncherOpening>(scheduler, appEntry),
                          LauncherSearch::fileExists);
  ASSERT_TRUE(actions.open(LauncherResult::File{document}));
  expectOpened(actions, "app " + document);
}

TEST_F(GioLauncherOpeningTest, RevealAsksTheFileManager) {
  FileManagerOwner fileManager;
  ASSERT_TRUE(fileManager.owned());
  LauncherActions actions(scheduler);
  EXPECT_TRUE(actions.reveal(LauncherResult::File{document}));
  EXPECT_TRUE(runUntil([&] { return actions.state() != State::opening(); }));
  EXPECT_EQ(actions.state(), State::opened());
  EXPECT_EQ(fileManager.shown, std::vector<std::vector<std::string>>{{fileAddressOf(document)}});
  EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(GioLauncherOpeningTest, RevealWithoutFileManagerOpensTheFolder) {
  LauncherActions actions(scheduler);
  EXPECT_TRUE(actions.reveal(LauncherResult::File{document}));
  expectOpened(actions, "open " + folder.path().string());
}

// Run by the wrapper in a desktop where no program opens folders.
using NoFolderHandlerTest = GioLauncherOpeningTest;

TEST_F(NoFolderHandlerTest, RevealWithNothingToShowTheFolderFails) {
  ASSERT_EQ(environment("QUORVEL_OPENING_NO_FOLDER_HANDLER"), "1");
  LauncherActions actions(scheduler);
  EXPECT_TRUE(actions.reveal(LauncherResult::File{document}));
  EXPECT_TRUE(runUntil([&] { return actions.state() != State::opening(); }));
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::couldNotOpenMessage));
  EXPECT_FALSE(std::filesystem::exists(record));
}

}  // namespace
}  // namespace quorvel
