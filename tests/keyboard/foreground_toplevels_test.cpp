#include "keyboard/foreground_toplevels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Two toplevels as the compositor tells them; their handles are any distinct addresses.
const int firstWindow = 0;
const int secondWindow = 0;
const ForegroundToplevels::Handle first = &firstWindow;
const ForegroundToplevels::Handle second = &secondWindow;

constexpr std::uint32_t maximized = 0, activated = 2, fullscreen = 3;

void states(ForegroundToplevels& toplevels, ForegroundToplevels::Handle toplevel, std::vector<std::uint32_t> values) {
  toplevels.states(toplevel, values.data(), values.size() * sizeof(std::uint32_t));
}

// A new toplevel: its app id and states, then done.
std::optional<std::string> announce(ForegroundToplevels& toplevels, ForegroundToplevels::Handle toplevel,
                                    const std::string& id, std::vector<std::uint32_t> values) {
  toplevels.appID(toplevel, id);
  states(toplevels, toplevel, std::move(values));
  return toplevels.done(toplevel);
}

TEST(ForegroundToplevels, TheActivatedToplevelIsInFrontFromItsDone) {
  ForegroundToplevels toplevels;
  EXPECT_EQ(announce(toplevels, first, "org.example.Editor", {maximized}), std::nullopt);
  EXPECT_EQ(toplevels.front(), std::nullopt);

  toplevels.appID(second, "foot");
  states(toplevels, second, {fullscreen, activated});
  // Nothing holds before the done that closes the batch.
  EXPECT_EQ(toplevels.front(), std::nullopt);
  EXPECT_EQ(toplevels.done(second), "foot");
  EXPECT_EQ(toplevels.front(), "foot");

  // The focus moves: the old one is deactivated first or after, either way the new one is in front.
  states(toplevels, first, {maximized, activated});
  EXPECT_EQ(toplevels.done(first), "org.example.Editor");
  states(toplevels, second, {});
  EXPECT_EQ(toplevels.done(second), std::nullopt);
  EXPECT_EQ(toplevels.front(), "org.example.Editor");
}

TEST(ForegroundToplevels, NoToplevelActivatedOrTheFrontClosedLeavesTheLastReport) {
  ForegroundToplevels toplevels;
  EXPECT_EQ(announce(toplevels, first, "foot", {activated}), "foot");
  // A layer surface (the launcher) takes the keyboard: nothing is activated, nothing is reported.
  states(toplevels, first, {});
  EXPECT_EQ(toplevels.done(first), std::nullopt);
  EXPECT_EQ(toplevels.front(), std::nullopt);
  // The same application back in front is no change.
  states(toplevels, first, {activated});
  EXPECT_EQ(toplevels.done(first), std::nullopt);
  EXPECT_EQ(toplevels.front(), "foot");

  toplevels.closed(first);
  EXPECT_EQ(toplevels.front(), std::nullopt);
  EXPECT_EQ(announce(toplevels, second, "org.example.Editor", {activated}), "org.example.Editor");
}

TEST(ForegroundToplevels, AnAppIDChangeOfTheFrontIsReportedAndAnEmptyOneIsNot) {
  ForegroundToplevels toplevels;
  EXPECT_EQ(announce(toplevels, first, "", {activated}), std::nullopt);
  toplevels.appID(first, "org.example.Late");
  EXPECT_EQ(toplevels.done(first), "org.example.Late");
}

TEST(ForegroundToplevels, AStateArrayCutMidValueReadsTheWholeValuesOnly) {
  ForegroundToplevels toplevels;
  toplevels.appID(first, "foot");
  const std::uint32_t values[] = {maximized, activated};
  toplevels.states(first, values, sizeof values - 1);
  EXPECT_EQ(toplevels.done(first), std::nullopt);
  toplevels.states(first, values, sizeof values);
  EXPECT_EQ(toplevels.done(first), "foot");
}

}  // namespace
}  // namespace quorvel
