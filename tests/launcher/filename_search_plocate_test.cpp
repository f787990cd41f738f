// The plocate backend against real databases that updatedb builds over temporary trees.
#include "launcher/filename_query_plocate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "launcher/filename_query_rules.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::UnorderedElementsAreArray;
using namespace std::chrono_literals;

using testing::touch;

// Dates the database's writing, which is what the backend judges freshness by.
void markWritten(const fs::path& database, timespec written) {
  const timespec times[2] = {written, written};
  ASSERT_EQ(::utimensat(AT_FDCWD, database.c_str(), times, 0), 0);
}

// Written after every change made so far, whatever the clock's granularity.
void markWrittenAfterAll(const fs::path& database) {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  markWritten(database, {now.tv_sec + 1, now.tv_nsec});
}

// Written just before the last change to `changed`.
void markWrittenBefore(const fs::path& database, const fs::path& changed) {
  struct stat info;
  ASSERT_EQ(::lstat(changed.c_str(), &info), 0);
  timespec written = info.st_ctim;
  if (written.tv_nsec > 0) --written.tv_nsec;
  else --written.tv_sec;
  markWritten(database, written);
}

// Builds a database of `root` with nothing pruned, as the system's would hold a home folder.
void buildDatabase(const fs::path& root, const fs::path& database) {
  const std::string rootText = root.string(), databaseText = database.string();
  const char* argv[] = {"updatedb",          "--database-root", rootText.c_str(), "--output", databaseText.c_str(),
                        "--prunepaths=",     "--prunefs=",      "--prunenames=",  "--prune-bind-mounts", "no",
                        nullptr};
  gint status = 0;
  g_autoptr(GError) failure = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                           nullptr, &status, &failure))
      << failure->message;
  ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "updatedb failed";
}

class PlocateFilenameQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    touch(root / "Report-ANNUAL.pdf");
    touch(root / "annual" / "summary report.txt");
    touch(root / "Café menu.txt");
    touch(root / "cafe\xcc\x81 noir.txt");  // decomposed, as some file systems store it
    touch(root / "notes" / "deep" / "CAFE-bills.ods");
    touch(root / "notes" / "-i --version.txt");
    touch(root / ".annual report.txt");
    touch(root / ".cache" / "annual report.txt");
    fs::create_directory_symlink(outside.path(), root / "linked");
    touch(outside.path() / "annual report (outside).txt");
    fs::create_symlink(root / "gone.txt", root / "annual report dangling");
    touch(root / "annual report deleted.txt");
    touch(root / "elsewhere" / "annual report.txt");
    buildDatabase(root, database);
    markWrittenAfterAll(database);
    fs::remove(root / "annual report deleted.txt");
  }

  std::optional<std::vector<std::string>> lookUp(std::vector<std::string> tokens,
                                                 std::vector<std::string> scopes = {}) {
    if (scopes.empty()) scopes = {root.string()};
    return PlocateFilenameQuery::lookUp(database.string(), scopes, tokens, CancellationToken());
  }

  std::vector<std::string> at(std::initializer_list<const char*> relative) const {
    std::vector<std::string> out;
    for (const char* path : relative) out.push_back((root / path).string());
    return out;
  }

  testing::TempFolder folder;
  testing::TempFolder outside;
  testing::TempFolder databases;
  fs::path root = folder.path() / "home";
  fs::path database = databases.path() / "plocate.db";
  ManualScheduler scheduler;
};

TEST_F(PlocateFilenameQueryTest, FreshDatabaseAnswersWithTheSharedRules) {
  struct Case {
    std::vector<std::string> tokens;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"annual", "report"},
       at({"Report-ANNUAL.pdf", "elsewhere/annual report.txt"})},  // not hidden, linked away, dangling or deleted
      {{"cafe"}, at({"Café menu.txt", "cafe\xcc\x81 noir.txt", "notes/deep/CAFE-bills.ods"})},
      {{"CAFÉ", "bills"}, at({"notes/deep/CAFE-bills.ods"})},
      {{"fé", "noir"}, at({"cafe\xcc\x81 noir.txt"})},
      {{"-i"}, at({"notes/-i --version.txt"})},  // a pattern, never an option
      {{"--version"}, at({"notes/-i --version.txt"})},
      {{"(annual)"}, {}},
      {{"missing"}, {}},
  };
  for (const auto& [tokens, expected] : cases)
    EXPECT_THAT(lookUp(tokens), Optional(UnorderedElementsAreArray(expected))) << tokens.front();
  EXPECT_THAT(lookUp({"report"}, {(root / "elsewhere").string()}),
              Optional(UnorderedElementsAreArray(at({"elsewhere/annual report.txt"}))));
}

TEST_F(PlocateFilenameQueryTest, CapHoldsOverManyHits) {
  for (int i = 0; i < 150; ++i) touch(root / "many" / ("match-" + std::to_string(i)));
  buildDatabase(root, database);
  markWrittenAfterAll(database);
  auto hits = lookUp({"match"});
  ASSERT_TRUE(hits.has_value());
  EXPECT_EQ(hits->size(), filename_rules::candidateLimit);
}

TEST_F(PlocateFilenameQueryTest, DatabaseThatCannotAnswerForTheScopeLeavesItToTheWalk) {
  const auto now = std::chrono::system_clock::now();
  const std::vector<std::string> scopes{root.string()};
  EXPECT_TRUE(PlocateFilenameQuery::isFresh(database.string(), scopes, now));
  EXPECT_FALSE(PlocateFilenameQuery::isFresh(database.string(), scopes, now + 25h)) << "a day old";
  EXPECT_FALSE(PlocateFilenameQuery::isFresh((databases.path() / "none.db").string(), scopes, now));

  touch(root / ".history");
  touch(root / "notes" / ".draft.swp");
  markWrittenBefore(database, root / "notes" / ".draft.swp");
  EXPECT_TRUE(PlocateFilenameQuery::isFresh(database.string(), scopes, now)) << "only hidden entries changed";
  touch(root / "notes" / "annual report new.txt");  // saved in a folder directly in the scope
  markWrittenBefore(database, root / "notes" / "annual report new.txt");
  EXPECT_FALSE(PlocateFilenameQuery::isFresh(database.string(), scopes, now));
  touch(root / "annual report newer.txt");
  markWrittenBefore(database, root / "annual report newer.txt");
  EXPECT_EQ(lookUp({"annual", "report"}), std::nullopt) << "stale for the scope";
  markWrittenAfterAll(database);
  EXPECT_TRUE(lookUp({"annual", "report"}).has_value());

  // A database of another tree, one plocate cannot read, and a scope with nothing in the database.
  buildDatabase(outside.path(), databases.path() / "other.db");
  markWrittenAfterAll(databases.path() / "other.db");
  EXPECT_EQ(PlocateFilenameQuery::lookUp((databases.path() / "other.db").string(), scopes, {"annual"}, {}),
            std::nullopt);
  std::ofstream(databases.path() / "broken.db") << "not a database";
  markWrittenAfterAll(databases.path() / "broken.db");
  EXPECT_EQ(PlocateFilenameQuery::lookUp((databases.path() / "broken.db").string(), scopes, {"annual"}, {}),
            std::nullopt);
  fs::create_directories(root / "empty");
  markWrittenAfterAll(database);
  EXPECT_EQ(lookUp({"annual"}, {(root / "empty").string()}), std::nullopt);

  // The backend then walks: the new files are found.
  PlocateFilenameQuery query(scheduler, scopes, (databases.path() / "broken.db").string());
  std::optional<std::optional<std::vector<std::string>>> got;
  ASSERT_TRUE(query.start({"annual", "new"}, [&](auto locations) { got = std::move(locations); }));
  while (!got && scheduler.waitForPost(60s)) scheduler.runPosted();
  EXPECT_THAT(got, Optional(Optional(UnorderedElementsAreArray(
                       at({"annual report newer.txt", "notes/annual report new.txt"})))));
}

TEST_F(PlocateFilenameQueryTest, CancelledLookUpStopsAndNeverAnswers) {
  CancellationToken cancelled;
  cancelled.cancel();
  EXPECT_EQ(PlocateFilenameQuery::lookUp(database.string(), {root.string()}, {"annual"}, cancelled), std::nullopt);

  bool called = false;
  {
    PlocateFilenameQuery query(scheduler, {root.string()}, database.string());
    ASSERT_TRUE(query.start({"annual"}, [&](auto) { called = true; }));
    query.cancel();
  }
  scheduler.runPosted();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quorvel
