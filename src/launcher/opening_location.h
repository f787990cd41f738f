#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The file address of an absolute path; absent for anything else.
std::optional<std::string> fileAddress(const std::string& path);

// The path of a file address on this machine (no host, or "localhost"); absent for every other address.
std::optional<std::string> localPath(std::string_view location);

}  // namespace quorvel
