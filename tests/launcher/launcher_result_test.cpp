#include <gtest/gtest.h>

#include "launcher/launcher_result.h"

namespace quorvel {

using ID = LauncherCommand::ID;

TEST(LauncherResult, StableIDAndKindByDestination) {
  struct Case {
    LauncherResult::Destination destination;
    std::string stableID;
    std::string kind;
  } cases[] = {
      {LauncherResult::Command{ID::settings, std::nullopt}, "command:settings:", "Action"},
      {LauncherResult::Command{ID::settings, ""}, "command:settings:", "Action"},
      {LauncherResult::Command{ID::chat, "hello world"}, "command:chat:hello world", "Action"},
      {LauncherResult::Application{"/usr/share/applications/x.desktop", ""}, "app:/usr/share/applications/x.desktop",
       "Application"},
      {LauncherResult::File{"/usr/share/applications/x.desktop"}, "file:/usr/share/applications/x.desktop", "File"},
      {LauncherResult::Web{"https://duckduckgo.com/?q=a"}, "web:https://duckduckgo.com/?q=a", "Web"},
  };
  for (const auto& c : cases) {
    LauncherResult row{"t", "d", "s", c.destination};
    EXPECT_EQ(row.stableID(), c.stableID);
    EXPECT_EQ(row.kind(), c.kind);
  }
}

TEST(LauncherResult, DestinationEquality) {
  using Destination = LauncherResult::Destination;
  EXPECT_NE(Destination(LauncherResult::Command{ID::explain, "a"}),
            Destination(LauncherResult::Command{ID::explain, std::nullopt}));
  EXPECT_EQ(Destination(LauncherResult::Command{ID::explain, std::nullopt}),
            Destination(LauncherResult::Command{ID::explain, std::nullopt}));
  EXPECT_NE(Destination(LauncherResult::Application{"/a", ""}), Destination(LauncherResult::File{"/a"}));
}

TEST(LauncherCommand, TableOrderAndRawValues) {
  const auto& all = LauncherCommand::all();
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0].title, "Clipboard");
  EXPECT_EQ(all[8].id, ID::devices);
  for (const auto& command : all) {
    EXPECT_EQ(LauncherCommand::idFromRawValue(LauncherCommand::rawValue(command.id)), command.id);
    EXPECT_EQ(LauncherCommand::withID(command.id), command);
  }
  EXPECT_FALSE(LauncherCommand::idFromRawValue("Chat"));
  EXPECT_FALSE(LauncherCommand::idFromRawValue(""));
}

}  // namespace quorvel
