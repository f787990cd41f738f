#pragma once

#include <memory>
#include <string>

#include "voice/sphinx_model.h"

struct ps_decoder_s;
struct cmd_ln_s;

namespace quorvel {

struct SphinxOptions {
  int sampleRate = 16000;
  // Loads the language model on a second thread while the dictionary is read.
  bool parallelLoad = false;
  // Skips the flat-lexicon second pass and keeps at most 5000 active HMMs a frame: on Debian's test
  // recordings the same words for 13-32% less work than the library's defaults.
  bool greedy = false;
};

// One loaded PocketSphinx decoder with an n-gram search; used by one thread at a time.
class SphinxDecoder {
 public:
  // Null with the reason in `error` when the model cannot be loaded.
  static std::unique_ptr<SphinxDecoder> load(const SphinxModel& model, const SphinxOptions& options,
                                             std::string& error);
  ~SphinxDecoder();
  SphinxDecoder(const SphinxDecoder&) = delete;
  SphinxDecoder& operator=(const SphinxDecoder&) = delete;

  ps_decoder_s* get() const { return decoder_; }
  int sampleRate() const { return sampleRate_; }

 private:
  SphinxDecoder(cmd_ln_s* config, ps_decoder_s* decoder, int sampleRate)
      : config_(config), decoder_(decoder), sampleRate_(sampleRate) {}

  cmd_ln_s* config_;
  ps_decoder_s* decoder_;
  int sampleRate_;
};

}  // namespace quorvel
