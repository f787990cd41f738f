#pragma once

namespace quorvel {

// True when the session bus has a known address ($DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus).
// Without one GIO would autolaunch a bus: a wait of seconds, and a daemon that outlives the process.
bool sessionBusKnown();

// Where the desktop portal's frontend answers on the session bus.
inline constexpr char desktopPortalName[] = "org.freedesktop.portal.Desktop";
inline constexpr char desktopPortalPath[] = "/org/freedesktop/portal/desktop";

}  // namespace quorvel
