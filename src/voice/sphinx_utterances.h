#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "voice/sphinx_decoder.h"

namespace quorvel {

struct SphinxSegment {
  double start = 0;  // seconds from the start of the audio
  double end = 0;
  std::string text;
};

// Streams audio through a decoder and splits it at pauses into segments, as the decoder's voice
// activity detector sees them: each stretch of speech is one utterance.
class SphinxUtterances {
 public:
  explicit SphinxUtterances(SphinxDecoder& decoder);
  // Ends a running utterance, leaving the decoder ready for the next stream.
  ~SphinxUtterances();
  SphinxUtterances(const SphinxUtterances&) = delete;
  SphinxUtterances& operator=(const SphinxUtterances&) = delete;

  void feed(const std::int16_t* samples, std::size_t count);
  // Ends the running utterance; call once, after the last samples.
  void finish();

  const std::vector<SphinxSegment>& segments() const { return segments_; }
  // Everything recognised so far: the finished segments and the running utterance's hypothesis.
  std::string text() const;

 private:
  void feedPiece(const std::int16_t* samples, std::size_t count);
  void endUtterance();

  SphinxDecoder& decoder_;
  std::vector<SphinxSegment> segments_;
  std::size_t position_ = 0;  // samples fed so far
  double onset_ = 0;
  bool started_ = false;
  bool inSpeech_ = false;
};

}  // namespace quorvel
