#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// One script message as the web view delivered it, before any check.
struct PageMessage {
  // The posted value. The adapter converts it with a depth-bounded reader: pages are outside input.
  nlohmann::json body;
  // Whether the main frame of its view sent it.
  bool mainFrame = false;
  // The identity of the sending view, compared with the bridge's own view; never dereferenced.
  const void* view = nullptr;
  // The sending frame's address, absent when the frame has none.
  std::optional<std::string> frameAddress;
};

// An admitted message: its action and its arguments (an object, empty when "value" is not one).
struct PageEnvelope {
  std::string action;
  nlohmann::json value = nlohmann::json::object();
};

// Reads the envelope a frame's bridge script stamped ({"mainFrame", "address", "body"}) from the JSON
// text the web view gives for it; absent when it is not one. A lone UTF-16 surrogate in a string (half
// of a deleted emoji) becomes U+FFFD, as a page's text would be shown.
std::optional<PageMessage> readStampedMessage(std::string_view json, const void* view);

// The transport's checks, in order: main frame, the bridge's own view (two absent views match),
// the page's own address ("about:blank" for a page loaded as markup), a non-empty object body with a
// string "action", a living owner. Absent when any fails; the caller then refuses the message.
std::optional<PageEnvelope> admitPageMessage(const PageMessage& message, const void* expectedView, bool ownerExists,
                                             std::string_view expectedAddress = "about:blank");

}  // namespace quorvel
