#pragma once

#include <string>

typedef struct _GSettingsBackend GSettingsBackend;

namespace quorvel {

// The desktop's own keyboard shortcut for desktops where Shift+Space cannot be grabbed: on GNOME a
// custom keybinding Shift+Space running the toggle command, added beside the user's own ones.
namespace gnome_shortcut {

enum class Result { added, alreadyPresent, unavailable };

// The GNOME media-keys schemas are installed (null backend: the default one).
bool available();
// Adds the keybinding once: a second call finds it and changes nothing. `backend` replaces the
// default settings backend (tests use a key file).
Result addToggle(const std::string& command, GSettingsBackend* backend = nullptr);

// The command the keybinding runs: "quorvel --toggle" when that finds this program, else its full path.
std::string toggleCommand();

}  // namespace gnome_shortcut
}  // namespace quorvel
