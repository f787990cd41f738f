#include "clipboard/clipboard_entry.h"

#include "assistant/ai_failure.h"
#include "assistant/chat_image.h"
#include "core/text.h"

namespace quorvel {

std::optional<ClipboardEntry> textEntry(std::string id, std::string text, std::int64_t copiedAt) {
  if (text.empty() || !text::isValidUtf8(text) || text::characterCount(text) > maximumClipboardEntryCharacters) {
    return std::nullopt;
  }
  auto key = text::folded(text);
  return ClipboardEntry{std::move(id), ClipboardEntry::Kind::text, std::move(text), std::move(key), false, copiedAt};
}

std::optional<ClipboardEntry> imageEntry(std::string id, std::string png, std::int64_t copiedAt) {
  try {
    ChatImage::admit(png);
  } catch (const AIFailure&) {
    return std::nullopt;
  }
  return ClipboardEntry{std::move(id), ClipboardEntry::Kind::image, std::move(png), {}, false, copiedAt};
}

}  // namespace quorvel
