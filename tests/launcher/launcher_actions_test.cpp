#include <gtest/gtest.h>

#include <set>

#include "support/manual_scheduler.h"
#include "launcher/launcher_actions.h"
#include "opening/launcher_actions_printing.h"
#include "scripted_opening.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using State = LauncherActions::State;
using Kind = State::Kind;
using testing::ScriptedOpening;

class LauncherActionsTest : public ::testing::Test {
 protected:
  LauncherActionsTest() {
    actions.changed = [this](const State& state) { published.push_back(state); };
  }

  ManualScheduler scheduler;
  std::shared_ptr<ScriptedOpening> backend = std::make_shared<ScriptedOpening>();
  std::set<std::string> missing;
  LauncherActions actions{scheduler, backend, [this](const std::string& path) { return !missing.contains(path); }};
  std::vector<State> published;
};

const LauncherResult::File report{"/home/user/Report 1.pdf"};
const LauncherResult::Web search{"https://www.google.com/search?q=quorvel"};

TEST_F(LauncherActionsTest, SuccessOpensAndStaysOpened) {
  EXPECT_TRUE(actions.open(report));
  EXPECT_EQ(actions.state(), State::opening());
  ASSERT_EQ(backend->opened, std::vector<std::string>{"file:///home/user/Report%201.pdf"});

  backend->completions[0](true);
  EXPECT_EQ(actions.state(), State::opened());
  EXPECT_EQ(actions.target(), LauncherResult::Destination(report));
  EXPECT_EQ(published, (std::vector<State>{State::opening(), State::opened()}));

  // The deadline went with the answer.
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  scheduler.advance(20s);
  EXPECT_EQ(actions.state(), State::opened());
  EXPECT_EQ(published.size(), 2u);
}

TEST_F(LauncherActionsTest, PlatformFailureKeepsTarget) {
  EXPECT_TRUE(actions.open(search));
  backend->completions[0](false);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::couldNotOpenMessage));
  EXPECT_EQ(actions.target(), LauncherResult::Destination(search));
  // A second answer to the same attempt changes nothing.
  backend->completions[0](true);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::couldNotOpenMessage));
  EXPECT_EQ(published.size(), 2u);
}

TEST_F(LauncherActionsTest, DeadlineEndsAttemptAndLateAnswerIsIgnored) {
  EXPECT_TRUE(actions.open(LauncherResult::Application{"/usr/share/applications/editor.desktop", ""}));
  scheduler.advance(9999ms);
  EXPECT_EQ(actions.state(), State::opening());
  scheduler.advance(1ms);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::didNotFinishMessage));

  scheduler.advance(2s);
  backend->completions[0](true);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::didNotFinishMessage));
  EXPECT_EQ(published.back(), State::failed(LauncherActions::didNotFinishMessage));
  EXPECT_EQ(published.size(), 2u);
}

TEST_F(LauncherActionsTest, OneAttemptAtATimeAndCancelStartsOver) {
  EXPECT_TRUE(actions.open(report));
  EXPECT_FALSE(actions.open(search));
  EXPECT_FALSE(actions.reveal(report));
  EXPECT_EQ(backend->opened.size(), 1u);
  EXPECT_TRUE(backend->revealed.empty());

  actions.cancel();
  EXPECT_EQ(actions.state(), State::idle());
  EXPECT_EQ(actions.target(), std::nullopt);
  EXPECT_EQ(published.size(), 1u);  // cancel tells nobody
  EXPECT_EQ(scheduler.pendingTimers(), 0u);

  EXPECT_TRUE(actions.open(search));
  backend->completions[0](true);  // the abandoned attempt
  EXPECT_EQ(actions.state(), State::opening());
  backend->completions[1](false);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::couldNotOpenMessage));

  // After an outcome a new attempt starts at once.
  EXPECT_TRUE(actions.open(report));
  EXPECT_EQ(actions.state(), State::opening());
  EXPECT_EQ(actions.target(), LauncherResult::Destination(report));
}

TEST_F(LauncherActionsTest, DeletedFileFailsWithoutAskingTheDesktop) {
  EXPECT_TRUE(actions.open(search));
  backend->completions[0](true);
  missing.insert(report.path);

  EXPECT_FALSE(actions.open(report));
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::noLongerExistsMessage));
  EXPECT_EQ(actions.target(), LauncherResult::Destination(report));
  EXPECT_EQ(published.back(), State::failed(LauncherActions::noLongerExistsMessage));
  EXPECT_EQ(backend->opened.size(), 1u);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);

  missing.insert("/usr/share/applications/gone.desktop");
  EXPECT_FALSE(actions.open(LauncherResult::Application{"/usr/share/applications/gone.desktop", ""}));
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::noLongerExistsMessage));
}

TEST_F(LauncherActionsTest, OnlyLocalFilesAndWebSearchHostsOpen) {
  using Destination = LauncherResult::Destination;
  struct Case {
    Destination destination;
    std::optional<std::string> location;  // what the desktop is asked to open; absent when refused
  } cases[] = {
      {LauncherResult::Web{"https://www.google.com/search?q=a"}, "https://www.google.com/search?q=a"},
      {LauncherResult::Web{"https://google.com/search?q=a"}, "https://google.com/search?q=a"},
      {LauncherResult::Web{"https://duckduckgo.com/?q=a"}, "https://duckduckgo.com/?q=a"},
      {LauncherResult::Web{"file://localhost/etc/hosts"}, "file://localhost/etc/hosts"},
      {LauncherResult::Application{"/opt/Tool.DESKTOP", ""}, "file:///opt/Tool.DESKTOP"},
      {LauncherResult::Web{"http://www.google.com/search?q=a"}, std::nullopt},
      {LauncherResult::Web{"https://example.com/?q=a"}, std::nullopt},
      {LauncherResult::Web{"https://www.google.com.example.com/"}, std::nullopt},
      {LauncherResult::Web{"https://www.google.com@example.com/"}, std::nullopt},
      {LauncherResult::Web{"https://example.com/www.google.com"}, std::nullopt},
      {LauncherResult::Web{"https:///search?q=a"}, std::nullopt},
      {LauncherResult::Web{"javascript:alert(1)"}, std::nullopt},
      {LauncherResult::Web{"www.google.com/search?q=a"}, std::nullopt},
      {LauncherResult::Web{"file://fileserver/share/report.pdf"}, std::nullopt},
      {LauncherResult::File{"relative/report.pdf"}, std::nullopt},
      {LauncherResult::Command{LauncherCommand::ID::chat, "hello"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((LauncherResult{"", "", "", c.destination}.stableID()));
    actions.cancel();
    backend->opened.clear();
    published.clear();
    EXPECT_EQ(actions.open(c.destination), c.location.has_value());
    if (c.location) {
      EXPECT_EQ(backend->opened, std::vector<std::string>{*c.location});
    } else {
      EXPECT_TRUE(backend->opened.empty());
      EXPECT_TRUE(published.empty());
      EXPECT_EQ(actions.state(), State::idle());
      EXPECT_EQ(actions.target(), std::nullopt);
    }
  }
}

TEST_F(LauncherActionsTest, RevealShowsExistingFilesOnly) {
  missing.insert("/home/user/gone.txt");
  EXPECT_FALSE(actions.reveal(search));
  EXPECT_FALSE(actions.reveal(LauncherResult::File{"/home/user/gone.txt"}));
  EXPECT_FALSE(actions.reveal(LauncherResult::Command{LauncherCommand::ID::settings, std::nullopt}));
  EXPECT_TRUE(published.empty());

  EXPECT_TRUE(actions.reveal(report));
  backend->completions[0](true);
  EXPECT_TRUE(actions.reveal(LauncherResult::Application{"/usr/share/applications/editor.desktop", ""}));
  EXPECT_EQ(backend->revealed, (std::vector<std::string>{"file:///home/user/Report%201.pdf",
                                                         "file:///usr/share/applications/editor.desktop"}));
  EXPECT_TRUE(backend->opened.empty());
  EXPECT_EQ(published, (std::vector<State>{State::opening(), State::opened(), State::opening()}));
}

// A reveal that neither the file manager nor the folder's handler could show is a failed open, with its
// message, and the deadline covers a reveal that never answers.
TEST_F(LauncherActionsTest, RevealFailuresEndInTheirMessages) {
  EXPECT_TRUE(actions.reveal(report));
  EXPECT_FALSE(actions.reveal(report));  // one attempt at a time
  backend->completions[0](false);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::couldNotOpenMessage));
  EXPECT_EQ(actions.target(), LauncherResult::Destination(report));

  EXPECT_TRUE(actions.reveal(report));
  scheduler.advance(LauncherActions::defaultTimeout);
  EXPECT_EQ(actions.state(), State::failed(LauncherActions::didNotFinishMessage));
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST(LauncherActions, AnswersAfterTheControllerIsGoneAreDropped) {
  ManualScheduler scheduler;
  auto backend = std::make_shared<ScriptedOpening>();
  auto actions = std::make_unique<LauncherActions>(scheduler, backend, [](const std::string&) { return true; });
  int calls = 0;
  actions->changed = [&](const State&) { ++calls; };
  EXPECT_TRUE(actions->open(search));
  actions.reset();
  backend->completions[0](true);
  scheduler.advance(20s);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorvel
