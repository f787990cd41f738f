#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard_entry.h"
#include "clipboard/clipboard_watch.h"

namespace quorvel {

// The reading of one owner's offer, whatever carries it. The targets and the UTF-8 text are asked for at
// once (the owner may change again any moment); the password manager's hint once the targets show it.
// Answers come whole or in increments, each bounded. The text reaches offer() only once the targets (and
// the hint) show the offer is not private.
class ClipboardOfferRead {
 public:
  enum class Part { targets, text, hint };
  enum class Outcome {
    waiting,        // answers are still due
    readHint,       // the targets offer the hint: ask for it, then call asked()
    deliver,        // complete: the text, or a private offer without it
    readElsewhere,  // no UTF-8 text came: the offered types say what else to read
    dropped,        // targets or hint refused, an answer past its limit, or none in time
  };

  // Any character may take four bytes.
  static constexpr std::size_t maximumTextBytes = 4 * maximumClipboardEntryCharacters;
  static constexpr std::size_t maximumHintBytes = 1024;
  static constexpr std::size_t maximumTargets = 1024;
  // How long an asked part may go without an answer or an increment.
  static constexpr std::int64_t answerTimeoutMs = 1000;

  // What an answer may hold; the targets as 4-byte atoms on the wire.
  static std::size_t maximumBytes(Part part);

  explicit ClipboardOfferRead(std::int64_t nowMs) : lastActivityMs_(nowMs) {}

  // The targets; absent when refused.
  void targetsAnswered(std::optional<std::vector<std::string>> types, std::int64_t nowMs);
  // A whole text or hint; absent when refused.
  void answered(Part part, std::optional<std::string_view> bytes, std::int64_t nowMs);
  // The owner sends `part` in increments instead: each one appends, an empty one ends it.
  void incrementsStarted(Part part, std::int64_t nowMs);
  void increment(Part part, std::string_view bytes, std::int64_t nowMs);
  // The hint was asked for.
  void asked(Part part, std::int64_t nowMs);
  // Gives up when an asked part has been silent too long.
  void checkTime(std::int64_t nowMs);

  // True while `part` has been asked for and not fully answered.
  bool awaiting(Part part) const;
  bool incremental(Part part) const { return answer(part).state == State::increments; }
  Outcome outcome() const;
  // When checkTime() next has something to do; absent when nothing is awaited.
  std::optional<std::int64_t> deadlineMs() const;
  // What was read, with the text only when the offer is not private.
  ClipboardOffer offer() const;

 private:
  enum class State { unasked, asked, increments, done, refused };
  struct Answer {
    State state = State::asked;
    std::string bytes;
  };
  Answer& answer(Part part);
  const Answer& answer(Part part) const;
  bool offersHint() const;
  // The types and the hint, never the text.
  ClipboardOffer described() const;
  void append(Part part, std::string_view bytes);

  Answer targets_;
  Answer text_;
  Answer hint_{State::unasked, {}};
  std::vector<std::string> types_;
  bool dropped_ = false;
  std::int64_t lastActivityMs_;
};

}  // namespace quorvel
