#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel::asr {

// --vae-model PATH --lm-model PATH --audio PATH -t THREADS --max-tokens COUNT [--greedy]
struct CommandLine {
  std::string acousticModel;  // --vae-model: the acoustic model folder
  std::string languageModel;  // --lm-model
  std::string audio;
  int threads = 1;
  int maxTokens = 0;
  bool greedy = false;  // one decoding pass with a narrower search
};

// Absent for anything else: a missing, repeated or unknown option, or a count out of range.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments);

}  // namespace quorvel::asr
