#include "voice/speech_recognizer.h"

namespace quorvel {

void SpeechAudioRequest::append(const std::int16_t* samples, std::size_t count) {
  {
    std::lock_guard guard(lock_);
    if (ended_ || cancelled_) return;
    pending_.insert(pending_.end(), samples, samples + count);
  }
  wake_.notify_one();
}

void SpeechAudioRequest::endAudio() {
  {
    std::lock_guard guard(lock_);
    ended_ = true;
  }
  wake_.notify_one();
}

void SpeechAudioRequest::cancel() {
  {
    std::lock_guard guard(lock_);
    cancelled_ = true;
  }
  wake_.notify_one();
}

bool SpeechAudioRequest::cancelled() {
  std::lock_guard guard(lock_);
  return cancelled_;
}

SpeechAudioRequest::Next SpeechAudioRequest::wait(std::vector<std::int16_t>& samples) {
  std::unique_lock guard(lock_);
  wake_.wait(guard, [this] { return cancelled_ || ended_ || !pending_.empty(); });
  if (cancelled_) return Next::cancelled;
  if (!pending_.empty()) {
    samples.swap(pending_);
    pending_.clear();
    return Next::audio;
  }
  return Next::ended;
}

}  // namespace quorvel
