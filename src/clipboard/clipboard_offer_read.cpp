#include "clipboard/clipboard_offer_read.h"

#include <algorithm>
#include <utility>

namespace quorvel {
namespace {

constexpr char passwordManagerHintType[] = "x-kde-passwordManagerHint";

}  // namespace

ClipboardOfferRead::Answer& ClipboardOfferRead::answer(Part part) {
  return const_cast<Answer&>(std::as_const(*this).answer(part));
}

const ClipboardOfferRead::Answer& ClipboardOfferRead::answer(Part part) const {
  switch (part) {
    case Part::targets:
      return targets_;
    case Part::text:
      return text_;
    case Part::hint:
      break;
  }
  return hint_;
}

std::size_t ClipboardOfferRead::maximumBytes(Part part) {
  switch (part) {
    case Part::targets:
      return 4 * maximumTargets;
    case Part::text:
      return maximumTextBytes;
    case Part::hint:
      break;
  }
  return maximumHintBytes;
}

bool ClipboardOfferRead::awaiting(Part part) const {
  const auto state = answer(part).state;
  return state == State::asked || state == State::increments;
}

bool ClipboardOfferRead::offersHint() const {
  return std::find(types_.begin(), types_.end(), passwordManagerHintType) != types_.end();
}

void ClipboardOfferRead::targetsAnswered(std::optional<std::vector<std::string>> types, std::int64_t nowMs) {
  if (!awaiting(Part::targets)) return;
  lastActivityMs_ = nowMs;
  if (!types || types->size() > maximumTargets) {
    targets_.state = State::refused;
    return;
  }
  types_ = std::move(*types);
  targets_.state = State::done;
}

void ClipboardOfferRead::answered(Part part, std::optional<std::string_view> bytes, std::int64_t nowMs) {
  // Targets are names, not bytes; and an answer nobody waits for (a repeated or late one) changes nothing.
  if (part == Part::targets || answer(part).state != State::asked) return;
  lastActivityMs_ = nowMs;
  if (!bytes) {
    answer(part).state = State::refused;
    return;
  }
  append(part, *bytes);
  if (!dropped_) answer(part).state = State::done;
}

void ClipboardOfferRead::incrementsStarted(Part part, std::int64_t nowMs) {
  if (part == Part::targets || answer(part).state != State::asked) return;
  lastActivityMs_ = nowMs;
  answer(part).state = State::increments;
}

void ClipboardOfferRead::increment(Part part, std::string_view bytes, std::int64_t nowMs) {
  if (!incremental(part)) return;
  lastActivityMs_ = nowMs;
  if (bytes.empty()) {
    answer(part).state = State::done;
    return;
  }
  append(part, bytes);
}

void ClipboardOfferRead::append(Part part, std::string_view bytes) {
  auto& held = answer(part).bytes;
  if (bytes.size() > maximumBytes(part) - held.size()) {
    // Never held past its limit: the whole offer is given up.
    dropped_ = true;
    held.clear();
    held.shrink_to_fit();
    return;
  }
  held.append(bytes);
}

void ClipboardOfferRead::asked(Part part, std::int64_t nowMs) {
  if (answer(part).state != State::unasked) return;
  lastActivityMs_ = nowMs;
  answer(part).state = State::asked;
}

std::optional<std::int64_t> ClipboardOfferRead::deadlineMs() const {
  if (dropped_ || !(awaiting(Part::targets) || awaiting(Part::text) || awaiting(Part::hint))) return std::nullopt;
  return lastActivityMs_ + answerTimeoutMs;
}

void ClipboardOfferRead::checkTime(std::int64_t nowMs) {
  const auto deadline = deadlineMs();
  if (deadline && nowMs >= *deadline && outcome() == Outcome::waiting) dropped_ = true;
}

ClipboardOfferRead::Outcome ClipboardOfferRead::outcome() const {
  if (dropped_) return Outcome::dropped;
  if (awaiting(Part::targets)) return Outcome::waiting;
  if (targets_.state == State::refused) return Outcome::dropped;
  if (offersHint()) {
    switch (hint_.state) {
      case State::unasked:
        return Outcome::readHint;
      case State::asked:
      case State::increments:
        return Outcome::waiting;
      case State::refused:
        // A hint that is offered but cannot be read may be "secret": the offer is left alone.
        return Outcome::dropped;
      case State::done:
        break;
    }
  }
  if (clipboardOfferIsPrivate(described())) return Outcome::deliver;
  if (awaiting(Part::text)) return Outcome::waiting;
  return text_.state == State::done ? Outcome::deliver : Outcome::readElsewhere;
}

ClipboardOffer ClipboardOfferRead::described() const {
  ClipboardOffer offer;
  offer.types = types_;
  if (hint_.state == State::done) offer.passwordManagerHint = hint_.bytes;
  return offer;
}

ClipboardOffer ClipboardOfferRead::offer() const {
  auto offer = described();
  if (outcome() == Outcome::deliver && text_.state == State::done && !clipboardOfferIsPrivate(offer)) {
    offer.text = text_.bytes;
  }
  return offer;
}

}  // namespace quorvel
