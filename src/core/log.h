#pragma once

#include <string_view>

namespace quorvel {

// One plain line to the system log.
void logLine(std::string_view line);

}  // namespace quorvel
