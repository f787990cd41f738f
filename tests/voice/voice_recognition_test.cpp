#include <gtest/gtest.h>

#include "support/manual_scheduler.h"
#include "dictation_fixture.h"
#include "voice/pocketsphinx_recognizer.h"
#include "voice/voice_recognition.h"
#include "voice_fakes.h"

namespace quorvel {
namespace {

using testing::DictationFixture;
using testing::FakePermissions;
using testing::FakeRecognizer;
using testing::MicrophoneFeed;

constexpr char recordingStatus[] = "Recording… Stop recording to edit the transcript.";
constexpr char stoppedStatus[] = "Recording stopped. Your transcript was kept.";
constexpr char finishedStatus[] = "Recognition finished. Your transcript was kept. Start recording to continue.";

struct Update {
  std::string text, status;
  bool recording;
  bool operator==(const Update&) const = default;
};

void PrintTo(const Update& u, std::ostream* out) {
  *out << "{" << ::testing::PrintToString(u.text) << ", \"" << u.status << "\", " << u.recording << "}";
}

class VoiceRecognitionTest : public ::testing::Test {
 protected:
  VoiceRecognitionTest() {
    speech = std::make_shared<VoiceRecognition>(
        scheduler, permissions,
        [this](const std::string& language) -> std::shared_ptr<SpeechRecognizer> {
          languages.push_back(language);
          return recognizer;
        },
        testing::fakeMicrophone(microphone), fixture.folders(), preferences);
    speech->changed = [this](const std::string& text, const std::string& status, bool recording) {
      updates.push_back({text, status, recording});
    };
  }

  // Delivers a recogniser callback the way the recogniser's thread does, and runs the main loop.
  void deliver(std::optional<SpeechResult> result, std::optional<std::string> error = std::nullopt) {
    recognizer->handler(std::move(result), std::move(error));
    scheduler.runPosted();
  }

  DictationFixture fixture;
  ManualScheduler scheduler;
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
  std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
  std::shared_ptr<MicrophoneFeed> microphone = std::make_shared<MicrophoneFeed>();
  std::shared_ptr<PreferenceStore> preferences =
      std::make_shared<PreferenceStore>("test", fixture.file("preferences.json").string());
  std::shared_ptr<VoiceRecognition> speech;
  std::vector<std::string> languages;
  std::vector<Update> updates;
};

TEST_F(VoiceRecognitionTest, StartSequenceRecordsAndStreamsPartialResults) {
  EXPECT_EQ(speech->status(), "Ready to record.");
  speech->language = "en-US";
  speech->start();
  EXPECT_EQ(updates, (std::vector<Update>{{"", "Checking microphone permission…", true},
                                          {"", "Checking microphone permission…", true},
                                          {"", "Checking speech recognition permission…", true},
                                          {"", recordingStatus, true},
                                          {"", recordingStatus, true}}));
  EXPECT_TRUE(microphone->running);
  EXPECT_EQ(microphone->format.sample, SampleFormat::int16);
  EXPECT_FALSE(speech->requestingAccess());
  EXPECT_EQ(languages, std::vector<std::string>{"en-US"});
  EXPECT_EQ(preferences->string("native.speechLanguage"), "en-US");

  // The tap hands the microphone's buffers to the recogniser's request.
  microphone->push(std::vector<std::int16_t>{1, 2, 3});
  std::vector<std::int16_t> received;
  EXPECT_EQ(recognizer->request->wait(received), SpeechAudioRequest::Next::audio);
  EXPECT_EQ(received, (std::vector<std::int16_t>{1, 2, 3}));

  updates.clear();
  for (const char* partial : {"go", "go forward", "go forward ten"}) deliver(SpeechResult{partial, false});
  EXPECT_EQ(speech->text, "go forward ten");
  deliver(SpeechResult{"go forward ten meters", true});
  EXPECT_EQ(speech->text, "go forward ten meters");
  EXPECT_EQ(updates.back(), (Update{"go forward ten meters", finishedStatus, false}));
  EXPECT_FALSE(speech->recording());
  EXPECT_FALSE(microphone->running);
  EXPECT_TRUE(recognizer->cancelled);
}

TEST_F(VoiceRecognitionTest, ResultsFollowThePageTextOnANewLine) {
  for (auto [before, after] : std::vector<std::pair<std::string, std::string>>{
           {"", "hello"}, {"Notes", "Notes\nhello"}, {"Notes\n", "Notes\nhello"}}) {
    speech->text = before;
    speech->start();
    deliver(SpeechResult{"hel", false});
    deliver(SpeechResult{"hello", false});
    EXPECT_EQ(speech->text, after);
    speech->stopRecording();
  }
}

TEST_F(VoiceRecognitionTest, StartWhileRecordingStops) {
  speech->text = "kept";
  speech->start();
  speech->start();
  EXPECT_EQ(updates.back(), (Update{"kept", stoppedStatus, false}));
  EXPECT_FALSE(microphone->running);
  EXPECT_TRUE(recognizer->cancelled);
}

TEST_F(VoiceRecognitionTest, LateResultsOfAStoppedRecordingAreDropped) {
  speech->start();
  auto oldHandler = recognizer->handler;
  speech->stopRecording();
  speech->start();  // a new attempt with a new identifier
  updates.clear();
  oldHandler(SpeechResult{"stale", true}, std::nullopt);
  oldHandler(std::nullopt, "failed");
  scheduler.runPosted();
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(speech->text, "");
  EXPECT_TRUE(speech->recording());
}

TEST_F(VoiceRecognitionTest, PermissionAnswersAfterAStopChangeNothing) {
  permissions->microphone = Authorization::notDetermined;
  speech->start();
  EXPECT_TRUE(speech->recording());
  EXPECT_TRUE(speech->requestingAccess());
  speech->stopRecording();
  updates.clear();
  permissions->microphoneRequests.back()(true);
  scheduler.runPosted();
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(microphone->starts, 0);
}

TEST_F(VoiceRecognitionTest, MicrophonePermissionOutcomes) {
  struct Case {
    Authorization status;
    std::optional<bool> answer;
    std::string outcome;
  };
  for (const auto& c : {Case{Authorization::restricted, {}, "Microphone access is restricted. Contact your device administrator."},
                        Case{Authorization::denied, {}, "Allow Quorvel to use the microphone in your system’s privacy settings."},
                        Case{Authorization::unknown, {}, "Could not determine microphone permission. Check privacy settings."},
                        Case{Authorization::notDetermined, false, "Allow Quorvel to use the microphone in your system’s privacy settings."},
                        Case{Authorization::notDetermined, true, recordingStatus}}) {
    speech->stopRecording();
    permissions->microphone = c.status;
    speech->start();
    if (c.answer) {
      permissions->microphoneRequests.back()(*c.answer);
      scheduler.runPosted();
    }
    EXPECT_EQ(speech->status(), c.outcome);
    EXPECT_EQ(speech->recording(), c.outcome == recordingStatus);
  }
}

TEST_F(VoiceRecognitionTest, SpeechPermissionOutcomes) {
  struct Case {
    Authorization status;
    std::string outcome;
  };
  for (const auto& c :
       {Case{Authorization::notDetermined, "Speech recognition permission was not granted. Click Start recording to try again."},
        Case{Authorization::denied, "Allow Quorvel to use speech recognition in your system’s privacy settings."},
        Case{Authorization::restricted, "Speech recognition is restricted. Contact your device administrator."},
        Case{Authorization::unknown, "Could not determine speech permission. Check privacy settings."},
        Case{Authorization::authorized, recordingStatus}}) {
    speech->stopRecording();
    permissions->speech = Authorization::notDetermined;
    speech->start();
    ASSERT_FALSE(permissions->speechRequests.empty());
    permissions->speechRequests.back()(c.status);
    scheduler.runPosted();
    EXPECT_EQ(speech->status(), c.outcome);
    EXPECT_EQ(speech->recording(), c.outcome == recordingStatus);
  }
}

TEST_F(VoiceRecognitionTest, MissingUsageDescriptionsStopBeforeAnyCheck) {
  for (const char* metadata : {R"({"NSMicrophoneUsageDescription": "Mic", "NSSpeechRecognitionUsageDescription": " \n\t"})",
                               R"({"NSSpeechRecognitionUsageDescription": "Speech"})"}) {
    fixture.writeMetadata(metadata);
    updates.clear();
    speech->start();
    EXPECT_EQ(updates, (std::vector<Update>{
                           {"", "This build is missing permission descriptions. Update the app and try again.", false}}));
  }
  EXPECT_EQ(microphone->starts, 0);
}

TEST_F(VoiceRecognitionTest, AudioInputFailures) {
  microphone->failure = AudioInputError{true, "No such entity."};
  speech->start();
  EXPECT_EQ(speech->status(), "No audio input available. Connect a microphone and check Sound settings.");
  microphone->failure = AudioInputError{false, "Connection refused."};
  speech->start();
  EXPECT_EQ(speech->status(), "Could not start recording: Connection refused. Check your audio input and try again.");
  EXPECT_FALSE(speech->recording());
}

TEST_F(VoiceRecognitionTest, RecogniserErrorKeepsTheTranscript) {
  speech->start();
  deliver(SpeechResult{"partial words", false});
  deliver(std::nullopt, "The audio stopped.");
  EXPECT_EQ(speech->text, "partial words");
  EXPECT_EQ(speech->status(), "Speech recognition stopped: The audio stopped. Check your microphone and connection. "
                              "Your transcript was kept.");
  EXPECT_FALSE(speech->recording());
}

TEST_F(VoiceRecognitionTest, EndOfTheMicrophoneFinishesTheRecognition) {
  speech->start();
  microphone->onEnded();
  std::vector<std::int16_t> received;
  EXPECT_EQ(recognizer->request->wait(received), SpeechAudioRequest::Next::ended);
}

TEST_F(VoiceRecognitionTest, UnavailableRecognizer) {
  recognizer->isAvailable = false;
  speech->start();
  EXPECT_EQ(speech->status(),
            "The English speech model is not installed. Install the pocketsphinx-en-us package, then try again.");
  EXPECT_EQ(microphone->starts, 0);
}

TEST(PocketSphinxRecognizerLanguages, OnlyInstalledModelsHaveARecognizer) {
  EXPECT_TRUE(PocketSphinxRecognizer::forLanguage("en-US"));
  EXPECT_FALSE(PocketSphinxRecognizer::forLanguage("zh-CN"));
  EXPECT_FALSE(PocketSphinxRecognizer::forLanguage("../en-us"));
  EXPECT_FALSE(PocketSphinxRecognizer::forLanguage(""));
}

TEST(VoiceRecognitionChinese, EndsUnavailableWithTheInstalledModels) {
  DictationFixture fixture;
  ManualScheduler scheduler;
  auto preferences = std::make_shared<PreferenceStore>("test", fixture.file("preferences.json").string());
  auto microphone = std::make_shared<MicrophoneFeed>();
  auto speech = std::make_shared<VoiceRecognition>(
      scheduler, std::make_shared<DesktopVoicePermissions>(),
      [](const std::string& language) { return PocketSphinxRecognizer::forLanguage(language); },
      testing::fakeMicrophone(microphone), fixture.folders(), preferences);
  speech->language = "zh-CN";
  speech->start();
  EXPECT_EQ(speech->status(),
            "The Chinese speech model is not installed. Add a PocketSphinx zh-cn model to "
            "/usr/share/pocketsphinx/model, or choose English.");
  EXPECT_FALSE(speech->recording());
  EXPECT_EQ(preferences->string("native.speechLanguage"), "zh-CN");
}

}  // namespace
}  // namespace quorvel
