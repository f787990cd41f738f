#include <gtest/gtest.h>

#include <chrono>

#include "support/manual_scheduler.h"
#include "dictation_fixture.h"
#include "launcher/launcher_panel_controller.h"
#include "launcher/launcher_panel_dictation_voice.h"
#include "launcher_panel_fakes.h"
#include "voice_fakes.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Key = LauncherKeyPress::Key;
using Tint = LauncherDictationButton::Tint;

// The panel over the real dictation controller, with a fake microphone and a stand-in recogniser.
class LauncherPanelDictationTest : public ::testing::Test {
 protected:
  LauncherPanelDictationTest() {
    controller.showLauncher();
  }

  void speak() {
    std::vector<float> buffer(24000, 0.0f);
    for (std::size_t i = 0; i < 2000; ++i) buffer[i] = (i % 2 ? 0.2f : -0.2f);
    microphone->push(buffer);
  }

  testing::DictationFixture fixture;
  ManualScheduler scheduler;
  std::shared_ptr<testing::MicrophoneFeed> microphone = std::make_shared<testing::MicrophoneFeed>();
  LauncherPanelVoiceDictation dictation{std::make_shared<LauncherDictation>(
      scheduler, std::make_shared<testing::FakePermissions>(), testing::fakeMicrophone(microphone),
      fixture.folders())};
  testing::ScriptedQueries queries;
  FilenameSearch filenameSearch{scheduler, queries.factory()};
  LauncherActions actions{scheduler, std::make_shared<testing::ScriptedOpening>(),
                          [](const std::string&) { return true; }};
  ApplicationCatalog applications{{{"/apps/hello.desktop", "Hello There"}}};
  testing::RecordingView view;
  LauncherPanelController controller{view,
                                     filenameSearch,
                                     actions,
                                     &dictation,
                                     [this]() -> const ApplicationCatalog& { return applications; },
                                     [] { return std::nullopt; },
                                     {},
                                     {}};
};

TEST_F(LauncherPanelDictationTest, TheMicrophoneFollowsRecordingAndEscapeEndsItBeforeClosing) {
  EXPECT_EQ(view.buttons.back(), (LauncherDictationButton{"mic", "Dictate search offline", Tint::secondary}));
  controller.toggleDictation();
  ASSERT_EQ(dictation.status().phase, LauncherPanelDictation::Phase::recording);
  EXPECT_EQ(view.buttons.back(), (LauncherDictationButton{"stop.circle.fill", "Stop and transcribe", Tint::red}));
  EXPECT_EQ(view.hint, "Listening locally… Click the microphone again to transcribe.");

  controller.handleKey({Key::escape});
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(dictation.status().phase, LauncherPanelDictation::Phase::idle);
  EXPECT_EQ(view.buttons.back().symbol, "mic");
  EXPECT_EQ(view.hint, LauncherPanelController::normalHint);
  controller.handleKey({Key::escape});
  EXPECT_FALSE(view.visible);
}

TEST_F(LauncherPanelDictationTest, ATranscriptBecomesTheQuery) {
  controller.toggleDictation();
  speak();
  controller.toggleDictation();
  ASSERT_EQ(dictation.status().phase, LauncherPanelDictation::Phase::transcribing);
  EXPECT_EQ(view.buttons.back(), (LauncherDictationButton{"xmark.circle", "Cancel dictation", Tint::secondary}));
  EXPECT_EQ(view.hint, "Transcribing on this computer…");

  ASSERT_TRUE(scheduler.waitForPost(60s));
  scheduler.runPosted();
  EXPECT_EQ(view.query, "hello there");
  ASSERT_FALSE(view.last.rows.empty());
  EXPECT_EQ(view.last.rows[0].title, "Hello There");
  EXPECT_EQ(view.buttons.back().symbol, "mic");
}

TEST_F(LauncherPanelDictationTest, NoRecordingWhileThePanelIsNotKey) {
  view.key = false;
  controller.toggleDictation();
  EXPECT_EQ(dictation.status().phase, LauncherPanelDictation::Phase::idle);
}

}  // namespace
}  // namespace quorvel
