#include "voice/pocketsphinx_recognizer.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/text.h"
#include "voice/sphinx_decoder.h"
#include "voice/sphinx_utterances.h"

namespace quorvel {

namespace {

constexpr int recognitionRate = 16000;
// Results are published after each slice of audio, also when the decoder is behind the microphone.
constexpr std::size_t sliceSamples = recognitionRate / 4;

// Loading takes about half a second, so the decoder of the last recording is kept for the next one.
class DecoderShelf {
 public:
  std::unique_ptr<SphinxDecoder> take(const SphinxModel& model, std::string& error) {
    {
      std::lock_guard guard(lock_);
      if (kept_ && keptModel_ == model.acoustic + '\n' + model.languageModel) return std::move(kept_);
    }
    return SphinxDecoder::load(model, {.sampleRate = recognitionRate, .parallelLoad = true}, error);
  }

  void keep(const SphinxModel& model, std::unique_ptr<SphinxDecoder> decoder) {
    std::lock_guard guard(lock_);
    kept_ = std::move(decoder);
    keptModel_ = model.acoustic + '\n' + model.languageModel;
  }

 private:
  std::mutex lock_;
  std::unique_ptr<SphinxDecoder> kept_;
  std::string keptModel_;
};

DecoderShelf& shelf() {
  static DecoderShelf decoders;
  return decoders;
}

// Takes a decoder on its own thread, then turns the request's audio into results until the audio
// ends or the task is cancelled.
class SphinxRecognitionTask final : public SpeechRecognitionTask {
 public:
  SphinxRecognitionTask(SphinxModel model, std::shared_ptr<SpeechAudioRequest> request, SpeechResultHandler handler)
      : request_(std::move(request)),
        thread_([model = std::move(model), request = request_, handler = std::move(handler)] {
          run(model, *request, handler);
        }) {}

  ~SphinxRecognitionTask() override {
    cancel();
    thread_.join();
  }

  void cancel() override { request_->cancel(); }

 private:
  static void run(const SphinxModel& model, SpeechAudioRequest& request, const SpeechResultHandler& handler) {
    std::string error;
    auto decoder = shelf().take(model, error);
    if (!decoder) {
      handler(std::nullopt, "The speech model could not be loaded (" + error + ").");
      return;
    }
    decode(*decoder, request, handler);
    shelf().keep(model, std::move(decoder));
  }

  static void decode(SphinxDecoder& decoder, SpeechAudioRequest& request, const SpeechResultHandler& handler) {
    SphinxUtterances utterances(decoder);
    std::string published;
    std::vector<std::int16_t> samples;
    while (true) {
      switch (request.wait(samples)) {
        case SpeechAudioRequest::Next::cancelled: return;
        case SpeechAudioRequest::Next::ended:
          utterances.finish();
          handler(SpeechResult{utterances.text(), true}, std::nullopt);
          return;
        case SpeechAudioRequest::Next::audio:
          for (std::size_t at = 0; at < samples.size(); at += sliceSamples) {
            // A decoder behind the microphone may hold seconds of audio; stopping must not wait for it.
            if (request.cancelled()) return;
            utterances.feed(samples.data() + at, std::min(sliceSamples, samples.size() - at));
            if (std::string text = utterances.text(); text != published) {
              published = text;
              handler(SpeechResult{std::move(text), false}, std::nullopt);
            }
          }
          break;
      }
    }
  }

  std::shared_ptr<SpeechAudioRequest> request_;
  std::thread thread_;
};

}  // namespace

std::shared_ptr<SpeechRecognizer> PocketSphinxRecognizer::forLanguage(const std::string& language,
                                                                      const std::string& modelRoot) {
  // Locale identifiers name the folders in lower case with a hyphen: "en-US" -> en-us.
  std::string name = text::lowercased(language);
  std::replace(name.begin(), name.end(), '_', '-');
  if (name.empty() || name.find('/') != std::string::npos || name.starts_with('.')) return nullptr;
  auto model = SphinxModel::inFolder((std::filesystem::path(modelRoot) / name).string(), name);
  if (!model.installed()) return nullptr;
  return std::make_shared<PocketSphinxRecognizer>(std::move(model));
}

bool PocketSphinxRecognizer::available() const { return model_.installed(); }

AudioFormat PocketSphinxRecognizer::audioFormat() const {
  return {SampleFormat::int16, recognitionRate, 1024};
}

std::unique_ptr<SpeechRecognitionTask> PocketSphinxRecognizer::recognize(std::shared_ptr<SpeechAudioRequest> request,
                                                                         SpeechResultHandler handler) {
  return std::make_unique<SphinxRecognitionTask>(model_, std::move(request), std::move(handler));
}

}  // namespace quorvel
