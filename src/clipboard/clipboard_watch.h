#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// What another program put on the CLIPBOARD. Adapters leave the contents out of an offer that is
// private (clipboardOfferIsPrivate).
struct ClipboardOffer {
  // The offered targets (X11) or mime types (Wayland), as the owner names them.
  std::vector<std::string> types;
  // The value of the "x-kde-passwordManagerHint" type when it is offered.
  std::optional<std::string> passwordManagerHint;
  // The contents: UTF-8 text, or the bytes of a PNG image; neither for a private offer.
  std::optional<std::string> text;
  std::optional<std::string> png;
};

// Watches the desktop's CLIPBOARD in the background and reports each new owner's offer on the main
// loop, in the order the owners took the clipboard. Quorvel's own copies may be reported too: the code
// that copies records them itself, and the same contents again only move their entry up.
// Adapters: X11 through GTK (gtk/), Wayland through wlr-data-control.
class ClipboardWatch {
 public:
  using Arrived = std::function<void(ClipboardOffer)>;

  virtual ~ClipboardWatch() = default;
  // Starts reporting to `arrived` until the watch is destroyed.
  virtual void start(Arrived arrived) = 0;
};

// "x-kde-passwordManagerHint" = "secret", or a type that marks the contents as concealed.
bool clipboardOfferIsPrivate(const ClipboardOffer& offer);

}  // namespace quorvel
