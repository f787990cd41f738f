// An owner's answers in any order, size and timing: a text is never given beyond its limit, before the
// targets, or with a private offer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard_offer_read.h"

namespace {

using quorvel::ClipboardOfferRead;
using Part = ClipboardOfferRead::Part;

constexpr std::array<std::string_view, 5> typeNames = {"UTF8_STRING", "image/png", "x-kde-passwordManagerHint",
                                                       "org.nspasteboard.ConcealedType", "TARGETS"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  ClipboardOfferRead read(0);
  std::int64_t now = 0;
  bool targetsKnown = false;
  while (input.size() >= 2) {
    const auto op = static_cast<std::uint8_t>(input[0]);
    const auto argument = static_cast<std::uint8_t>(input[1]);
    input.remove_prefix(2);
    const Part part = (op >> 4) % 2 == 0 ? Part::text : Part::hint;
    // A chunk of the input, sometimes repeated past the text's limit.
    const std::string_view slice = input.substr(0, argument % 16);
    input.remove_prefix(slice.size());
    std::string bytes(slice);
    if (argument >= 0xf0) bytes.resize(ClipboardOfferRead::maximumTextBytes - argument % 8, 'x');
    now += argument % 4 == 0 ? argument * 8 : 1;
    switch (op % 7) {
      case 0: {
        std::vector<std::string> types;
        for (std::size_t bit = 0; bit < typeNames.size(); ++bit) {
          if (argument & (1u << bit)) types.emplace_back(typeNames[bit]);
        }
        if (argument & 0x80) {
          read.targetsAnswered(std::nullopt, now);
        } else {
          read.targetsAnswered(types, now);
          targetsKnown = true;
        }
        break;
      }
      case 1:
        read.answered(part, bytes, now);
        break;
      case 2:
        read.answered(part, std::nullopt, now);
        break;
      case 3:
        read.incrementsStarted(part, now);
        break;
      case 4:
        read.increment(part, bytes, now);
        break;
      case 5:
        read.asked(part, now);
        break;
      default:
        read.checkTime(now);
        break;
    }
    const auto offer = read.offer();
    if (!offer.text) continue;
    if (!targetsKnown || read.outcome() != ClipboardOfferRead::Outcome::deliver ||
        offer.text->size() > ClipboardOfferRead::maximumTextBytes || quorvel::clipboardOfferIsPrivate(offer)) {
      std::abort();
    }
  }
  return 0;
}
