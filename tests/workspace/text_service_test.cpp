#include "workspace/text_service.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

using Outcome = std::variant<SelectedTextDestination, std::string_view>;

struct Case {
  const char* name;
  std::optional<std::string> text;
  std::optional<std::string> word;
  Outcome expected;
};

TEST(TextService, ChoosesThePageOrRefusesTheText) {
  const std::string limit(selectedTextLimit, 'a');
  // "e" + combining acute: one user-perceived character in three bytes.
  std::string accented;
  for (std::size_t i = 0; i < selectedTextLimit; ++i) accented += "e\u0301";
  const Case cases[] = {
      {"explain keeps the untrimmed draft", " x \n", "explain",
       SelectedTextDestination{WorkspaceRoute::assistant, " x \n", "explain"}},
      {"ask", "x", "ask", SelectedTextDestination{WorkspaceRoute::assistant, "x", "ask"}},
      {"polish", "x", "polish", SelectedTextDestination{WorkspaceRoute::assistant, "x", "polish"}},
      {"another word", "x", "translate", SelectedTextDestination{WorkspaceRoute::clipboard, "x", std::nullopt}},
      {"a word in other case", "x", "Explain", SelectedTextDestination{WorkspaceRoute::clipboard, "x", std::nullopt}},
      {"no word", "x", std::nullopt, SelectedTextDestination{WorkspaceRoute::clipboard, "x", std::nullopt}},
      {"exactly the limit", limit, "summarize", SelectedTextDestination{WorkspaceRoute::assistant, limit, "summarize"}},
      {"the limit in clusters", accented, std::nullopt,
       SelectedTextDestination{WorkspaceRoute::clipboard, accented, std::nullopt}},
      {"one over the limit", limit + "a", "explain", selectedTextError},
      {"only white space", " \n\t\u00a0", "explain", selectedTextError},
      {"empty", "", std::nullopt, selectedTextError},
      {"no text", std::nullopt, "explain", selectedTextError},
  };
  for (const auto& c : cases) EXPECT_EQ(selectedTextDestination(c.text, c.word), c.expected) << c.name;
}

}  // namespace
}  // namespace quorvel
