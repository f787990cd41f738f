#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace quorvel::json_limits {

// Deep enough for every document the program reads or receives; copying or dumping a value recurses
// once per level, so a deeper one could exhaust the stack.
inline constexpr std::size_t maximumDepth = 64;

// Parses one JSON document from outside the program, or nothing when the text is not JSON or nests
// arrays and objects more than `depth` levels deep.
std::optional<nlohmann::json> parse(std::string_view text, std::size_t depth = maximumDepth);

}  // namespace quorvel::json_limits
