#include "app/command_line.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Mode = CommandLine::Mode;

CommandLine parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "quorvel");
  return CommandLine::parse(arguments);
}

TEST(CommandLineTest, AskTakesOneTextAndAnActionInAnyOrder) {
  struct Case {
    std::vector<std::string> arguments;
    AIQuickAction action;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {{"--ask", "What is it?"}, AIQuickAction::ask, "What is it?"},
      {{"--ask"}, AIQuickAction::ask, std::nullopt},
      {{"--ask", "--action", "summarize"}, AIQuickAction::summarize, std::nullopt},
      {{"--action", "translate", "--ask", "hola"}, AIQuickAction::translate, "hola"},
      {{"text first", "--ask", "--action", "polish"}, AIQuickAction::polish, "text first"},
      {{"--ask", "--action", "explain", "--", "--not-a-switch"}, AIQuickAction::explain, "--not-a-switch"},
  };
  for (const auto& c : cases) {
    const auto line = parse(c.arguments);
    SCOPED_TRACE(c.arguments.front());
    EXPECT_FALSE(line.error) << *line.error;
    EXPECT_EQ(line.mode, Mode::ask);
    EXPECT_EQ(line.askAction, c.action);
    EXPECT_EQ(line.askText, c.text);
  }
}

TEST(CommandLineTest, AutostartTakesOnOrOff) {
  EXPECT_TRUE(parse({"--autostart", "on"}).autostart);
  const auto off = parse({"--autostart", "off"});
  EXPECT_EQ(off.mode, Mode::autostart);
  EXPECT_FALSE(off.autostart);
  EXPECT_FALSE(off.error);
}

// The start-up switches go with a start, whichever way it comes about.
TEST(CommandLineTest, StartSwitchesAreReadWithAnyStartingMode) {
  const auto all = parse({"--ui-audit", "--narrow", "--settings"});
  EXPECT_EQ(all.mode, Mode::start);
  EXPECT_TRUE(all.uiAudit && all.narrow && all.settings);
  const auto toggle = parse({"--toggle", "--settings"});
  EXPECT_EQ(toggle.mode, Mode::toggle);
  EXPECT_TRUE(toggle.settings);
  EXPECT_FALSE(toggle.narrow || toggle.uiAudit);
  const auto selected = parse({"--selected-text", "--narrow"});
  EXPECT_EQ(selected.selectionWord, std::nullopt);
  EXPECT_TRUE(selected.narrow);
}

TEST(CommandLineTest, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--action", "explain"}, "--action is only used with --ask"},
      {{"--ask", "--action"}, "--action needs one of explain, summarize, polish, translate"},
      {{"--ask", "--action", "ask"}, "unknown action ask (use explain, summarize, polish or translate)"},
      {{"--ask", "one", "two"}, "unexpected argument two"},
      {{"hello"}, "unexpected argument hello"},
      {{"--ask", "--query", "x"}, "--query cannot be combined with the other action given"},
      {{"--autostart", "yes"}, "--autostart needs on or off"},
      {{"--autostart"}, "--autostart needs on or off"},
      {{"--toggle", "--autostart", "on"}, "--autostart cannot be combined with the other action given"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.arguments).error, c.error) << c.arguments.front();
  }
}

}  // namespace
}  // namespace quorvel
