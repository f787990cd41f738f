#pragma once

#include <string>
#include <string_view>

namespace quorvel::asr {

// The text with the escapes of a JSON string body (no surrounding quotes).
std::string jsonStringBody(std::string_view text);

// "[start - end] text\n", times in seconds with two decimals.
std::string segmentLine(double start, double end, std::string_view text);

// The first `count` space-separated words of the text, and how many it has.
std::string firstWords(std::string_view text, std::size_t count, std::size_t& words);

}  // namespace quorvel::asr
