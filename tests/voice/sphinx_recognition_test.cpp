#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "recordings.h"
#include "support/temp_folder.h"
#include "voice/dictation_samples.h"
#include "voice/dictation_wave.h"
#include "voice/launcher_dictation.h"
#include "voice/pocketsphinx_recognizer.h"

namespace quorvel {
namespace {

using testing::readRaw;
using testing::recording;

struct Recognition {
  std::vector<SpeechResult> results;
  std::optional<std::string> error;
};

// Streams a recording through a recogniser in microphone-sized buffers and collects what it reports.
Recognition recognize(SpeechRecognizer& recognizer, const std::string& name) {
  auto request = std::make_shared<SpeechAudioRequest>();
  std::mutex lock;
  std::condition_variable done;
  Recognition recognition;
  auto task = recognizer.recognize(request, [&](std::optional<SpeechResult> result, std::optional<std::string> e) {
    std::lock_guard guard(lock);
    if (result) recognition.results.push_back(*result);
    if (e) recognition.error = e;
    done.notify_all();
  });
  auto samples = readRaw(recording(name));
  for (std::size_t at = 0; at < samples.size(); at += 1024)
    request->append(samples.data() + at, std::min<std::size_t>(1024, samples.size() - at));
  request->endAudio();
  std::unique_lock guard(lock);
  bool ended = done.wait_for(guard, std::chrono::seconds(60), [&] {
    return recognition.error || (!recognition.results.empty() && recognition.results.back().final);
  });
  if (!ended) recognition.error = "timed out";
  return recognition;
}

TEST(PocketSphinxRecognizer, StreamsGrowingPartialsThenAFinalResult) {
  auto recognizer = PocketSphinxRecognizer::forLanguage("en-US");
  ASSERT_TRUE(recognizer);
  EXPECT_EQ(recognizer->audioFormat().rate, 16000);
  // The second recording runs on the decoder the first one left behind.
  for (auto [name, words] : std::vector<std::pair<std::string, std::string>>{
           {"goforward.raw", "go forward ten meters"}, {"something.raw", "go somewhere and do something"}}) {
    auto recognition = recognize(*recognizer, name);
    ASSERT_FALSE(recognition.error) << *recognition.error;
    EXPECT_EQ(recognition.results.back().text, words);
    ASSERT_GE(recognition.results.size(), 2u);
    // Early hypotheses may be any words at all; only their being partial is certain.
    for (std::size_t i = 0; i + 1 < recognition.results.size(); ++i) EXPECT_FALSE(recognition.results[i].final);
  }
}

TEST(PocketSphinxRecognizer, CancelEndsWithoutResults) {
  auto recognizer = PocketSphinxRecognizer::forLanguage("en-US");
  auto request = std::make_shared<SpeechAudioRequest>();
  std::atomic<int> calls = 0;
  auto task = recognizer->recognize(request, [&](auto, auto) { ++calls; });
  task->cancel();
  request->endAudio();
  task.reset();  // joins the recognition thread
  EXPECT_EQ(calls, 0);
}

TEST(PocketSphinxRecognizer, CancelLeavesQueuedAudioUndecoded) {
  auto recognizer = PocketSphinxRecognizer::forLanguage("en-US");
  auto request = std::make_shared<SpeechAudioRequest>();
  std::mutex lock;
  std::condition_variable firstResult;
  std::vector<std::string> texts;
  auto task = recognizer->recognize(request, [&](std::optional<SpeechResult> result, auto) {
    std::lock_guard guard(lock);
    if (result) texts.push_back(result->text);
    firstResult.notify_all();
  });
  // Half a minute of speech arrives at once, as when the decoder has fallen behind the microphone.
  auto samples = readRaw(recording("goforward.raw"));
  for (int copy = 0; copy < 12; ++copy) request->append(samples.data(), samples.size());
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(firstResult.wait_for(guard, std::chrono::seconds(60), [&] { return !texts.empty(); }));
  }
  task->cancel();
  task.reset();  // joins the recognition thread
  std::lock_guard guard(lock);
  EXPECT_LT(texts.back().size(), std::string("go forward ten meters ").size() * 6)
      << texts.back();
}

struct Run {
  int status;
  std::string output;
};

Run runRecogniser(const std::vector<std::string>& arguments) {
  std::string command = QUORVEL_ASR_INFER;
  for (const auto& argument : arguments) command += " '" + argument + "'";
  command += " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::vector<std::string> recogniserArguments(const std::string& audio) {
  std::string models = QUORVEL_SPHINX_MODEL_DIR;
  return {"--vae-model", models + "/en-us", "--lm-model", models + "/en-us.lm.bin", "--audio", audio,
          "-t", "2", "--max-tokens", "256", "--greedy"};
}

class AsrInferTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing::TempFolder folder;
};

TEST_F(AsrInferTest, TranscribesTheDictationWave) {
  for (auto [name, words] : std::vector<std::pair<std::string, std::string>>{
           {"goforward.raw", "go forward ten meters"}, {"something.raw", "go somewhere and do something"}}) {
    auto pcm = testing::pcmBytes(testing::resampledTo24k(readRaw(recording(name))));
    auto run = runRecogniser(recogniserArguments(write("input.wav", dictationWave(pcm))));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output.starts_with("[")) << run.output;
    EXPECT_TRUE(run.output.ends_with("\n"));
    EXPECT_EQ(LauncherDictation::transcript(run.output), words);
  }
}

TEST_F(AsrInferTest, SilenceGivesNoSegments) {
  auto run = runRecogniser(recogniserArguments(write("silence.wav", dictationWave(std::string(48000, '\0')))));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "");
}

TEST_F(AsrInferTest, BadInputWritesNothingAndFails) {
  std::string wave = write("input.wav", dictationWave(std::string(48000, '\0')));
  std::string noise = write("noise.wav", "RIFF....not a wave at all");
  // One sample longer than the longest recording the dictation makes.
  std::string tooLong = write("long.wav", dictationWave(std::string(DictationSamples::byteLimit + 2, '\0')));
  std::string fifo = folder / "fifo.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto withModel = recogniserArguments(wave);
  withModel[3] = folder / "missing.lm.bin";
  for (const auto& arguments :
       {recogniserArguments(noise), recogniserArguments(folder / "none.wav"), withModel,
        std::vector<std::string>{"--audio", wave}, recogniserArguments(folder.path().string()),
        recogniserArguments(fifo), recogniserArguments("/dev/zero"), recogniserArguments(tooLong)}) {
    auto run = runRecogniser(arguments);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.output, "");
  }
}

}  // namespace
}  // namespace quorvel
