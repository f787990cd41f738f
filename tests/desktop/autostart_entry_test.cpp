#include "desktop/autostart_entry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// The Exec line names the program as one argument whatever its path holds: quoted, the reserved
// characters escaped for the argument and again for the string value, '%' kept from being a field code.
TEST(AutostartEntryTest, ExecQuotesTheProgramPath) {
  struct Case {
    std::string path;
    std::string exec;
  };
  const Case cases[] = {
      {"/usr/lib/quorvel/bin/quorvel", R"(Exec="/usr/lib/quorvel/bin/quorvel")"},
      {"/opt/My Apps/quorvel", R"(Exec="/opt/My Apps/quorvel")"},
      {"/home/a\"b/$x`y`/100%/c\\d/quorvel", R"(Exec="/home/a\\"b/\\$x\\`y\\`/100%%/c\\\\d/quorvel")"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(autostartEntryText(c.path).find("\n" + c.exec + "\n"), std::string::npos)
        << autostartEntryText(c.path);
  }
}

TEST(AutostartEntryTest, OnWritesTheEntryAndOffRemovesIt) {
  testing::TempFolder folder;
  testing::ScopedEnv config("XDG_CONFIG_HOME", folder.path().c_str());
  const std::string file = folder / "autostart/app.quorvel.Quorvel.desktop";
  ASSERT_EQ(autostartEntryFile(), file);

  EXPECT_EQ(setStartAtLogin(true, "/usr/bin/quorvel"), std::nullopt);
  EXPECT_EQ(files::read(file).bytes, autostartEntryText("/usr/bin/quorvel"));
  EXPECT_TRUE(startsAtLogin());
  EXPECT_EQ(setStartAtLogin(true, "/usr/bin/quorvel"), std::nullopt);
  EXPECT_EQ(setStartAtLogin(false, "/usr/bin/quorvel"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(startsAtLogin());
  // Turning off what is already off is no failure.
  EXPECT_EQ(setStartAtLogin(false, "/usr/bin/quorvel"), std::nullopt);
}

TEST(AutostartEntryTest, AFailedWriteIsReported) {
  testing::TempFolder folder;
  files::writeAtomically(folder / "autostart", "a file where the folder belongs");
  testing::ScopedEnv config("XDG_CONFIG_HOME", folder.path().c_str());
  EXPECT_TRUE(setStartAtLogin(true, "/usr/bin/quorvel"));
}

}  // namespace
}  // namespace quorvel
