#include "voice/dictation_capture.h"

#include <cstring>
#include <vector>

namespace quorvel {

namespace {

constexpr AudioFormat captureFormat{SampleFormat::float32, 24000, 2048};

}  // namespace

DictationCapture::DictationCapture(std::unique_ptr<AudioInput> engine)
    : engine_(std::move(engine)), samples_(std::make_shared<DictationSamples>()) {}

DictationCapture::~DictationCapture() { stop(); }

std::optional<std::string> DictationCapture::start() {
  if (!engine_) return "No audio input.";
  std::weak_ptr<DictationSamples> weakSamples = samples_;
  tapInstalled_ = true;
  auto error = engine_->start(
      captureFormat,
      [weakSamples](const void* data, std::size_t bytes) {
        auto samples = weakSamples.lock();
        if (!samples) return;
        // The buffer's alignment is the library's; copy into floats before reading.
        std::vector<float> buffer(bytes / sizeof(float));
        std::memcpy(buffer.data(), data, buffer.size() * sizeof(float));
        samples->append(buffer.data(), buffer.size());
      },
      [] {});
  if (error) return error->description;
  return std::nullopt;
}

void DictationCapture::stop() {
  if (!tapInstalled_) return;
  engine_->stop();
  tapInstalled_ = false;
}

}  // namespace quorvel
