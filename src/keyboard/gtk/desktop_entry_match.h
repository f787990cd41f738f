#pragma once

#include <string>
#include <vector>

#include "keyboard/keyboard_bridge.h"

typedef struct _GDesktopAppInfo GDesktopAppInfo;

namespace quorvel {

// The desktop entry of a window from what describes it: the toolkit's application id, the window's class
// names (X11's WM_CLASS; a Wayland app id serves as one), else the resolved program it runs. Owned by
// the caller; null when no shown entry matches.
GDesktopAppInfo* desktopEntryForWindow(const std::vector<std::string>& applicationID,
                                       const std::vector<std::string>& classNames, const std::string& executable);

// Sets the entry's id (without ".desktop") and localized name.
void describeByEntry(FrontmostApplication& application, GDesktopAppInfo* entry);

}  // namespace quorvel
