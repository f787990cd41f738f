#include <gtest/gtest.h>

#include <set>

#include "launcher/launcher_search.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using ID = LauncherCommand::ID;

ApplicationEntry app(const std::string& name) {
  return {"/usr/share/applications/" + name + ".desktop", name};
}

std::vector<std::string> titles(const std::vector<LauncherResult>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.title);
  return out;
}

class LauncherSearchTest : public ::testing::Test {
 protected:
  testing::ScopedEnv home{"HOME", "/home/ada"};
  std::set<std::string> existing{"/home/ada", "/home/ada/Documents", "/opt/Foo.desktop", "/opt/Bar.DESKTOP", "/"};
  LauncherSearch::ExistsTest exists = [this](const std::string& path) { return existing.count(path) > 0; };

  std::vector<LauncherResult> run(const std::string& query, const std::vector<ApplicationEntry>& apps = {},
                                  const std::vector<std::string>& files = {},
                                  std::optional<std::string> engine = std::nullopt) {
    return LauncherSearch::results(query, apps, files, engine, exists);
  }
};

}  // namespace

TEST_F(LauncherSearchTest, RanksByScoreThenGroupThenTitle) {
  const std::vector<ApplicationEntry> apps = {app("Calendar"), app("Calculator"), app("Mail"),
                                              app("Google Chrome"), app("Caf\xC3\xA9")};
  struct Case {
    std::string query;
    std::vector<std::string> files;
    std::vector<std::string> titles;
  } cases[] = {
      {"cal", {"/home/ada/calendar.ics"}, {"Calculator", "Calendar", "calendar.ics"}},
      {"polish", {}, {"Voice", "Polish text"}},  // keyword exact match beats a title prefix
      {"ai", {}, {"Settings", "Mail", "Explain text"}},  // apps before commands at equal score
      {"chrome google", {}, {"Google Chrome"}},
      {"Cafe", {}, {"Caf\xC3\xA9"}},
      {"CAL   cul", {}, {"Calculator"}},
      {"zzz", {}, {}},
      {"   \n", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(titles(run(c.query, apps, c.files)), c.titles) << c.query;

  auto rows = run("cal", apps);
  EXPECT_EQ(rows[0].detail, "Open application");
  EXPECT_EQ(rows[0].symbol, "app");
  EXPECT_EQ(rows[0].destination, LauncherResult::Destination(LauncherResult::Application{apps[1].path, apps[1].icon}));
}

TEST_F(LauncherSearchTest, TitleOrderIsNumericAndTiesBreakOnStableID) {
  const std::vector<ApplicationEntry> apps = {{"/b/Tool.desktop", "Tool 10"}, {"/a/Tool.desktop", "Tool 2"},
                                              {"/b/Same.desktop", "Same"}, {"/a/Same.desktop", "Same"}};
  EXPECT_EQ(titles(run("tool", apps)), (std::vector<std::string>{"Tool 2", "Tool 10"}));
  auto same = run("same", apps);
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[0].stableID(), "app:/a/Same.desktop");
}

TEST_F(LauncherSearchTest, DuplicatesAndApplicationFilesAreDropped) {
  auto rows = run("notes", {app("Notes"), app("Notes")},
                  {"/home/ada/notes.txt", "/home/ada/notes.txt", "/home/ada/notes.desktop", "/home/ada/x/Notes.DESKTOP"});
  EXPECT_EQ(titles(rows), (std::vector<std::string>{"Notes", "notes.txt"}));
  EXPECT_EQ(rows[1].detail, "~");
}

TEST_F(LauncherSearchTest, CommandPrefixesCarryTheWholeDraft) {
  auto rows = run("explain this paragraph", {app("Explainer")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "Explain text");
  EXPECT_EQ(rows[0].detail, "Review before sending: this paragraph");
  EXPECT_EQ(rows[0].destination, LauncherResult::Destination(LauncherResult::Command{ID::explain, "this paragraph"}));

  rows = run("  Ask   Why is the sky blue ");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].destination, LauncherResult::Destination(LauncherResult::Command{ID::chat, "Why is the sky blue"}));
  EXPECT_EQ(rows[0].detail, "Edit your message before sending: Why is the sky blue");

  std::string longDraft(250, 'x');
  rows = run("translate " + longDraft);
  EXPECT_EQ(rows[0].detail, "Edit this text before sending: " + std::string(100, 'x'));
  EXPECT_EQ(std::get<LauncherResult::Command>(rows[0].destination).draft, longDraft);
}

TEST_F(LauncherSearchTest, EnginePrefixesAndTheWebRow) {
  auto rows = run("g weather");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].title, "Search Google");
  EXPECT_EQ(rows[0].detail, "weather");
  EXPECT_EQ(rows[0].stableID(), "web:https://www.google.com/search?q=weather");
  EXPECT_EQ(run("DDG  c++ & more")[0].stableID(), "web:https://duckduckgo.com/?q=c%2B%2B%20%26%20more");

  // "g" alone is an ordinary token.
  EXPECT_EQ(titles(run("g", {app("Gimp")})),
            (std::vector<std::string>{"Gimp", "Device settings", "Polish text", "Settings", "Translate text"}));

  std::vector<ApplicationEntry> many;
  for (int i = 0; i < 14; ++i) many.push_back(app("Editor " + std::to_string(i)));
  rows = run("editor", many, {}, "DuckDuckGo");
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[8].title, "Editor 8");
  EXPECT_EQ(rows[9].title, "Search DuckDuckGo");
  EXPECT_EQ(rows[9].detail, "editor");

  EXPECT_EQ(titles(run("qqq", {}, {}, "Google")), (std::vector<std::string>{"Search Google"}));
  EXPECT_TRUE(run("qqq", {}, {}, "google").empty());
}

TEST_F(LauncherSearchTest, TypedPaths) {
  struct Case {
    std::string query;
    std::string title;
    std::string detail;
    std::string symbol;
    std::string stableID;
  } cases[] = {
      {"~", "ada", "/home", "doc", "file:/home/ada"},
      {"~/Documents", "Documents", "~", "doc", "file:/home/ada/Documents"},
      {"~/Documents/../Documents/.", "Documents", "~", "doc", "file:/home/ada/Documents"},
      {"/opt/Foo.desktop", "Foo.desktop", "/opt", "app", "app:/opt/Foo.desktop"},
      {"/opt/Bar.DESKTOP", "Bar.DESKTOP", "/opt", "app", "app:/opt/Bar.DESKTOP"},
      {"/", "/", "/", "doc", "file:/"},
  };
  for (const auto& c : cases) {
    auto rows = run(c.query, {app("Documents")});
    ASSERT_EQ(rows.size(), 1u) << c.query;
    EXPECT_EQ(rows[0].title, c.title) << c.query;
    EXPECT_EQ(rows[0].detail, c.detail) << c.query;
    EXPECT_EQ(rows[0].symbol, c.symbol) << c.query;
    EXPECT_EQ(rows[0].stableID(), c.stableID) << c.query;
  }
  EXPECT_TRUE(run("/does/not/exist", {app("exist")}, {}, "Google").empty());
}

TEST_F(LauncherSearchTest, PathAndAddressBuilding) {
  EXPECT_EQ(LauncherSearch::pathURL(" ~/a/./b/.. "), "/home/ada/a");
  EXPECT_FALSE(LauncherSearch::pathURL("~ada"));
  EXPECT_FALSE(LauncherSearch::pathURL("relative/path"));
  EXPECT_FALSE(LauncherSearch::pathURL(std::string("/a\0b", 4)));
  EXPECT_FALSE(LauncherSearch::pathURL("/a\nb"));

  EXPECT_EQ(LauncherSearch::webURL("Google", "hello world"), "https://www.google.com/search?q=hello%20world");
  EXPECT_EQ(LauncherSearch::webURL("DuckDuckGo", " caf\xC3\xA9 "), "https://duckduckgo.com/?q=%20caf%C3%A9%20");
  EXPECT_FALSE(LauncherSearch::webURL("Google", "  "));
  EXPECT_FALSE(LauncherSearch::webURL("Bing", "x"));

  EXPECT_EQ(LauncherSearch::displayPath("/home/ada"), "~");
  EXPECT_EQ(LauncherSearch::displayPath("/home/ada/x/y"), "~/x/y");
  EXPECT_EQ(LauncherSearch::displayPath("/home/adam"), "/home/adam");
}

}  // namespace quorvel
