#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/text.h"
#include "voice/dictation_samples.h"
#include "voice/dictation_wave.h"
#include "voice/launcher_dictation.h"

namespace quorvel {
namespace {

struct TranscriptCase {
  const char* name;
  std::string raw;
  std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name; }

class TranscriptTest : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(TranscriptTest, CleansRecogniserOutput) {
  EXPECT_EQ(LauncherDictation::transcript(GetParam().raw), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TranscriptTest,
    ::testing::Values(
        TranscriptCase{"SpeakerLineAmongLogLines",
                       "[info] loading model\n\n[0.00 - 1.52] Speaker 1: Open the notes\n{\"progress\": 1}\n",
                       "Open the notes"},
        TranscriptCase{"SegmentsJoined", "[0.00 - 1.00] go forward\r\n[1.00 - 2.50] ten meters", "go forward ten meters"},
        TranscriptCase{"PlainLinesKept", "hello\nworld", "hello world"},
        TranscriptCase{"EscapedQuote", R"([0.0 - 1.0] say \"hi\" now)", "say \"hi\" now"},
        TranscriptCase{"JsonEscapes", R"([0.0 - 1.0] tab\there \u00e9t\u00e9 back\\slash)", "tab here été back\\slash"},
        TranscriptCase{"BadEscapeFallsBack", R"([0.0 - 1.0] a \\"b\" \x \\\\c)", "a \"b\\\" \\x \\\\c"},
        TranscriptCase{"WhiteSpaceCollapsed", " \t[0.0 - 1.0]  two   spaces\tand tab \u00a0", "two spaces and tab"},
        TranscriptCase{"UnicodeLineBreaks", "one\u2028two\u0085three\u2029four\x0b" "five\x0csix", "one two three four five six"},
        TranscriptCase{"RangeWithoutSpaceAfterIsLogLine", "[0.0 - 1.0]glued", ""},
        TranscriptCase{"OnlyNoise", "[warn] x\n{}\n\n", ""},
        TranscriptCase{"SpeakerLabelNeedsItsNumber", "[0.0 - 1.0] Speaker : hi", "Speaker : hi"},
        TranscriptCase{"TimesOfDotsAndDigits", "[. - 1.2.3] Speaker 12: hi", "hi"},
        TranscriptCase{"HalfARangeIsLogLine", "[0.0 -] hi\n[0.0 - ] hi\n[ - 1.0] hi", ""},
        // A regex recursing per character overflowed the stack on this one.
        TranscriptCase{"VeryLongTimestamp", "[1" + std::string(30'000, '7') + " - 2.0] hello", "hello"}),
    [](const auto& param) { return param.param.name; });

TEST(TranscriptLimit, KeepsFirst512Characters) {
  std::string raw = "[0.00 - 9.00] ";
  for (int i = 0; i < 120; ++i) raw += "wörd ";  // 600 characters with the spaces
  std::string clean = LauncherDictation::transcript(raw);
  EXPECT_EQ(text::characterCount(clean), 512u);
  EXPECT_EQ(clean, text::prefixCharacters(text::trimmed(raw.substr(14)), 512));
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(DictationWave, HeaderAndPaddingMatchTheFile) {
  for (std::size_t pcmBytes : {0u, 2u, 12000u, 542400u}) {
    std::string pcm(pcmBytes, '\x7f');
    std::string wave = dictationWave(pcm);
    ASSERT_EQ(wave.size(), 44 + 16800 + pcmBytes + 16800);
    EXPECT_EQ(wave.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wave, 4), wave.size() - 8);
    EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wave, 16), 16u);
    EXPECT_EQ(le16(wave, 20), 1u);
    EXPECT_EQ(le16(wave, 22), 1u);
    EXPECT_EQ(le32(wave, 24), 24000u);
    EXPECT_EQ(le32(wave, 28), 48000u);
    EXPECT_EQ(le16(wave, 32), 2u);
    EXPECT_EQ(le16(wave, 34), 16u);
    EXPECT_EQ(wave.substr(36, 4), "data");
    EXPECT_EQ(le32(wave, 40), wave.size() - 44);
    EXPECT_EQ(wave.substr(44, 16800), std::string(16800, '\0'));
    EXPECT_EQ(wave.substr(16844, pcmBytes), pcm);
    EXPECT_EQ(wave.substr(16844 + pcmBytes), std::string(16800, '\0'));
  }
}

std::vector<std::int16_t> samplesOf(const DictationSamples::Snapshot& snapshot) {
  std::vector<std::int16_t> values;
  for (std::size_t i = 0; i + 1 < snapshot.pcm.size(); i += 2) values.push_back(static_cast<std::int16_t>(le16(snapshot.pcm, i)));
  return values;
}

TEST(DictationSamples, ConvertsClampsAndCountsAudibleSamples) {
  struct Case {
    float in;
    std::int16_t out;
    bool audible;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<Case> cases = {{-1.0f, -32768, true}, {0.003f, 98, false}, {-0.003f, -98, false},
                             {0.0031f, 101, true},  {1.5f, 32767, true}, {1.0f, 32767, true},
                             {-1.5f, -32768, true}, {nan, 0, false},     {inf, 0, false},
                             {-inf, 0, false},      {0.5f, 16383, true}, {-0.5f, -16384, true},
                             {0.0f, 0, false}};
  DictationSamples samples;
  std::vector<float> input;
  for (const auto& c : cases) input.push_back(c.in);
  samples.append(input.data(), input.size());
  auto snapshot = samples.snapshot();
  auto values = samplesOf(snapshot);
  ASSERT_EQ(values.size(), cases.size());
  std::size_t audible = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(values[i], cases[i].out) << "input " << cases[i].in;
    audible += cases[i].audible;
  }
  EXPECT_EQ(snapshot.audibleFrames, audible);
}

TEST(DictationSamples, DropsEverythingPastTheLimit) {
  DictationSamples samples;
  std::vector<float> loud(100000, 0.25f);
  for (int i = 0; i < 3; ++i) samples.append(loud.data(), loud.size());  // 300000 offered
  auto snapshot = samples.snapshot();
  EXPECT_EQ(snapshot.pcm.size(), DictationSamples::byteLimit);
  EXPECT_EQ(snapshot.audibleFrames, DictationSamples::sampleLimit);
  samples.append(loud.data(), 1);
  EXPECT_EQ(samples.snapshot().pcm.size(), DictationSamples::byteLimit);
}

}  // namespace
}  // namespace quorvel
