#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/application_library.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

void writeEntry(const std::string& path, const std::string& name) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n";
}

std::vector<std::string> names(const ApplicationCatalog& catalog) {
  std::vector<std::string> out;
  for (const auto& entry : catalog.entries()) out.push_back(entry.application.name);
  return out;
}

class ApplicationLibraryTest : public ::testing::Test {
 protected:
  ApplicationLibraryTest() {
    writeEntry(user + "/editor.desktop", "Editor");
    writeEntry(system + "/mail.desktop", "Mail");
    library.changed = [this] { ++changes; };
  }

  // Runs what the background scans post until the catalog shows `expected`, within a bounded wait.
  bool settlesOn(const std::vector<std::string>& expected) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (names(library.catalog()) != expected) {
      if (std::chrono::steady_clock::now() > deadline || !scheduler.waitForPost(5000ms)) return false;
      scheduler.runPosted();
    }
    return true;
  }

  testing::TempFolder root;
  const std::string user = root / "data/applications";
  const std::string system = root / "system/applications";
  testing::ScopedEnv dataHome{"XDG_DATA_HOME", (root / "data").c_str()};
  testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", (root / "system").c_str()};
  ManualScheduler scheduler;
  ApplicationLibrary library{scheduler};
  int changes = 0;
};

}  // namespace

TEST_F(ApplicationLibraryTest, ScansInTheBackgroundAndFollowsEntriesAddedAndRemoved) {
  // Nothing is read on the caller's thread: the first look finds an empty catalog and starts the scan.
  EXPECT_TRUE(library.current().empty());
  ASSERT_TRUE(settlesOn({"Editor", "Mail"}));
  EXPECT_EQ(changes, 1);

  writeEntry(user + "/notes.desktop", "Notes");
  library.current();
  ASSERT_TRUE(settlesOn({"Editor", "Mail", "Notes"}));

  std::filesystem::remove(system + "/mail.desktop");
  library.current();
  ASSERT_TRUE(settlesOn({"Editor", "Notes"}));

  // An applications folder that appears later is watched too.
  std::filesystem::remove_all(root / "data");
  library.current();
  ASSERT_TRUE(settlesOn({}));
  writeEntry(user + "/late.desktop", "Late");
  library.current();
  ASSERT_TRUE(settlesOn({"Late"}));
  EXPECT_EQ(changes, 5);
}

TEST_F(ApplicationLibraryTest, AChangeDuringAScanIsScannedAfterIt) {
  library.refresh();
  writeEntry(user + "/notes.desktop", "Notes");  // may or may not be listed by the scan under way
  library.refresh();
  EXPECT_TRUE(settlesOn({"Editor", "Mail", "Notes"}));
}

TEST(ApplicationScanCacheTest, RereadsChangedFilesAndForgetsRemovedOnes) {
  testing::TempFolder root;
  const std::string folder = root / "applications";
  writeEntry(folder + "/a.desktop", "Alpha");
  writeEntry(folder + "/b.desktop", "Beta");
  ApplicationScanCache cache;
  ASSERT_EQ(scanApplications({folder}, &cache).size(), 2u);
  EXPECT_EQ(cache.entries.size(), 2u);

  writeEntry(folder + "/a.desktop", "Alpha Two");  // edited in place: same inode, new stamp
  std::filesystem::remove(folder + "/b.desktop");
  const auto apps = scanApplications({folder}, &cache);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0].name, "Alpha Two");
  EXPECT_EQ(cache.entries.size(), 1u);
}

}  // namespace quorvel
