#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/manual_scheduler.h"
#include "dictation_fixture.h"
#include "voice/launcher_dictation.h"
#include "voice_fakes.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using State = LauncherDictation::State;
using testing::DictationFixture;
using testing::FakePermissions;
using testing::MicrophoneFeed;

const State listening = State::recording();

class LauncherDictationTest : public ::testing::Test {
 protected:
  LauncherDictationTest() {
    dictation = std::make_shared<LauncherDictation>(scheduler, permissions, testing::fakeMicrophone(microphone),
                                                    fixture.folders());
    dictation->canRecord = [this] { return panelIsKey; };
    dictation->changed = [this] { states.push_back(dictation->state()); };
    dictation->onText = [this](const std::string& text) { texts.push_back(text); };
  }

  // Speech-like audio: `audible` loud samples, the rest silence.
  void speak(std::size_t samples, std::size_t audible) {
    std::vector<float> buffer(samples, 0.0f);
    for (std::size_t i = 0; i < audible; ++i) buffer[i] = (i % 2 ? 0.2f : -0.2f);
    microphone->push(buffer);
  }

  // Runs the main loop until the recogniser's end has been handled (it may already have been, when it
  // ended while the clock was advanced).
  void awaitRecogniser() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    scheduler.runPosted();
    while (dictation->state() == State::transcribing() && std::chrono::steady_clock::now() < deadline) {
      scheduler.waitForPost(100ms);
      scheduler.runPosted();
    }
    ASSERT_FALSE(dictation->state() == State::transcribing()) << "the recogniser did not end within 60 s";
  }

  void recordAndTranscribe() {
    dictation->toggle();
    ASSERT_EQ(dictation->state(), listening);
    speak(24000, 2000);
    dictation->toggle();
    ASSERT_EQ(dictation->state(), State::transcribing());
  }

  DictationFixture fixture;
  ManualScheduler scheduler;
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
  std::shared_ptr<MicrophoneFeed> microphone = std::make_shared<MicrophoneFeed>();
  std::shared_ptr<LauncherDictation> dictation;
  bool panelIsKey = true;
  std::vector<State> states;
  std::vector<std::string> texts;
};

TEST_F(LauncherDictationTest, StatesShowTheirMessages) {
  EXPECT_FALSE(State::idle().active());
  EXPECT_FALSE(State::idle().message());
  EXPECT_EQ(State::permission().message(), "Waiting for microphone access…");
  EXPECT_EQ(State::recording().message(), "Listening locally… Click the microphone again to transcribe.");
  EXPECT_EQ(State::transcribing().message(), "Transcribing on this computer…");
  EXPECT_TRUE(State::transcribing().active());
  EXPECT_EQ(State::message("x").message(), "x");
  EXPECT_FALSE(State::message("x").active());
  EXPECT_EQ(State::message("x"), State::message("x"));
  EXPECT_NE(State::message("x"), State::message("y"));
}

TEST_F(LauncherDictationTest, RecordsTranscribesAndDeliversTheCleanText) {
  fixture.setRecogniser("cp \"$6\" \"" + fixture.file("sent.wav").string() +
                        "\"\nprintf '[log] ready\\n[0.00 - 1.20] Speaker 1: open \\\\\"notes\\\\\"  please\\n'");
  recordAndTranscribe();
  EXPECT_EQ(microphone->format.rate, 24000);
  EXPECT_EQ(microphone->format.sample, SampleFormat::float32);
  EXPECT_FALSE(microphone->running);
  awaitRecogniser();
  EXPECT_EQ(dictation->state(), State::idle());
  EXPECT_EQ(texts, std::vector<std::string>{"open \"notes\" please"});
  EXPECT_EQ(states, (std::vector<State>{listening, State::transcribing(), State::idle()}));
  EXPECT_EQ(std::filesystem::file_size(fixture.file("sent.wav")), 44u + 16800 + 48000 + 16800);
  EXPECT_TRUE(fixture.workerFolders().empty());
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(LauncherDictationTest, RecordingEndsByItselfAfter11Point3Seconds) {
  dictation->toggle();
  speak(24000, 1000);
  scheduler.advance(11299ms);
  EXPECT_EQ(dictation->state(), listening);
  scheduler.advance(1ms);
  // A fast recogniser may already have ended while the clock advanced.
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[1], State::transcribing());
  awaitRecogniser();
  EXPECT_EQ(texts, std::vector<std::string>{"hello there"});
}

TEST_F(LauncherDictationTest, ShortOrSilentRecordingsAreNotTranscribed) {
  struct Case {
    std::size_t samples, audible;
    State outcome;
  };
  for (const auto& c : {Case{5999, 5999, State::message("Recording too short. Try speaking again.")},
                        Case{6000, 240, State::message("No speech detected. Try again.")},
                        Case{6000, 241, State::transcribing()}}) {
    dictation->cancel();
    dictation->toggle();
    speak(c.samples, c.audible);
    dictation->toggle();
    EXPECT_EQ(dictation->state(), c.outcome) << c.samples << " samples, " << c.audible << " audible";
  }
}

TEST_F(LauncherDictationTest, NothingHappensWhenThePanelCannotRecord) {
  panelIsKey = false;
  dictation->toggle();
  dictation->canRecord = nullptr;
  dictation->toggle();
  EXPECT_EQ(dictation->state(), State::idle());
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(microphone->starts, 0);
}

TEST_F(LauncherDictationTest, MissingRuntimeOrDescriptionIsReported) {
  std::filesystem::remove(fixture.recogniser());
  dictation->toggle();
  EXPECT_EQ(dictation->state(), State::message("Local speech recognition isn’t installed on this computer."));

  fixture.setRecogniser("true");
  for (const char* metadata : {R"({"NSMicrophoneUsageDescription": ""})", R"({"NSMicrophoneUsageDescription": 7})",
                               "{}", "not json"}) {
    fixture.writeMetadata(metadata);
    dictation->toggle();
    EXPECT_EQ(dictation->state(), State::message("This build can’t request microphone access.")) << metadata;
  }
  EXPECT_EQ(microphone->starts, 0);
}

TEST_F(LauncherDictationTest, MicrophoneThatFailsToStart) {
  microphone->failure = AudioInputError{false, "Connection refused."};
  dictation->toggle();
  EXPECT_EQ(dictation->state(),
            State::message("Couldn’t start the microphone. Check your audio input and try again."));
}

TEST_F(LauncherDictationTest, DeniedMicrophone) {
  for (auto status : {Authorization::denied, Authorization::restricted}) {
    permissions->microphone = status;
    dictation->toggle();
    EXPECT_EQ(dictation->state(),
              State::message("Microphone unavailable. Check your computer’s microphone privacy settings."));
  }
}

TEST_F(LauncherDictationTest, PermissionAnswers) {
  permissions->microphone = Authorization::notDetermined;
  dictation->toggle();
  EXPECT_EQ(dictation->state(), State::permission());
  permissions->microphoneRequests.back()(true);  // the answer arrives through the main loop
  EXPECT_EQ(dictation->state(), State::permission());
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(), listening);

  dictation->cancel();
  dictation->toggle();
  panelIsKey = false;
  permissions->microphoneRequests.back()(true);
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(), State::message("Microphone access granted. Click the microphone to record."));

  panelIsKey = true;
  dictation->toggle();
  permissions->microphoneRequests.back()(false);
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(),
            State::message("Microphone unavailable. Check your computer’s microphone privacy settings."));
}

TEST_F(LauncherDictationTest, AnswerAfterCancelChangesNothing) {
  permissions->microphone = Authorization::notDetermined;
  dictation->toggle();
  dictation->toggle();  // a second click while waiting cancels
  EXPECT_EQ(dictation->state(), State::idle());
  states.clear();
  permissions->microphoneRequests.back()(true);
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(), State::idle());
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(microphone->starts, 0);
}

TEST_F(LauncherDictationTest, CancelWhileRecordingStopsTheMicrophoneAndTheDeadline) {
  dictation->toggle();
  dictation->cancel();
  EXPECT_FALSE(microphone->running);
  EXPECT_EQ(dictation->state(), State::idle());
  scheduler.advance(20s);
  EXPECT_EQ(dictation->state(), State::idle());
  states.clear();
  dictation->cancel();
  EXPECT_TRUE(states.empty());
}

TEST_F(LauncherDictationTest, RecogniserThatNeverEndsTimesOutAfter90Seconds) {
  fixture.setRecogniser("trap '' TERM\nexec sleep 600");
  recordAndTranscribe();
  ASSERT_EQ(fixture.workerFolders().size(), 1u);
  scheduler.advance(89999ms);
  EXPECT_EQ(dictation->state(), State::transcribing());
  scheduler.advance(1ms);
  EXPECT_EQ(dictation->state(), State::message("Local transcription timed out. Try a shorter recording."));
  EXPECT_TRUE(fixture.workerFolders().empty());
  // The killed process's end arrives late and is ignored.
  scheduler.waitForPost(1s);
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(), State::message("Local transcription timed out. Try a shorter recording."));
  EXPECT_TRUE(texts.empty());
}

TEST_F(LauncherDictationTest, CancelDuringTranscriptionIgnoresTheLateEnd) {
  fixture.setRecogniser("exec sleep 600");
  recordAndTranscribe();
  dictation->toggle();
  EXPECT_EQ(dictation->state(), State::idle());
  EXPECT_TRUE(fixture.workerFolders().empty());
  scheduler.waitForPost(1s);
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(), State::idle());
  EXPECT_TRUE(texts.empty());
}

TEST_F(LauncherDictationTest, RecogniserOutcomes) {
  struct Case {
    std::string body;
    State outcome;
  };
  for (const auto& c :
       {Case{"echo '[0.0 - 1.0] text'; exit 1", State::message("Local transcription failed. Try again or type to search.")},
        Case{"printf '[0.0 - 1.0]   \\n[info] done\\n'", State::message("No speech recognized. Try again.")},
        Case{"printf '\\377'", State::message("Local transcription failed. Try again or type to search.")}}) {
    fixture.setRecogniser(c.body);
    dictation->cancel();
    recordAndTranscribe();
    awaitRecogniser();
    EXPECT_EQ(dictation->state(), c.outcome) << c.body;
    EXPECT_TRUE(fixture.workerFolders().empty());
  }
  EXPECT_TRUE(texts.empty());
}

TEST_F(LauncherDictationTest, RecogniserThatCannotStart) {
  // Installed, but the interpreter it names is missing.
  std::ofstream(fixture.recogniser()) << "#!/no/such/interpreter\n";
  dictation->toggle();
  speak(24000, 2000);
  dictation->toggle();
  EXPECT_EQ(dictation->state(),
            State::message("Couldn’t start local transcription. Check the installed runtime and models."));
  EXPECT_TRUE(fixture.workerFolders().empty());
}

}  // namespace
}  // namespace quorvel
