#include <gtest/gtest.h>

#include "voice/asr_infer/asr_command_line.h"
#include "voice/asr_infer/segment_line.h"
#include "voice/asr_infer/wave_input.h"
#include "voice/dictation_wave.h"
#include "voice/launcher_dictation.h"

namespace quorvel::asr {
namespace {

const std::vector<std::string> complete = {"--vae-model", "/m/en-us", "--lm-model", "/m/en-us.lm.bin", "--audio",
                                           "/t/input.wav", "-t", "4", "--max-tokens", "256", "--greedy"};

TEST(AsrCommandLine, ReadsTheDictationCommandLine) {
  auto line = parseCommandLine(complete);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->acousticModel, "/m/en-us");
  EXPECT_EQ(line->languageModel, "/m/en-us.lm.bin");
  EXPECT_EQ(line->audio, "/t/input.wav");
  EXPECT_EQ(line->threads, 4);
  EXPECT_EQ(line->maxTokens, 256);
  EXPECT_TRUE(line->greedy);
}

TEST(AsrCommandLine, RefusesAnythingElse) {
  auto without = [](std::size_t at, std::size_t count) {
    auto arguments = complete;
    arguments.erase(arguments.begin() + static_cast<long>(at), arguments.begin() + static_cast<long>(at + count));
    return arguments;
  };
  auto replaced = [](std::size_t at, std::string value) {
    auto arguments = complete;
    arguments[at] = std::move(value);
    return arguments;
  };
  auto withExtra = [](std::vector<std::string> extra) {
    auto arguments = complete;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  };
  for (const auto& arguments :
       {without(0, 2), without(4, 2), without(6, 2), without(8, 2), without(9, 1), replaced(7, "0"),
        replaced(7, "four"), replaced(9, "-1"), replaced(9, "12x"), replaced(1, ""), withExtra({"--greedy"}),
        withExtra({"-t", "2"}), withExtra({"--beam", "5"}), withExtra({"extra"}), std::vector<std::string>{}}) {
    EXPECT_FALSE(parseCommandLine(arguments)) << ::testing::PrintToString(arguments);
  }
}

TEST(SegmentLine, EscapesLikeAJsonStringBodyAndRoundTrips) {
  std::string text = "say \"hi\"\\ now\ttab\nline \x01 été";
  std::string line = segmentLine(0.35, 2.8, text);
  EXPECT_EQ(line, "[0.35 - 2.80] say \\\"hi\\\"\\\\ now\\ttab\\nline \\u0001 été\n");
  // What the dictation cleanup decodes is the text again (white space collapsed).
  EXPECT_EQ(LauncherDictation::transcript(line), "say \"hi\"\\ now tab line \x01 été");
}

TEST(SegmentLine, FirstWordsCountsAndCuts) {
  std::size_t words = 0;
  EXPECT_EQ(firstWords("go forward ten meters", 2, words), "go forward");
  EXPECT_EQ(words, 4u);
  EXPECT_EQ(firstWords("one", 5, words), "one");
  EXPECT_EQ(words, 1u);
}

TEST(WaveInput, ReadsTheDictationWave) {
  std::string pcm = {'\x01', '\x00', '\xff', '\xff'};
  std::string error;
  auto wave = parseWave(dictationWave(pcm), 24000, error);
  ASSERT_TRUE(wave) << error;
  ASSERT_EQ(wave->samples.size(), 16800u + 2);
  EXPECT_EQ(wave->samples[8400], 1);
  EXPECT_EQ(wave->samples[8401], -1);
}

TEST(WaveInput, RefusesOtherAudio) {
  std::string good = dictationWave(std::string(100, '\0'));
  auto changed = [&good](std::size_t at, char value) {
    std::string copy = good;
    copy[at] = value;
    return copy;
  };
  std::string error;
  for (const auto& bytes : {std::string(), std::string("RIFF"), good.substr(0, 60), changed(0, 'X'),
                            changed(20, 3) /* float */, changed(22, 2) /* stereo */, changed(34, 8) /* 8-bit */,
                            changed(24, '\x44') /* another rate */}) {
    error.clear();
    EXPECT_FALSE(parseWave(bytes, 24000, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace quorvel::asr
