#pragma once

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace quorvel {

// Raises the window with the time of the user's key or click being handled, so the window manager's
// focus-stealing prevention lets it take the focus. A request from another process (`quorvel
// --settings`) has no such event: the X server's time of the request stands for it.
inline void presentForUser(GtkWindow* window) {
  guint32 time = gtk_get_current_event_time();
  if (time == GDK_CURRENT_TIME && GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)))) {
    gtk_widget_realize(GTK_WIDGET(window));
    time = gdk_x11_get_server_time(gtk_widget_get_window(GTK_WIDGET(window)));
  }
  // A window minimised before it was hidden would come back minimised.
  gtk_window_deiconify(window);
  gtk_window_present_with_time(window, time);
}

}  // namespace quorvel
