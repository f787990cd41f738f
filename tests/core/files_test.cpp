#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace quorvel
