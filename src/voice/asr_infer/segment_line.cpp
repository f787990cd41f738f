#include "voice/asr_infer/segment_line.h"

#include <cstdio>

namespace quorvel::asr {

std::string jsonStringBody(std::string_view text) {
  std::string body;
  body.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"': body += "\\\""; break;
      case '\\': body += "\\\\"; break;
      case '\b': body += "\\b"; break;
      case '\f': body += "\\f"; break;
      case '\n': body += "\\n"; break;
      case '\r': body += "\\r"; break;
      case '\t': body += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          body += escaped;
        } else {
          body += c;
        }
    }
  }
  return body;
}

std::string segmentLine(double start, double end, std::string_view text) {
  char range[64];
  std::snprintf(range, sizeof range, "[%.2f - %.2f] ", start, end);
  return range + jsonStringBody(text) + "\n";
}

std::string firstWords(std::string_view text, std::size_t count, std::size_t& words) {
  words = 0;
  std::string kept;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (words < count) {
      if (!kept.empty()) kept += ' ';
      kept += text.substr(start, end - start);
    }
    ++words;
    at = end;
  }
  return kept;
}

}  // namespace quorvel::asr
