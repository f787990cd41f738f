#pragma once

#include <gtk/gtk.h>

#include "launcher/launcher_panel_layout.h"

namespace quorvel::panel_layer_surface {

// Makes the window a wlr-layer-shell surface where the compositor offers that (sway, Hyprland, KDE
// Plasma, labwc): on the overlay layer above every window, without decorations, with the keyboard to
// itself while shown, on the output the compositor gives the focus. Call before the window is realized.
// False elsewhere (X11, GNOME): the window stays an undecorated one kept above.
bool adopt(GtkWindow* window);

// Puts the surface's top edge at `place` within the monitor whose area is `area`; the compositor
// centres it across.
void place(GtkWindow* window, const ScreenRect& area, const ScreenRect& place);

}  // namespace quorvel::panel_layer_surface
