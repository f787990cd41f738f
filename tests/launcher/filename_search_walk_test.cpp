#include "launcher/filename_query_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "support/manual_scheduler.h"
#include "core/preference_keys.h"
#include "core/preference_store.h"
#include "launcher/filename_query_factory.h"
#include "launcher/filename_search_run.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace std::chrono_literals;

using testing::touch;

class WalkFilenameQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    touch(root / "Report-ANNUAL.pdf");
    touch(root / "annual" / "summary report.txt");
    touch(root / "Café menu.txt");
    touch(root / "notes" / "deep" / "CAFE-bills.ods");
    touch(root / ".annual report.txt");
    touch(root / ".cache" / "annual report.txt");
    touch(root / "notes" / ".git" / "cafe.txt");
    fs::create_directory_symlink(outside.path(), root / "linked");
    touch(outside.path() / "annual report (outside).txt");
    fs::create_symlink(root / "gone.txt", root / "annual report dangling");
  }

  // Runs the backend to its answer on the manual clock's main loop.
  std::optional<std::vector<std::string>> answer(FilenameQuery& query, std::vector<std::string> tokens) {
    std::optional<std::optional<std::vector<std::string>>> got;
    if (!query.start(std::move(tokens), [&](auto locations) { got = std::move(locations); })) return std::nullopt;
    while (!got && scheduler.waitForPost(60s)) scheduler.runPosted();
    EXPECT_TRUE(got.has_value()) << "no answer in time";
    return got.value_or(std::nullopt);
  }

  std::vector<std::string> find(std::vector<std::string> tokens) {
    WalkFilenameQuery query(scheduler, {folder.path().string()});
    return answer(query, std::move(tokens)).value_or(std::vector<std::string>{"<unavailable>"});
  }

  std::string at(const fs::path& relative) const { return (root / relative).string(); }

  testing::TempFolder folder;
  testing::TempFolder outside;
  fs::path root = folder.path();
  ManualScheduler scheduler;
};

TEST_F(WalkFilenameQueryTest, EveryTokenInAnyOrderCaseAndAccents) {
  EXPECT_THAT(find({"annual", "report"}),
              UnorderedElementsAre(at("Report-ANNUAL.pdf")));
  EXPECT_THAT(find({"REPORT", "Annual"}), UnorderedElementsAre(at("Report-ANNUAL.pdf")));
  EXPECT_THAT(find({"cafe"}), UnorderedElementsAre(at("Café menu.txt"), at("notes/deep/CAFE-bills.ods")));
  EXPECT_THAT(find({"CAFÉ", "bills"}), UnorderedElementsAre(at("notes/deep/CAFE-bills.ods")));
  // Folders are hits by their own name; a match on a folder's name says nothing about its files' names.
  EXPECT_THAT(find({"annual"}), UnorderedElementsAre(at("Report-ANNUAL.pdf"), at("annual")));
  EXPECT_THAT(find({"missing"}), IsEmpty());
}

TEST_F(WalkFilenameQueryTest, HiddenLinkedAwayAndVanishedEntriesAreNotHits) {
  // ".annual report.txt", ".cache/…", the linked folder's content and the dangling link all match by name.
  EXPECT_THAT(find({"report", "txt"}), UnorderedElementsAre(at("annual/summary report.txt")));
  EXPECT_THAT(find({"cafe.txt"}), IsEmpty());
}

TEST_F(WalkFilenameQueryTest, ShallowerHitsComeFirstAndTheCapHolds) {
  for (int i = 0; i < 150; ++i) touch(root / "many" / ("match-" + std::to_string(i)));
  touch(root / "match-top");
  auto hits = find({"match"});
  ASSERT_EQ(hits.size(), 100u);
  EXPECT_EQ(hits.front(), at("match-top"));
}

TEST_F(WalkFilenameQueryTest, StartRefusesNothingToSearch) {
  WalkFilenameQuery noScopes(scheduler, {});
  EXPECT_FALSE(noScopes.start({"report"}, [](auto) {}));
  WalkFilenameQuery noTokens(scheduler, {root.string()});
  EXPECT_FALSE(noTokens.start({}, [](auto) {}));
  WalkFilenameQuery missingFolder(scheduler, {at("nowhere")});
  EXPECT_THAT(answer(missingFolder, {"report"}), ::testing::Optional(IsEmpty()));
}

TEST_F(WalkFilenameQueryTest, CancelledRunNeverAnswers) {
  bool called = false;
  {
    WalkFilenameQuery query(scheduler, {root.string()});
    ASSERT_TRUE(query.start({"annual"}, [&](auto) { called = true; }));
    query.cancel();
  }  // after the cancel the thread posts nothing, so anything it posted is queued by now
  scheduler.runPosted();
  EXPECT_FALSE(called);

  // A restart drops the earlier run's answer too.
  WalkFilenameQuery query(scheduler, {root.string()});
  int answers = 0;
  ASSERT_TRUE(query.start({"annual"}, [&](auto) { ++answers; }));
  ASSERT_TRUE(answer(query, {"cafe"}).has_value());
  scheduler.runPosted();
  EXPECT_EQ(answers, 0);
}

TEST_F(WalkFilenameQueryTest, ALookupStuckInTheKernelHoldsNothingUp) {
  // Stands for a read of a dead network mount, which no cancel can interrupt.
  auto release = std::make_shared<std::promise<void>>();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  auto stuck = [gate = release->get_future().share(), finished](const CancellationToken&) {
    gate.wait();
    *finished = true;
    return std::optional<std::vector<std::string>>(std::vector<std::string>{"/late"});
  };
  // Should cancelling wait for the thread, this lets it go in the end so the test fails instead of hanging.
  std::promise<void> checked;
  std::thread watchdog([gate = release, checkedFuture = checked.get_future()] {
    checkedFuture.wait_for(20s);
    gate->set_value();
  });
  bool called = false;
  {
    FilenameQueryWorker worker(scheduler);
    ASSERT_TRUE(worker.start(stuck, [&](auto) { called = true; }));
    ASSERT_TRUE(worker.start(stuck, [&](auto) { called = true; }));  // a new keystroke
  }
  EXPECT_FALSE(*finished) << "cancelling waited for the stuck lookup";
  checked.set_value();
  watchdog.join();
  scheduler.runPosted();
  EXPECT_FALSE(called);
}

TEST_F(WalkFilenameQueryTest, FactoryReadsTheFoldersForEveryRun) {
  PreferenceStore preferences("test", (outside.path() / "prefs.json").string());
  auto makeQuery = makeFilenameQueryFactory(scheduler, std::nullopt,
                                            std::shared_ptr<PreferenceStore>(&preferences, [](auto*) {}));
  preferences.set(preference_keys::searchFolders, nlohmann::json::array({(root / "notes").string()}));
  auto first = makeQuery();
  std::optional<std::optional<std::vector<std::string>>> got;
  ASSERT_TRUE(first->start({"cafe"}, [&](auto locations) { got = std::move(locations); }));
  while (!got && scheduler.waitForPost(60s)) scheduler.runPosted();
  EXPECT_THAT(got, ::testing::Optional(::testing::Optional(ElementsAre(at("notes/deep/CAFE-bills.ods")))));

  preferences.set(preference_keys::searchFolders, nlohmann::json::array());
  EXPECT_FALSE(makeQuery()->start({"cafe"}, [](auto) {}));
}

TEST_F(WalkFilenameQueryTest, ABusThatNeverAnswersHoldsNoRunUp) {
  // A session bus that takes the connection and then says nothing, as a hung bus does.
  const std::string socketPath = (outside.path() / "bus").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(listener, 8), 0);
  testing::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str());
  testing::ScopedEnv settings("GSETTINGS_BACKEND", "memory");

  // Making the run must not wait on the bus; should it, this ends the test as a failure instead of a hang.
  std::promise<void> made;
  std::thread watchdog([future = made.get_future()] {
    if (future.wait_for(20s) == std::future_status::ready) return;
    std::fputs("making a file-name run waited on the session bus\n", stderr);
    std::_Exit(1);
  });
  PreferenceStore preferences("test", (outside.path() / "prefs.json").string());
  preferences.set(preference_keys::searchFolders, nlohmann::json::array({root.string()}));
  auto query = makeFilenameQueryFactory(scheduler, std::nullopt,
                                        std::shared_ptr<PreferenceStore>(&preferences, [](auto*) {}))();
  made.set_value();
  watchdog.join();
  EXPECT_THAT(answer(*query, {"annual", "report"}), ::testing::Optional(ElementsAre(at("Report-ANNUAL.pdf"))));
  ::close(listener);
}

TEST_F(WalkFilenameQueryTest, FactoryFallsBackToHomeAndPrefersTheAuditFolder) {
  testing::ScopedEnv home("HOME", root.c_str());
  EXPECT_THAT(filenameSearchScopes(nullptr), ElementsAre(root.string()));
  PreferenceStore preferences("test", (outside.path() / "prefs.json").string());
  preferences.set(preference_keys::searchFolders, "not a list");
  EXPECT_THAT(filenameSearchScopes(&preferences), ElementsAre(root.string()));

  auto audit = makeFilenameQueryFactory(scheduler, (root / "notes").string(), nullptr)();
  EXPECT_NE(dynamic_cast<WalkFilenameQuery*>(audit.get()), nullptr);

  testing::ScopedEnv fixture(auditSearchFixtureVariable, " ");
  EXPECT_EQ(auditSearchFixture(), std::nullopt);
}

TEST_F(WalkFilenameQueryTest, HeadlessRunAnswersOnTheGlibLoop) {
  GlibScheduler glib;
  auto makeQuery = [&] { return std::make_unique<WalkFilenameQuery>(glib, std::vector{root.string()}); };
  auto finished = runFilenameSearch(" annual report ", glib, makeQuery);
  EXPECT_EQ(finished, (FilenameSearchSnapshot{"annual report", {at("Report-ANNUAL.pdf")},
                                              FilenameSearchSnapshot::State::finished}));
  auto idle = runFilenameSearch("~/Doc", glib, makeQuery);
  EXPECT_EQ(idle.state, FilenameSearchSnapshot::State::idle);
}

}  // namespace
}  // namespace quorvel
