#include "voice/sphinx_decoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace quorvel {

namespace {

constexpr char searchName[] = "ngram";

cmd_ln_t* makeConfig(const SphinxModel& model, const SphinxOptions& options) {
  std::string rate = std::to_string(options.sampleRate);
  // Frames stay 25.6 ms long whatever the rate, so faster rates need the larger transform.
  std::string fftSize = options.sampleRate > 16000 ? "1024" : "512";
  std::vector<std::string> arguments = {
      "decoder", "-hmm", model.acoustic, "-dict", model.dictionary, "-samprate", rate, "-nfft", fftSize,
      "-fwdflat", options.greedy ? "no" : "yes", "-maxhmmpf", options.greedy ? "5000" : "30000"};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  return cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE);
}

// Reads the language model with a settings object of its own: the decoder writes to its settings
// while it loads, so the two loads share nothing.
ngram_model_t* readLanguageModel(const SphinxModel& model, const SphinxOptions& options) {
  cmd_ln_t* config = makeConfig(model, options);
  if (!config) return nullptr;
  // The same log base the decoder uses, so the scores it reads are the decoder's own.
  logmath_t* logMath = logmath_init(cmd_ln_float32_r(config, "-logbase"), 0, TRUE);
  ngram_model_t* languageModel =
      logMath ? ngram_model_read(config, model.languageModel.c_str(), NGRAM_AUTO, logMath) : nullptr;
  logmath_free(logMath);
  cmd_ln_free_r(config);
  return languageModel;
}

void discardMessage(void*, err_lvl_t, const char*, ...) {}

// The library's progress lines and settings table would land in the program's standard error or the
// user's terminal.
void silenceLibraryLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    err_set_logfp(nullptr);
    err_set_callback(discardMessage, nullptr);
  });
}

}  // namespace

std::unique_ptr<SphinxDecoder> SphinxDecoder::load(const SphinxModel& model, const SphinxOptions& options,
                                                   std::string& error) {
  if (!model.installed()) {
    error = "the speech model is not installed";
    return nullptr;
  }
  silenceLibraryLog();
  cmd_ln_t* config = makeConfig(model, options);
  if (!config) {
    error = "the decoder settings were refused";
    return nullptr;
  }
  std::future<ngram_model_t*> languageModel =
      std::async(options.parallelLoad ? std::launch::async : std::launch::deferred, readLanguageModel, model, options);
  ps_decoder_t* decoder = ps_init(config);
  ngram_model_t* ngrams = languageModel.get();
  bool ready = decoder && ngrams && ps_set_lm(decoder, searchName, ngrams) == 0 &&
               ps_set_search(decoder, searchName) == 0;
  if (ngrams) ngram_model_free(ngrams);  // the search holds its own reference
  if (!ready) {
    error = decoder ? "the language model could not be loaded" : "the acoustic model could not be loaded";
    if (decoder) ps_free(decoder);
    cmd_ln_free_r(config);
    return nullptr;
  }
  return std::unique_ptr<SphinxDecoder>(new SphinxDecoder(config, decoder, options.sampleRate));
}

SphinxDecoder::~SphinxDecoder() {
  ps_free(decoder_);
  cmd_ln_free_r(config_);
}

}  // namespace quorvel
