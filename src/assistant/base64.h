#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Appends bytes in standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Written here
// because the screenshots are up to 8 MB and GLib's encoder is about twenty times slower.
void appendBase64(std::string& out, std::string_view bytes);

}  // namespace quorvel
