#include "core/file_watch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/files.h"
#include "support/main_loop.h"
#include "support/temp_folder.h"

namespace quorvel {

TEST(FileWatchTest, HearsAFileCreatedReplacedAndWrittenInPlace) {
  testing::TempFolder folder;
  const std::string file = folder / "ai-settings.json";
  int heard = 0;
  FileWatch watch(file, [&] { ++heard; });

  const auto hearsAfter = [&](const std::function<void()>& change) {
    heard = 0;
    change();
    return testing::runMainLoopUntil([&] { return heard > 0; });
  };
  EXPECT_TRUE(hearsAfter([&] { ASSERT_FALSE(files::writeAtomically(file, "{}")); })) << "created by a rename";
  EXPECT_TRUE(hearsAfter([&] { ASSERT_FALSE(files::writeAtomically(file, R"({"a":1})")); })) << "replaced";
  EXPECT_TRUE(hearsAfter([&] { std::ofstream(file, std::ios::trunc) << R"({"a":2})"; })) << "written in place";
}

}  // namespace quorvel
