#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _GIcon GIcon;

namespace quorvel {

// What the launcher needs of an application's desktop entry file, read as the desktop reads it: the
// first group must be "Desktop Entry" with Type=Application, and an Exec line must parse as a command.
// Whether a program named by TryExec or Exec is installed, and which desktop runs, are asked when the
// entry is shown, not stored here: they change without the file changing.
struct DesktopEntry {
  std::optional<std::string> name;  // localized for this process's languages
  bool hidden = false;              // Hidden=true: the user deleted the entry
  bool noDisplay = false;
  std::optional<std::vector<std::string>> onlyShowIn;
  std::vector<std::string> notShowIn;
  std::string tryExec;  // empty: none
  std::string program;  // the Exec line's program; empty: no Exec line
  std::string icon;     // the Icon line, localized; empty: none
  bool operator==(const DesktopEntry&) const = default;

  // Absent for a file that cannot be read or is no application entry.
  static std::optional<DesktopEntry> read(const std::string& path);
};

// The icon an entry's Icon line names, as the desktop reads it (new reference); null for an empty line.
GIcon* desktopEntryIcon(const std::string& icon);

// The names in $XDG_CURRENT_DESKTOP, in order.
std::vector<std::string> currentDesktops();

// Whether programs are installed, each looked up in $PATH once.
class ProgramLookup {
 public:
  bool installed(const std::string& program);

 private:
  std::unordered_map<std::string, bool> known_;
};

// The name the desktop's menus would show the entry under, or absent when they would not show it:
// hidden, NoDisplay, OnlyShowIn/NotShowIn against `desktops`, a TryExec or Exec program not installed.
std::optional<std::string> shownName(const DesktopEntry& entry, const std::vector<std::string>& desktops,
                                     ProgramLookup& programs);

}  // namespace quorvel
