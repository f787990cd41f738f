#include <algorithm>
#include <array>
#include <string_view>

#include "clipboard/clipboard_watch.h"

namespace quorvel {
namespace {

// Types password managers add so that clipboard histories leave the contents alone.
constexpr std::array<std::string_view, 2> concealedTypes = {"application/x-nspasteboard-concealed-type",
                                                            "org.nspasteboard.ConcealedType"};

}  // namespace

bool clipboardOfferIsPrivate(const ClipboardOffer& offer) {
  if (offer.passwordManagerHint && *offer.passwordManagerHint == "secret") return true;
  return std::any_of(offer.types.begin(), offer.types.end(), [](const std::string& type) {
    return std::find(concealedTypes.begin(), concealedTypes.end(), type) != concealedTypes.end();
  });
}

}  // namespace quorvel
