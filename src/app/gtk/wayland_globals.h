#pragma once

#include <set>
#include <string>

namespace quorvel {

// The protocol interfaces the Wayland compositor offers its clients ("zwlr_screencopy_manager_v1", ...),
// asked once on GDK's display; empty on any other display. Main loop only.
std::set<std::string> waylandGlobals();

}  // namespace quorvel
