#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/application_library.h"
#include "app/application_scan_cache_file.h"
#include "core/files.h"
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
  bool settlesOn(const std::vector<std::string>& expected) { return settlesOn(library, expected); }
  bool settlesOn(const ApplicationLibrary& watched, const std::vector<std::string>& expected) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (names(watched.catalog()) != expected) {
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
  testing::ScopedEnv cacheHome{"XDG_CACHE_HOME", (root / "cache").c_str()};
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

TEST_F(ApplicationLibraryTest, StartsFromTheLastRunsCacheFileAndParsesOnlyWhatChanged) {
  library.refresh();
  ASSERT_TRUE(settlesOn({"Editor", "Mail"}));
  const std::string file = applicationScanCacheFile();
  const auto languages = processLanguages();
  auto written = decodeApplicationScanCache(files::read(file).bytes, languages);
  ASSERT_TRUE(written);
  ASSERT_EQ(written->entries.size(), 2u);

  // The cached record of an unchanged file is believed; an edited file is read again.
  written->entries.at(user + "/editor.desktop").entry->name = "Editor (as cached)";
  ASSERT_FALSE(files::writeAtomically(file, encodeApplicationScanCache(*written, languages)));
  writeEntry(system + "/mail.desktop", "Mail Two");
  ApplicationLibrary next{scheduler};
  next.refresh();
  ASSERT_TRUE(settlesOn(next, {"Editor (as cached)", "Mail Two"}));
  const auto rewritten = decodeApplicationScanCache(files::read(file).bytes, languages);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->entries.at(system + "/mail.desktop").entry->name, "Mail Two");
}

TEST_F(ApplicationLibraryTest, ADamagedCacheFileIsIgnoredAndWrittenAgain) {
  const std::string file = applicationScanCacheFile();
  ASSERT_FALSE(files::writeAtomically(file, R"({"version": 2, "files": [[)"));
  library.refresh();
  ASSERT_TRUE(settlesOn({"Editor", "Mail"}));
  const auto rewritten = decodeApplicationScanCache(files::read(file).bytes, processLanguages());
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->entries.size(), 2u);
}

TEST(ApplicationScanCacheFile, RoundTripsEveryFieldAndRefusesWhatItDidNotWrite) {
  ApplicationScanCache cache;
  DesktopEntry full;
  full.name = "Tab\tand \"quotes\"";
  full.hidden = true;
  full.noDisplay = true;
  full.onlyShowIn = std::vector<std::string>{};
  full.notShowIn = {"GNOME", "KDE"};
  full.tryExec = "/usr/bin/tool";
  full.program = "tool";
  full.icon = "/opt/tool/Tool Icon.png";
  cache.entries["/a/full.desktop"] = {FileStamp{~0ull, 12, -5, 1'700'000'000'123'456'789}, full};
  cache.entries["/a/plain.desktop"] = {FileStamp{7, 0, 0, 0}, DesktopEntry{}};
  cache.entries["/a/link.desktop"] = {FileStamp{8, 1, 2, 3}, std::nullopt};
  const std::vector<std::string> languages{"de_DE", "de", "C"};
  const auto decoded = decodeApplicationScanCache(encodeApplicationScanCache(cache, languages), languages);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->entries, cache.entries);

  const std::string file = R"("/a.desktop", 1, 2, 3, 4)";
  for (const std::string& text : std::vector<std::string>{
           "",
           "not json",
           R"({"version": 1, "languages": ["de_DE", "de", "C"], "files": []})",  // without the icons
           R"({"version": 2, "languages": ["en"], "files": []})",  // names chosen for other languages
           R"({"version": 2, "languages": ["de_DE", "de", "C"]})",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [[)" + file + "], [" + file + "]]}",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [["/a.desktop", -1, 2, 3, 4]]})",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [["/a.desktop", 1, 2.5, 3, 4]]})",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [[)" + file + R"(, {"name": 5}]]})",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [[)" + file + R"(, {"notShowIn": [1]}]]})",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [[)" + file + R"(, {"icon": ["x"]}]]})",
           R"({"version": 2, "languages": ["de_DE", "de", "C"], "files": [[)" + file + R"(, {}, 0]]})",
       })
    EXPECT_FALSE(decodeApplicationScanCache(text, languages)) << text;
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
  EXPECT_TRUE(cache.changed);

  // Nothing changed: nothing to write back.
  scanApplications({folder}, &cache);
  EXPECT_FALSE(cache.changed);
  std::filesystem::remove(folder + "/a.desktop");
  scanApplications({folder}, &cache);
  EXPECT_TRUE(cache.changed);
}

}  // namespace quorvel
