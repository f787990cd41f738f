#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The desktop portal names its screenshot by URI; it is outside input, so only a local regular file
// of bounded size is taken from it.
namespace quorvel::portal_screenshot {

// The absolute path of a file:// URI with no host or "localhost"; nullopt for anything else.
std::optional<std::string> localPath(std::string_view uri);

// Copies the regular file at source (not a link, at most maximumBytes) to target, which must not
// exist yet; a partly written target is removed. Returns why it failed, nullopt on success.
std::optional<std::string> copy(const std::string& source, const std::string& target, std::size_t maximumBytes);

}  // namespace quorvel::portal_screenshot
