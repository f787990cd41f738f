#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace quorvel {

// The XDG autostart entry that starts Quorvel at login: <AppIdentifier>.desktop in the autostart folder
// of $XDG_CONFIG_HOME.
std::string autostartEntryFile();
// The entry's text, starting the program at programPath.
std::string autostartEntryText(std::string_view programPath);
// Whether the entry is in place.
bool startsAtLogin();
// Writes the entry for programPath, or removes it; the file system's error when that fails.
std::optional<std::string> setStartAtLogin(bool on, std::string_view programPath);

// `quorvel --autostart on|off` for the running program; returns the exit status.
int runAutostart(bool on, std::ostream& out, std::ostream& err);

}  // namespace quorvel
