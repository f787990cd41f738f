#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>

#include "core/text.h"
#include "launcher/launcher_search.h"

namespace quorvel {
namespace {

// Titles built from pieces that fold, collate or count in awkward ways: accents and case that fold
// alike, a sharp s that folds to two letters, CJK, numbers ordered by value, empty and blank names.
std::vector<ApplicationEntry> generatedApplications() {
  const char* const pieces[] = {"Caf\xC3\xA9", "CAFE",     "cafe",     "\xC3\x89" "cran", "ecran", "Zo\xC3\xAB",
                                "zoe",         "Stra\xC3\x9F" "e", "STRASSE", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                "\xE6\x97\xA5\xE6\x9C\xAC", "file 2", "file 10", "File 1", "", " ", "e"};
  std::mt19937 random(7);
  auto pick = [&] { return std::string(pieces[random() % std::size(pieces)]); };
  std::vector<ApplicationEntry> apps;
  for (int i = 0; i < 400; ++i) {
    std::string name = pick();
    if (random() % 2) name += " " + pick();
    // Every seventh path repeats an earlier one: the first entry for a path is the one ranked.
    const int id = (i % 7 == 6) ? i - 3 : i;
    apps.push_back({"/usr/share/applications/app" + std::to_string(id) + ".desktop", name});
  }
  return apps;
}

// The ranking rule for applications written out plainly, folding and comparing on every call.
std::vector<std::string> expectedPaths(const std::string& query, const std::vector<ApplicationEntry>& apps) {
  const std::vector<std::string> tokens = text::words(text::folded(query));
  std::string joined;
  for (const auto& token : tokens) joined += (joined.empty() ? "" : " ") + token;
  struct Match {
    int score;
    const ApplicationEntry* app;
  };
  std::vector<Match> matches;
  std::unordered_set<std::string> seen;
  for (const auto& app : apps) {
    if (!seen.insert(app.path).second) continue;
    const std::string folded = text::folded(app.name);
    if (!std::all_of(tokens.begin(), tokens.end(), [&](const auto& t) { return folded.find(t) != std::string::npos; }))
      continue;
    matches.push_back({folded == joined ? 0 : folded.starts_with(joined) ? 1 : 2, &app});
  }
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.score != b.score) return a.score < b.score;
    if (int order = text::localizedStandardCompare(a.app->name, b.app->name)) return order < 0;
    return a.app->path < b.app->path;
  });
  std::vector<std::string> paths;
  for (const auto& match : matches) paths.push_back(match.app->path);
  return paths;
}

}  // namespace

TEST(ApplicationCatalogTest, RankingMatchesThePlainRuleOverGeneratedTitles) {
  const std::vector<ApplicationEntry> apps = generatedApplications();
  const ApplicationCatalog catalog(apps);
  const auto noFile = [](const std::string&) { return false; };
  for (const std::string query : {"e", "caf", "CAF\xC3\x89", "\xE6\x97\xA5\xE6\x9C\xAC", "file 1", "file", "zo",
                                  "\xC3\x9F", "strasse", "ecran  caf", "FILE 10", "nothing"}) {
    std::vector<std::string> shown;
    for (const auto& row : LauncherSearch::results(query, catalog, {}, std::nullopt, noFile)) {
      if (const auto* app = std::get_if<LauncherResult::Application>(&row.destination)) shown.push_back(app->path);
    }
    // Commands may take rows, never reorder applications: the rows shown are the plain rule's first ones.
    std::vector<std::string> expected = expectedPaths(query, apps);
    expected.resize(std::min(expected.size(), shown.size()));
    EXPECT_EQ(shown, expected) << query;
    EXPECT_EQ(shown.empty(), expectedPaths(query, apps).empty()) << query;
  }
}

TEST(ApplicationCatalogTest, TitleKeysOrderLikeTheLocalizedComparison) {
  const std::vector<ApplicationEntry> apps = generatedApplications();
  const ApplicationCatalog catalog(apps);
  const auto& entries = catalog.entries();
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    const auto& a = entries[i];
    const auto& b = entries[i + 1];
    const int byKey = a.titleKey.compare(b.titleKey);
    EXPECT_EQ(byKey < 0 ? -1 : byKey > 0 ? 1 : 0,
              text::localizedStandardCompare(a.application.name, b.application.name))
        << a.application.name << " | " << b.application.name;
    EXPECT_EQ(a.foldedName, text::folded(a.application.name));
  }
}

}  // namespace quorvel
