#include "bridge/page_message.h"

#include "core/json_limits.h"

namespace quorvel {
namespace {

bool hexDigits(std::string_view text, std::size_t at, unsigned& value) {
  if (at + 4 > text.size()) return false;
  value = 0;
  for (char c : text.substr(at, 4)) {
    const int digit = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

// JSON text whose "\uXXXX" escapes of unpaired surrogates read "\ufffd"; the JSON reader refuses them.
std::string withLoneSurrogatesReplaced(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '\\' || i + 1 >= json.size()) {
      out += json[i++];
      continue;
    }
    unsigned unit = 0;
    if (json[i + 1] != 'u' || !hexDigits(json, i + 2, unit)) {
      // Any other escape, "\\" among them, is two characters that are not the start of a surrogate.
      out.append(json.substr(i, 2));
      i += 2;
      continue;
    }
    unsigned low = 0;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool paired = high && json.substr(i + 6, 2) == "\\u" && hexDigits(json, i + 8, low) && low >= 0xDC00 &&
                        low <= 0xDFFF;
    if (paired) {
      out.append(json.substr(i, 12));
      i += 12;
    } else {
      out.append(unit >= 0xD800 && unit <= 0xDFFF ? "\\ufffd" : json.substr(i, 6));
      i += 6;
    }
  }
  return out;
}

}  // namespace

std::optional<PageMessage> readStampedMessage(std::string_view json, const void* view) {
  // A page is outside input: the body may nest as deep as any document the program reads, below the
  // envelope that stamps it.
  auto parsed = json_limits::parse(withLoneSurrogatesReplaced(json), json_limits::maximumDepth + 1);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto& stamped = *parsed;
  const auto mainFrame = stamped.find("mainFrame");
  const auto address = stamped.find("address");
  if (mainFrame == stamped.end() || !mainFrame->is_boolean() || address == stamped.end() || !address->is_string())
    return std::nullopt;
  PageMessage message;
  const auto body = stamped.find("body");
  if (body != stamped.end()) message.body = *body;
  message.mainFrame = mainFrame->get<bool>();
  message.view = view;
  message.frameAddress = address->get<std::string>();
  return message;
}

std::optional<PageEnvelope> admitPageMessage(const PageMessage& message, const void* expectedView, bool ownerExists,
                                             std::string_view expectedAddress) {
  if (!message.mainFrame) return std::nullopt;
  if (message.view != expectedView) return std::nullopt;
  if (!message.frameAddress || *message.frameAddress != expectedAddress) return std::nullopt;
  const auto& body = message.body;
  if (!body.is_object() || body.empty()) return std::nullopt;
  auto action = body.find("action");
  if (action == body.end() || !action->is_string()) return std::nullopt;
  if (!ownerExists) return std::nullopt;

  PageEnvelope envelope{action->get<std::string>()};
  if (auto value = body.find("value"); value != body.end() && value->is_object()) envelope.value = *value;
  return envelope;
}

}  // namespace quorvel
