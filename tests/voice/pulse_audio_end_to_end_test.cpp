// Runs inside run_with_pulseaudio.sh: a private sound server whose default source records what is
// played to QUORVEL_TEST_SINK.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "support/manual_scheduler.h"
#include "recordings.h"
#include "support/temp_folder.h"
#include "voice/launcher_dictation.h"
#include "voice/pocketsphinx_recognizer.h"
#include "voice/pulse_audio_input.h"
#include "voice/voice_recognition.h"

extern char** environ;

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Counts the frames the real input delivers, so the test can wait for them instead of sleeping.
struct FrameCounter {
  std::mutex lock;
  std::condition_variable arrived;
  std::size_t frames = 0;

  bool waitFor(std::size_t atLeast, std::chrono::seconds timeout = 20s) {
    std::unique_lock guard(lock);
    return arrived.wait_for(guard, timeout, [&] { return frames >= atLeast; });
  }
  std::size_t count() {
    std::lock_guard guard(lock);
    return frames;
  }
};

class CountedInput final : public AudioInput {
 public:
  explicit CountedInput(std::shared_ptr<FrameCounter> counter) : counter_(std::move(counter)) {}
  std::optional<AudioInputError> start(const AudioFormat& format, BufferHandler onBuffer, EndHandler onEnded) override {
    std::size_t frameBytes = format.sample == SampleFormat::float32 ? 4 : 2;
    return input_.start(
        format,
        [counter = counter_, onBuffer = std::move(onBuffer), frameBytes](const void* data, std::size_t bytes) {
          onBuffer(data, bytes);
          std::lock_guard guard(counter->lock);
          counter->frames += bytes / frameBytes;
          counter->arrived.notify_all();
        },
        std::move(onEnded));
  }
  void stop() override { input_.stop(); }

 private:
  PulseAudioInput input_{"Quorvel test"};
  std::shared_ptr<FrameCounter> counter_;
};

// Plays a Debian test recording to the test sink with paplay, which runs in real time.
class Playback {
 public:
  explicit Playback(const std::string& name) {
    std::string device = std::string("--device=") + std::getenv("QUORVEL_TEST_SINK");
    std::string file = testing::recording(name);
    std::vector<std::string> arguments = {"paplay", "--raw", "--rate=16000", "--channels=1", "--format=s16le",
                                          device, file};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "paplay", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Playback() {
    if (pid_ > 0 && !finished_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // True when paplay ended successfully within the timeout.
  bool finish(std::chrono::seconds timeout = 30s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        finished_ = true;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool finished_ = false;
};

TEST(PulseAudioInput, NoServerIsReportedAsNoInput) {
  testing::ScopedEnv server("PULSE_SERVER", "unix:/nonexistent/quorvel-no-server");
  PulseAudioInput input("Quorvel test");
  auto error = input.start({}, [](const void*, std::size_t) {}, [] {});
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->noInput);
  EXPECT_FALSE(error->description.empty());
}

TEST(DictationWithRealAudio, RecordsTranscribesAndDeliversTheTranscript) {
  testing::TempFolder support;
  ManualScheduler scheduler;
  auto counter = std::make_shared<FrameCounter>();
  auto dictation = std::make_shared<LauncherDictation>(
      scheduler, std::make_shared<DesktopVoicePermissions>(),
      [counter] { return std::make_unique<CountedInput>(counter); },
      AppFolders{QUORVEL_RESOURCES_DIR, support.path().string(), {}});
  std::vector<std::string> texts;
  dictation->canRecord = [] { return true; };
  dictation->onText = [&](const std::string& text) { texts.push_back(text); };

  dictation->toggle();
  ASSERT_EQ(dictation->state(), LauncherDictation::State::recording())
      << dictation->state().message().value_or("idle");
  ASSERT_TRUE(counter->waitFor(1));
  Playback playback("goforward.raw");
  ASSERT_TRUE(playback.finish());
  // What was played has passed the sink's monitor once another 0.4 s of audio has arrived.
  ASSERT_TRUE(counter->waitFor(counter->count() + 9600));
  dictation->toggle();
  ASSERT_EQ(dictation->state(), LauncherDictation::State::transcribing())
      << dictation->state().message().value_or("idle");
  ASSERT_TRUE(scheduler.waitForPost(60s));
  scheduler.runPosted();
  EXPECT_EQ(dictation->state(), LauncherDictation::State::idle()) << dictation->state().message().value_or("idle");
  EXPECT_EQ(texts, std::vector<std::string>{"go forward ten meters"});
}

TEST(VoiceRecognitionWithRealAudio, StreamsGrowingPartialResultsAfterThePrefix) {
  testing::TempFolder folder;
  ManualScheduler scheduler;
  auto counter = std::make_shared<FrameCounter>();
  auto preferences = std::make_shared<PreferenceStore>("test", (folder.path() / "preferences.json").string());
  auto speech = std::make_shared<VoiceRecognition>(
      scheduler, std::make_shared<DesktopVoicePermissions>(),
      [](const std::string& language) { return PocketSphinxRecognizer::forLanguage(language); },
      [counter] { return std::make_unique<CountedInput>(counter); },
      AppFolders{QUORVEL_RESOURCES_DIR, folder.path().string(), {}}, preferences);
  std::vector<std::string> texts;
  speech->changed = [&](const std::string& text, const std::string&, bool) {
    if (texts.empty() || texts.back() != text) texts.push_back(text);
  };
  speech->text = "Earlier notes";
  speech->language = "en-US";
  speech->start();
  ASSERT_EQ(speech->status(), "Recording… Stop recording to edit the transcript.");
  ASSERT_TRUE(counter->waitFor(1));
  Playback playback("goforward.raw");
  ASSERT_TRUE(playback.finish());
  ASSERT_TRUE(counter->waitFor(counter->count() + 6400));
  // Results arrive while the recording runs; wait until the whole sentence is in.
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (speech->text != "Earlier notes\ngo forward ten meters" && std::chrono::steady_clock::now() < deadline) {
    if (scheduler.waitForPost(1s)) scheduler.runPosted();
  }
  EXPECT_EQ(speech->text, "Earlier notes\ngo forward ten meters");
  EXPECT_TRUE(speech->recording());
  ASSERT_GE(texts.size(), 3u);  // the prefix alone, then at least two growing results
  for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_TRUE(texts[i].starts_with("Earlier notes\n")) << texts[i];
  speech->stopRecording();
  EXPECT_EQ(speech->status(), "Recording stopped. Your transcript was kept.");
  EXPECT_EQ(preferences->string("native.speechLanguage"), "en-US");
}

}  // namespace
}  // namespace quorvel
