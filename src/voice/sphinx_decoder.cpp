#include "voice/sphinx_decoder.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorvel {

namespace {

constexpr char searchName[] = "ngram";

cmd_ln_t* makeConfig(const SphinxModel& model, const SphinxOptions& options, const std::string& dictionary) {
  std::string rate = std::to_string(options.sampleRate);
  // Frames stay 25.6 ms long whatever the rate, so faster rates need the larger transform.
  std::string fftSize = options.sampleRate > 16000 ? "1024" : "512";
  std::vector<std::string> arguments = {
      "decoder", "-hmm", model.acoustic, "-dict", dictionary, "-samprate", rate, "-nfft", fftSize,
      "-fwdflat", options.greedy ? "no" : "yes", "-maxhmmpf", options.greedy ? "5000" : "30000" /* the library's default */};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  return cmd_ln_parse_r(nullptr, ps_args(), static_cast<int32>(argv.size()), argv.data(), TRUE);
}

// Reads the language model, on another thread when loading in parallel, with settings of its own.
ngram_model_t* readLanguageModel(const SphinxModel& model, const SphinxOptions& options) {
  cmd_ln_t* config = makeConfig(model, options, model.dictionary);
  if (!config) return nullptr;
  // The same log base the decoder uses, so the scores it reads are the decoder's own.
  logmath_t* logMath = logmath_init(cmd_ln_float32_r(config, "-logbase"), 0, TRUE);
  ngram_model_t* languageModel =
      logMath ? ngram_model_read(config, model.languageModel.c_str(), NGRAM_AUTO, logMath) : nullptr;
  logmath_free(logMath);
  cmd_ln_free_r(config);
  return languageModel;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

// The pronunciations of the language model's words only: the search never reaches other words, and
// the full dictionary has almost twice as many, which the decoder would parse and index for nothing.
std::string vocabularyPronunciations(const std::string& dictionary, ngram_model_t* languageModel) {
  std::unordered_set<std::string_view> words;
  uint32 count = ngram_model_get_counts(languageModel)[0];
  words.reserve(count);
  for (uint32 id = 0; id < count; ++id)
    if (const char* word = ngram_word(languageModel, static_cast<int32>(id))) words.insert(word);
  std::string kept;
  kept.reserve(dictionary.size() / 2);
  for (std::size_t at = 0; at < dictionary.size();) {
    std::size_t end = dictionary.find('\n', at);
    if (end == std::string::npos) end = dictionary.size();
    std::string_view line(dictionary.data() + at, end - at);
    std::string_view word = line.substr(0, line.find_first_of(" \t"));
    if (auto alternative = word.find('('); alternative != std::string_view::npos) word = word.substr(0, alternative);
    if (words.contains(word)) kept.append(line).push_back('\n');
    at = end + 1;
  }
  return kept;
}

// An in-memory file holding the bytes, named by its /proc path while the descriptor is open; or -1.
int memoryFile(const std::string& bytes) {
  int file = ::memfd_create("dictionary", MFD_CLOEXEC);
  for (std::size_t written = 0; file >= 0 && written < bytes.size();) {
    ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
    if (n <= 0) {
      ::close(file);
      file = -1;
    } else {
      written += static_cast<std::size_t>(n);
    }
  }
  return file;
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
  std::future<ngram_model_t*> languageModel =
      std::async(options.parallelLoad ? std::launch::async : std::launch::deferred, readLanguageModel, model, options);
  auto dictionary = readFile(model.dictionary);
  ngram_model_t* ngrams = languageModel.get();
  if (!ngrams || !dictionary) {
    if (ngrams) ngram_model_free(ngrams);
    error = ngrams ? "the dictionary could not be read" : "the language model could not be loaded";
    return nullptr;
  }
  int pronunciations = memoryFile(vocabularyPronunciations(*dictionary, ngrams));
  cmd_ln_t* config = makeConfig(
      model, options, pronunciations >= 0 ? "/proc/self/fd/" + std::to_string(pronunciations) : model.dictionary);
  ps_decoder_t* decoder = config ? ps_init(config) : nullptr;
  if (pronunciations >= 0) ::close(pronunciations);
  if (!config) {
    ngram_model_free(ngrams);
    error = "the decoder settings were refused";
    return nullptr;
  }
  bool ready = decoder && ps_set_lm(decoder, searchName, ngrams) == 0 && ps_set_search(decoder, searchName) == 0;
  ngram_model_free(ngrams);  // the search holds its own reference
  if (!ready) {
    error = decoder ? "the language model does not fit the dictionary" : "the acoustic model could not be loaded";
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
