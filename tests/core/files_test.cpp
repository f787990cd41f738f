#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/files.h"
#include "failing_fsync.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"

namespace quorvel {

TEST(Files, WritesAtomicallyCreatingFoldersAndReplacing) {
  testing::TempFolder dir;
  const std::string target = dir / "a/b/settings.json";
  EXPECT_EQ(files::read(target).status, files::ReadStatus::missing);
  ASSERT_FALSE(files::writeAtomically(target, "first"));
  ASSERT_FALSE(files::writeAtomically(target, "second"));
  auto result = files::read(target);
  EXPECT_EQ(result.status, files::ReadStatus::ok);
  EXPECT_EQ(result.bytes, "second");
  // Only the target remains: no temporary files are left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a/b"), {}), 1);
}

TEST(Files, FailedWriteLeavesTheOldFileAndNoTemporary) {
  testing::TempFolder dir;
  const std::string target = dir / "keep.json";
  ASSERT_FALSE(files::writeAtomically(target, "old"));
  {
    testing::FileSizeLimit limit(4);
    EXPECT_TRUE(files::writeAtomically(target, "a longer new content"));
  }
  EXPECT_EQ(files::read(target).bytes, "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, FailedRenameLeavesTheOldTargetAndNoTemporary) {
  testing::TempFolder dir;
  const std::string target = dir / "folder-in-the-way";
  std::filesystem::create_directories(target + "/child");
  EXPECT_TRUE(files::writeAtomically(target, "bytes"));
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, FailedFsyncClosesTheTemporaryAndKeepsTheOldFile) {
  testing::TempFolder dir;
  const std::string target = dir / "keep.json";
  ASSERT_FALSE(files::writeAtomically(target, "old"));
  const auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
  const auto before = openFiles();
  {
    testing::FailingFsync failing;
    EXPECT_TRUE(files::writeAtomically(target, "new"));
  }
  EXPECT_EQ(openFiles(), before);
  EXPECT_EQ(files::read(target).bytes, "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, TheFolderIsSyncedAfterTheRenameSoTheNewNameSurvivesAPowerLoss) {
  testing::TempFolder dir;
  const int before = testing::foldersSynced();
  ASSERT_FALSE(files::writeAtomically(dir / "settings.json", "new"));
  EXPECT_EQ(testing::foldersSynced(), before + 1);
}

TEST(Files, ReadsOnlyRegularFilesWithinTheLimit) {
  testing::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // opening it blocking would hang here
  ASSERT_FALSE(files::writeAtomically(dir / "ten", "0123456789"));
  struct Case {
    std::string path;
    std::size_t limit;
    files::ReadStatus status;
  } cases[] = {
      {dir / "fifo", 100, files::ReadStatus::failed},
      {dir.path().string(), 100, files::ReadStatus::failed},
      {"/dev/zero", 100, files::ReadStatus::failed},
      {dir / "ten", 9, files::ReadStatus::tooLarge},
      {dir / "ten", 10, files::ReadStatus::ok},
      {dir / "absent", 10, files::ReadStatus::missing},
      {dir / "ten/below-a-file", 10, files::ReadStatus::missing},
  };
  for (const auto& c : cases) EXPECT_EQ(files::read(c.path, c.limit).status, c.status) << c.path << " " << c.limit;
}

TEST(Files, StaleTemporariesOfOurNamingAreRemovedOnWriteAndOnRequest) {
  testing::TempFolder dir;
  const std::string target = dir / "prefs.json";
  auto make = [&](const std::string& name, bool old) {
    std::ofstream(dir / name) << "left by an interrupted write";
    if (old) {
      std::filesystem::last_write_time(dir / name,
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
  };
  make("prefs.json.a1B2c3", true);
  make("prefs.json.Zz9Yy8", false);  // young: maybe another process's write under way
  make("prefs.json.bak", true);      // not our naming
  make("prefs.json.a1-2c3", true);
  make("other.json.a1B2c3", true);
  ASSERT_FALSE(files::writeAtomically(target, "new"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.a1B2c3"));
  for (const char* kept : {"prefs.json.Zz9Yy8", "prefs.json.bak", "prefs.json.a1-2c3", "other.json.a1B2c3"})
    EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
  EXPECT_EQ(files::read(target).bytes, "new");

  make("prefs.json.q1W2e3", true);
  files::removeStaleTemporaries(target);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.q1W2e3"));
}

}  // namespace quorvel
