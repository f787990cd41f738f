// The cleanup of the local recogniser's output.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/text.h"
#include "voice/launcher_dictation.h"

namespace quorvel {

namespace {

constexpr std::size_t transcriptLimit = 512;

bool isLineBreak(UChar32 c) {
  return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHorizontalSpace(UChar32 c) { return c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); }

// Calls `visit(codePoint, start, end)` for each code point; malformed bytes come as negative values.
template <typename Visit>
void eachCodePoint(std::string_view s, Visit visit) {
  int32_t at = 0;
  auto length = static_cast<int32_t>(s.size());
  while (at < length) {
    int32_t start = at;
    UChar32 c;
    U8_NEXT(s.data(), at, length, c);
    visit(c, static_cast<std::size_t>(start), static_cast<std::size_t>(at));
  }
}

std::vector<std::string_view> lines(std::string_view raw) {
  std::vector<std::string_view> pieces;
  std::size_t pieceStart = 0;
  eachCodePoint(raw, [&](UChar32 c, std::size_t start, std::size_t end) {
    if (!isLineBreak(c)) return;
    if (start > pieceStart) pieces.push_back(raw.substr(pieceStart, start - pieceStart));
    pieceStart = end;
  });
  if (raw.size() > pieceStart) pieces.push_back(raw.substr(pieceStart));
  return pieces;
}

std::string_view trimmedHorizontally(std::string_view line) {
  std::size_t first = line.size(), last = 0;
  eachCodePoint(line, [&](UChar32 c, std::size_t start, std::size_t end) {
    if (isHorizontalSpace(c)) return;
    first = std::min(first, start);
    last = end;
  });
  return first >= last ? std::string_view() : line.substr(first, last - first);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The length of the segment prefix "^\[[0-9.]+ - [0-9.]+\] (?:Speaker [0-9]+: )?" at the start of
// `line`, matched by hand: a backtracking regex recurses once per character of a long timestamp.
std::optional<std::size_t> segmentPrefixLength(std::string_view line) {
  std::size_t at = 0;
  auto literal = [&](std::string_view expected) {
    if (line.substr(at, expected.size()) != expected) return false;
    at += expected.size();
    return true;
  };
  auto run = [&](std::string_view allowed) {
    const std::size_t start = at;
    while (at < line.size() && allowed.find(line[at]) != std::string_view::npos) ++at;
    return at > start;
  };
  constexpr std::string_view timeCharacters = "0123456789.";
  if (!literal("[") || !run(timeCharacters) || !literal(" - ") || !run(timeCharacters) || !literal("] ")) {
    return std::nullopt;
  }
  const std::size_t afterTimes = at;
  if (!literal("Speaker ") || !run("0123456789") || !literal(": ")) at = afterTimes;
  return at;
}

std::string segmentText(std::string rest) {
  auto decoded = nlohmann::json::parse("\"" + rest + "\"", nullptr, false);
  if (decoded.is_string()) return decoded.get<std::string>();
  replaceAll(rest, "\\\\\"", "\"");
  replaceAll(rest, "\\\\\\\\", "\\\\");
  return rest;
}

}  // namespace

std::string LauncherDictation::transcript(std::string_view raw) {
  std::string joined;
  for (std::string_view piece : lines(raw)) {
    std::string_view line = trimmedHorizontally(piece);
    std::string kept;
    if (auto prefix = segmentPrefixLength(line)) {
      kept = segmentText(std::string(line.substr(*prefix)));
    } else if (line.starts_with('[') || line.starts_with('{')) {
      continue;
    } else {
      kept = std::string(line);
    }
    if (!joined.empty()) joined += ' ';
    joined += kept;
  }
  std::string collapsed;
  for (const auto& word : text::words(joined)) {
    if (!collapsed.empty()) collapsed += ' ';
    collapsed += word;
  }
  return text::prefixCharacters(collapsed, transcriptLimit);
}

}  // namespace quorvel
