#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// One recorded copy: a text, or a PNG image kept as its bytes.
struct ClipboardEntry {
  enum class Kind { text, image };

  std::string id;
  Kind kind = Kind::text;
  // The text, or the PNG bytes.
  std::string content;
  // The text folded as the launcher folds (case and accents ignored), for search; empty for images.
  std::string key;
  bool pinned = false;
  // Milliseconds since the Unix epoch of the latest copy.
  std::int64_t copiedAt = 0;

  // What the entry holds in memory, counted against the history's budget.
  std::size_t bytes() const { return id.size() + content.size() + key.size() + sizeof(ClipboardEntry); }

  bool operator==(const ClipboardEntry&) const = default;
};

// The largest text recorded, in user-perceived characters: the clipboard page's read limit.
inline constexpr std::size_t maximumClipboardEntryCharacters = 20'000;

// An entry for a text that is not empty, is UTF-8 and within the character limit; else absent.
std::optional<ClipboardEntry> textEntry(std::string id, std::string text, std::int64_t copiedAt);
// An entry for one PNG image that passes the assistant's image admission; else absent.
std::optional<ClipboardEntry> imageEntry(std::string id, std::string png, std::int64_t copiedAt);

}  // namespace quorvel
