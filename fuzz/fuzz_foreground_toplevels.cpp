// The compositor's toplevel events: app ids and state arrays for a few toplevels, in any order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "keyboard/foreground_toplevels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::ForegroundToplevels toplevels;
  const char handles[4] = {};
  std::size_t at = 0;
  // Each event: a byte picking the event and the toplevel, a length byte, then that many bytes.
  while (at + 2 <= size) {
    const std::uint8_t event = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    const auto* payload = data + at + 2;
    const quorvel::ForegroundToplevels::Handle toplevel = &handles[event & 3];
    switch ((event >> 2) & 3) {
      case 0: toplevels.appID(toplevel, std::string(reinterpret_cast<const char*>(payload), length)); break;
      case 1: toplevels.states(toplevel, payload, length); break;
      case 2:
        if (auto front = toplevels.done(toplevel); front && front->empty()) __builtin_trap();
        break;
      default: toplevels.closed(toplevel); break;
    }
    at += 2 + length;
  }
  return 0;
}
