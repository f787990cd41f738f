#include "voice/pocketsphinx_recognizer.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "core/text.h"
#include "voice/sphinx_decoder.h"
#include "voice/sphinx_utterances.h"

namespace quorvel {

namespace {

constexpr int recognitionRate = 16000;
// Results are published after each slice of audio, also when the decoder is behind the microphone.
constexpr std::size_t sliceSamples = recognitionRate / 4;

// Loads the decoder on its own thread, then turns the request's audio into results until the audio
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
    auto decoder = SphinxDecoder::load(model, {.sampleRate = recognitionRate, .parallelLoad = true}, error);
    if (!decoder) {
      handler(std::nullopt, "The speech model could not be loaded (" + error + ").");
      return;
    }
    SphinxUtterances utterances(*decoder);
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
