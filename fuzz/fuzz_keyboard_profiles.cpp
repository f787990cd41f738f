// The keyboard profile document: bounded JSON, decoding, the rules, and encoding what passed them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/json_limits.h"
#include "keyboard/keyboard_profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = quorvel::json_limits::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  auto decoded = quorvel::KeyboardProfiles::fromJSON(*parsed);
  if (decoded.profiles && decoded.profiles->validate()) {
    // What validates must encode and decode to the same document.
    auto again = quorvel::KeyboardProfiles::fromJSON(decoded.profiles->toJSON());
    if (!again.profiles || !(*again.profiles == *decoded.profiles)) __builtin_trap();
    (void)decoded.profiles->toJSON().dump();
  }
  return 0;
}
