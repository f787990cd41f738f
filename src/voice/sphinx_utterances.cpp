#include "voice/sphinx_utterances.h"

#include <pocketsphinx.h>

#include <algorithm>

namespace quorvel {

namespace {

// The detector reports speech 10 frames after it starts and keeps 20 frames before that.
constexpr double detectionLag = 0.3;
constexpr double framesPerSecond = 100;

std::string hypothesis(ps_decoder_t* decoder) {
  const char* text = ps_get_hyp(decoder, nullptr);
  return text ? text : "";
}

}  // namespace

SphinxUtterances::SphinxUtterances(SphinxDecoder& decoder) : decoder_(decoder) {}

SphinxUtterances::~SphinxUtterances() {
  if (started_) ps_end_utt(decoder_.get());
}

void SphinxUtterances::feed(const std::int16_t* samples, std::size_t count) {
  // The detector's state is read between pieces, so a piece must be shorter than the pause that ends
  // an utterance (0.5 s), or a whole utterance could start and end unseen inside one piece.
  auto piece = static_cast<std::size_t>(decoder_.sampleRate() / 10);
  for (std::size_t at = 0; at < count; at += piece) feedPiece(samples + at, std::min(piece, count - at));
}

void SphinxUtterances::feedPiece(const std::int16_t* samples, std::size_t count) {
  ps_decoder_t* decoder = decoder_.get();
  if (!started_) {
    ps_start_utt(decoder);
    started_ = true;
  }
  ps_process_raw(decoder, samples, count, FALSE, FALSE);
  position_ += count;
  bool speech = ps_get_in_speech(decoder);
  if (speech && !inSpeech_) {
    inSpeech_ = true;
    onset_ = std::max(0.0, static_cast<double>(position_) / decoder_.sampleRate() - detectionLag);
  } else if (!speech && inSpeech_) {
    endUtterance();
    ps_start_utt(decoder);
    started_ = true;
  }
}

void SphinxUtterances::finish() {
  if (started_) endUtterance();
}

void SphinxUtterances::endUtterance() {
  ps_decoder_t* decoder = decoder_.get();
  ps_end_utt(decoder);
  started_ = false;
  if (!inSpeech_) return;
  inSpeech_ = false;
  std::string text = hypothesis(decoder);
  if (text.empty()) return;
  double length = ps_get_n_frames(decoder) / framesPerSecond;
  segments_.push_back({onset_, onset_ + length, std::move(text)});
}

std::string SphinxUtterances::text() const {
  std::string all;
  auto add = [&all](const std::string& piece) {
    if (piece.empty()) return;
    if (!all.empty()) all += ' ';
    all += piece;
  };
  for (const auto& segment : segments_) add(segment.text);
  if (inSpeech_) add(hypothesis(decoder_.get()));
  return all;
}

}  // namespace quorvel
