#include "launcher/gtk/panel_layer_surface.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>

#include "core/log.h"

namespace quorvel::panel_layer_surface {

bool adopt(GtkWindow* window) {
  if (!gtk_layer_is_supported()) {
    if (GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()))
      logLine("No layer shell on this compositor: the launcher is an ordinary window");
    return false;
  }
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, "quorvel-launcher");
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  // Anchored to the top edge alone: the compositor centres the surface across its output.
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
  return true;
}

void place(GtkWindow* window, const ScreenRect& area, const ScreenRect& place) {
  gtk_layer_set_margin(window, GTK_LAYER_SHELL_EDGE_TOP, place.y - area.y);
}

}  // namespace quorvel::panel_layer_surface
