#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "launcher/filename_query_rules.h"
#include "launcher/filename_query_tracker.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;

TEST(TrackerFilenameQueryStatement, UserTextTravelsOnlyAsBoundValues) {
  const std::string hostile = "x\")) } DELETE WHERE { ?s ?p ?o } #";
  auto statement = TrackerFilenameQuery::statement({"Annual", hostile}, {"/home/ana/Mes données", "/srv/"});
  EXPECT_THAT(statement.sparql, Not(HasSubstr("DELETE")));
  EXPECT_THAT(statement.sparql, Not(HasSubstr("Annual")));
  EXPECT_THAT(statement.sparql, Not(HasSubstr("données")));
  EXPECT_THAT(statement.sparql, HasSubstr("LIMIT 100"));
  EXPECT_THAT(statement.bindings,
              ElementsAre(Pair("scope0", "file:///home/ana/Mes%20donn%C3%A9es/"), Pair("scope1", "file:///srv/"),
                          Pair("token0", "Annual"), Pair("token1", hostile)));
  // One scope test and one containment test per bound value.
  for (const auto& [name, value] : statement.bindings) EXPECT_THAT(statement.sparql, HasSubstr("~" + name + ")"));
}

TEST(FilenameRules, HiddenComponentsAndFoldedMatching) {
  EXPECT_TRUE(filename_rules::hasHiddenComponent("/home/ana/.cache/report.txt"));
  EXPECT_TRUE(filename_rules::hasHiddenComponent("/home/ana/.report"));
  EXPECT_FALSE(filename_rules::hasHiddenComponent("/home/ana/annual.report.txt"));

  const auto tokens = filename_rules::foldedTokens({"STRASSE", "Café"});
  EXPECT_TRUE(filename_rules::nameMatches("cafe an der Straße.txt", tokens));
  EXPECT_TRUE(filename_rules::nameMatches("CAFÉ-strasse", tokens));
  EXPECT_FALSE(filename_rules::nameMatches("cafe", tokens));
  EXPECT_FALSE(filename_rules::nameMatches("strasse", filename_rules::foldedTokens({"日本"})));
}

}  // namespace
}  // namespace quorvel
