// The local recogniser: transcribes a 24 kHz 16-bit mono wave offline with PocketSphinx and writes one
// "[start - end] text" line per stretch of speech. On any failure it writes nothing to standard output
// and exits non-zero.
#include <cstdio>
#include <string>
#include <vector>

#include "core/files.h"
#include "voice/asr_infer/asr_command_line.h"
#include "voice/asr_infer/segment_line.h"
#include "voice/asr_infer/wave_input.h"
#include "voice/dictation_samples.h"
#include "voice/dictation_wave.h"
#include "voice/sphinx_decoder.h"
#include "voice/sphinx_utterances.h"

namespace {

constexpr int inputRate = 24000;
constexpr std::size_t chunkSamples = 2048;
// The longest recording the dictation makes; anything larger is not its input.
constexpr std::size_t maximumAudioBytes = quorvel::dictationWaveBytes(quorvel::DictationSamples::byteLimit);

int refuse(const std::string& reason) {
  std::fprintf(stderr, "asr_infer: %s\n", reason.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  auto commandLine = asr::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!commandLine)
    return refuse(
        "usage: asr_infer --vae-model DIR --lm-model FILE --audio WAVE -t THREADS --max-tokens COUNT [--greedy]");

  // Only a regular file, opened without blocking: a FIFO or a device would hang or never end.
  auto audio = files::read(commandLine->audio, maximumAudioBytes);
  if (audio.status != files::ReadStatus::ok)
    return refuse("cannot read " + commandLine->audio + " as a wave file of at most " +
                  std::to_string(maximumAudioBytes) + " bytes");
  std::string error;
  auto wave = asr::parseWave(audio.bytes, inputRate, error);
  if (!wave) return refuse(error);

  SphinxOptions options{.sampleRate = inputRate,
                        .parallelLoad = commandLine->threads > 1,
                        .greedy = commandLine->greedy};
  auto decoder = SphinxDecoder::load(SphinxModel::forFiles(commandLine->acousticModel, commandLine->languageModel),
                                     options, error);
  if (!decoder) return refuse(error);

  SphinxUtterances utterances(*decoder);
  for (std::size_t at = 0; at < wave->samples.size(); at += chunkSamples)
    utterances.feed(wave->samples.data() + at, std::min(chunkSamples, wave->samples.size() - at));
  utterances.finish();

  std::string output;
  std::size_t budget = static_cast<std::size_t>(commandLine->maxTokens);
  for (const auto& segment : utterances.segments()) {
    if (budget == 0) break;
    std::size_t words = 0;
    std::string text = asr::firstWords(segment.text, budget, words);
    budget -= std::min(words, budget);
    output += asr::segmentLine(segment.start, segment.end, text);
  }
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fflush(stdout) != 0)
    return refuse("cannot write the transcript");
  return 0;
}
