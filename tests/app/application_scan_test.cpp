#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/application_scan.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

void writeEntry(const std::string& path, const std::string& name, const std::string& extra = "") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n" << extra;
}

}  // namespace

TEST(ApplicationScan, FiltersAndSortsStablyWithTheUsersCopiesFirst) {
  testing::TempFolder root;
  const std::string user = root / "user/applications";
  const std::string system = root / "system/applications";
  writeEntry(system + "/notes.desktop", "Notes (system)");
  writeEntry(user + "/notes.desktop", "Notes (user)");
  writeEntry(system + "/deleted.desktop", "Deleted");
  writeEntry(user + "/deleted.desktop", "Deleted", "Hidden=true\n");  // the user deleted it
  writeEntry(system + "/muted.desktop", "Muted");
  writeEntry(user + "/muted.desktop", "Muted", "NoDisplay=true\n");  // the user took it off the menu
  writeEntry(system + "/notes2.desktop", "Notes");                     // same name, another id: kept
  writeEntry(user + "/gamma.desktop", "Gamma", "Icon=gamma-icon\n");
  writeEntry(system + "/Alpha.desktop", "Alpha");
  writeEntry(user + "/beta.desktop", "Beta");
  writeEntry(user + "/Tool.DESKTOP", "Tool");                           // extension is case-sensitive
  writeEntry(user + "/hidden.desktop", "Hidden", "NoDisplay=true\n");  // not shown by the desktop
  writeEntry(user + "/sub/nested.desktop", "Nested");                   // folders are not descended
  std::ofstream(user + "/readme.txt") << "x";

  auto apps = scanApplications({user, root / "missing", system});
  std::vector<std::string> names;
  for (const auto& app : apps) names.push_back(app.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Notes (user)", "Notes"}));
  EXPECT_EQ(apps[0].path, system + "/Alpha.desktop");
  EXPECT_EQ(apps[0].icon, "");
  EXPECT_EQ(apps[2].icon, "gamma-icon");  // carried for the row, which reads no file again
}

TEST(ApplicationScan, FoldersFollowTheDataDirectories) {
  testing::ScopedEnv dataHome{"XDG_DATA_HOME", "/d/home"};
  testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", "/x/share/:relative::/y"};
  EXPECT_EQ(applicationFolders(),
            (std::vector<std::string>{"/d/home/applications", "/x/share/applications", "/y/applications"}));
}

}  // namespace quorvel
