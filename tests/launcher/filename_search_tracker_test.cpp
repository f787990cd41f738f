#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "support/manual_scheduler.h"
#include "core/preference_keys.h"
#include "core/preference_store.h"
#include "launcher/desktop_index_watch.h"
#include "launcher/file_index_tracker.h"
#include "launcher/filename_query_factory.h"
#include "launcher/filename_query_plocate.h"
#include "launcher/filename_query_tracker.h"
#include "launcher/filename_query_walk.h"
#include "launcher/filename_search_run.h"

// Runs inside filename_search/with_tracker.sh: a private session bus with a Tracker file miner that has
// indexed FILENAME_SEARCH_FIXTURE.
namespace quorvel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::UnorderedElementsAre;
using namespace std::chrono_literals;

class TrackerFilenameQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Still in the index, gone from the disk.
    fs::remove(fs::path(fixture()) / "reports" / "deleted annual report.txt");
    // This process reads the index's setting from a copy of its own, so that changing it leaves the miner alone.
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    const std::string indexed = fixture();
    const char* folders[] = {indexed.c_str(), nullptr};
    g_autoptr(GSettings) settings = g_settings_new(indexSettings);
    g_settings_set_strv(settings, "index-recursive-directories", folders);
  }

  static constexpr const char* indexSettings = "org.freedesktop.Tracker3.Miner.Files";

  static std::string fixture() {
    const char* folder = std::getenv("FILENAME_SEARCH_FIXTURE");
    return folder ? folder : "";
  }
  static std::string at(const std::string& relative) { return fixture() + "/" + relative; }

  std::optional<std::vector<std::string>> find(const std::vector<std::string>& scopes,
                                               std::vector<std::string> tokens) {
    TrackerFilenameQuery query(scheduler, scopes, trackerFileIndex());
    std::optional<std::optional<std::vector<std::string>>> got;
    EXPECT_TRUE(query.start(std::move(tokens), [&](auto locations) { got = std::move(locations); }));
    while (!got && scheduler.waitForPost(20s)) scheduler.runPosted();
    EXPECT_TRUE(got.has_value()) << "no answer in time";
    return got.value_or(std::nullopt);
  }

  // Runs the default main context until `done` holds or the bound passes; true when it holds.
  static bool iterateUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    // Wakes the loop now and then so that the bound is checked even when nothing else happens.
    const guint tick = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return done();
  }

  void SetUp() override { ASSERT_FALSE(fixture().empty()) << "run through with_tracker.sh"; }

  ManualScheduler scheduler;
};

TEST_F(TrackerFilenameQueryTest, EveryTokenInAnyOrderCaseAndAccentsUnderTheScopes) {
  EXPECT_THAT(find({at("reports")}, {"report", "ANNUAL"}), Optional(ElementsAre(at("reports/Report-ANNUAL.pdf"))));
  EXPECT_THAT(find({at("reports")}, {"annual"}),
              Optional(UnorderedElementsAre(at("reports/Report-ANNUAL.pdf"), at("reports/2024/annual summary.txt"))));
  EXPECT_THAT(find({at("reports"), at("elsewhere")}, {"annual", "report"}),
              Optional(UnorderedElementsAre(at("reports/Report-ANNUAL.pdf"), at("elsewhere/annual report copy.txt"))));
  EXPECT_THAT(find({fixture()}, {"CAFÉ", "menu"}), Optional(ElementsAre(at("Café menu.txt"))));
  EXPECT_THAT(find({fixture()}, {"cafe"}), Optional(ElementsAre(at("Café menu.txt"))));
  // A scope is a folder, not a name prefix: "report" must not reach into "reports".
  EXPECT_THAT(find({at("report")}, {"annual"}), Optional(IsEmpty()));
}

TEST_F(TrackerFilenameQueryTest, QuotesAndQueryTextInTokensAreSearchedForLiterally) {
  EXPECT_THAT(find({fixture()}, {"x\")) } DELETE WHERE { ?s ?p ?o } #"}), Optional(IsEmpty()));
  EXPECT_THAT(find({fixture()}, {"'", "\\"}), Optional(IsEmpty()));
  // The index still answers afterwards.
  EXPECT_THAT(find({at("reports")}, {"Report-ANNUAL"}), Optional(ElementsAre(at("reports/Report-ANNUAL.pdf"))));
}

TEST_F(TrackerFilenameQueryTest, CancelledRunNeverAnswers) {
  bool called = false;
  {
    TrackerFilenameQuery query(scheduler, {fixture()}, trackerFileIndex());
    ASSERT_TRUE(query.start({"annual"}, [&](auto) { called = true; }));
    query.cancel();
  }
  scheduler.runPosted();
  EXPECT_FALSE(called);
}

TEST_F(TrackerFilenameQueryTest, TheWatchLearnsWhatTheIndexCoversAndFollowsItsSetting) {
  GlibScheduler glib;
  DesktopIndexWatch watch(glib);
  EXPECT_FALSE(watch.covers({fixture()})) << "nothing is known before the bus has answered";
  ASSERT_TRUE(iterateUntil([&] { return watch.covers({fixture()}); }));
  EXPECT_TRUE(watch.covers({at("reports/2024"), fixture()}));
  EXPECT_FALSE(watch.covers({fixture(), "/var"}));
  EXPECT_FALSE(watch.covers({fixture() + "-sibling"}));

  // Folders added to the setting count from then on, and stop counting once taken out again.
  g_autoptr(GSettings) settings = g_settings_new(indexSettings);
  g_auto(GStrv) before = g_settings_get_strv(settings, "index-recursive-directories");
  const std::string indexed = fixture(), sibling = fixture() + "-sibling";
  const char* widened[] = {indexed.c_str(), sibling.c_str(), nullptr};
  ASSERT_TRUE(g_settings_set_strv(settings, "index-recursive-directories", widened));
  EXPECT_TRUE(iterateUntil([&] { return watch.covers({sibling}); }));
  ASSERT_TRUE(g_settings_set_strv(settings, "index-recursive-directories", before));
  EXPECT_TRUE(iterateUntil([&] { return !watch.covers({sibling}); }));
}

TEST_F(TrackerFilenameQueryTest, FactoryUsesTheIndexOnlyForFoldersItCovers) {
  GlibScheduler glib;
  PreferenceStore preferences("test", fs::path(fixture()).parent_path() / "prefs.json");
  auto makeQuery = makeFilenameQueryFactory(glib, std::nullopt,
                                            std::shared_ptr<PreferenceStore>(&preferences, [](auto*) {}));
  preferences.set(preference_keys::searchFolders, nlohmann::json::array({at("reports")}));
  EXPECT_TRUE(iterateUntil([&] { return dynamic_cast<TrackerFilenameQuery*>(makeQuery().get()) != nullptr; }));
  // Elsewhere the system's file database answers where it is fresh, else the walk.
  preferences.set(preference_keys::searchFolders, nlohmann::json::array({at("reports"), "/var"}));
  EXPECT_NE(dynamic_cast<PlocateFilenameQuery*>(makeQuery().get()), nullptr);
  // The audit folder is always walked.
  auto audit = makeFilenameQueryFactory(glib, fixture(), nullptr);
  EXPECT_NE(dynamic_cast<WalkFilenameQuery*>(audit().get()), nullptr);
}

TEST_F(TrackerFilenameQueryTest, HeadlessRunThroughTheIndex) {
  GlibScheduler glib;
  // The index answers slowly on a busy machine; the search's own time limit is tested elsewhere.
  auto snapshot = runFilenameSearch(
      "annual Report", glib,
      [&] { return std::make_unique<TrackerFilenameQuery>(glib, std::vector{at("reports")}, trackerFileIndex()); },
      std::chrono::seconds(60));
  EXPECT_EQ(snapshot, (FilenameSearchSnapshot{"annual Report", {at("reports/Report-ANNUAL.pdf")},
                                              FilenameSearchSnapshot::State::finished}));
}

}  // namespace
}  // namespace quorvel
