#pragma once

#include <memory>
#include <string>

#include "voice/speech_recognizer.h"
#include "voice/sphinx_model.h"

namespace quorvel {

// Speech recognition in process with PocketSphinx, for a language whose model is installed under
// the model root as Debian lays it out (<root>/en-us/en-us, en-us.lm.bin, cmudict-en-us.dict).
class PocketSphinxRecognizer final : public SpeechRecognizer {
 public:
  static constexpr char debianModelRoot[] = "/usr/share/pocketsphinx/model";

  // Null when no model for the language is installed.
  static std::shared_ptr<SpeechRecognizer> forLanguage(const std::string& language,
                                                       const std::string& modelRoot = debianModelRoot);

  explicit PocketSphinxRecognizer(SphinxModel model) : model_(std::move(model)) {}

  bool available() const override;
  AudioFormat audioFormat() const override;
  std::unique_ptr<SpeechRecognitionTask> recognize(std::shared_ptr<SpeechAudioRequest> request,
                                                   SpeechResultHandler handler) override;

 private:
  SphinxModel model_;
};

}  // namespace quorvel
