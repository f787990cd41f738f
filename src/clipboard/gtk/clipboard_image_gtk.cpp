#include "clipboard/gtk/clipboard_image_gtk.h"

#include <gtk/gtk.h>

#include "clipboard/gtk/clipboard_watch_gtk.h"

namespace quorvel {
namespace {

void giveBytes(GtkClipboard*, GtkSelectionData* selection, guint, gpointer data) {
  const auto* png = static_cast<const std::string*>(data);
  gtk_selection_data_set(selection, gdk_atom_intern_static_string(GtkClipboardWatch::pngTarget), 8,
                         reinterpret_cast<const guchar*>(png->data()), static_cast<gint>(png->size()));
}

void dropBytes(GtkClipboard*, gpointer data) { delete static_cast<std::string*>(data); }

}  // namespace

void offerClipboardPng(std::string png) {
  static const GtkTargetEntry targets[] = {{const_cast<gchar*>(GtkClipboardWatch::pngTarget), 0, 0}};
  gtk_clipboard_set_with_data(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets, 1, giveBytes, dropBytes,
                              new std::string(std::move(png)));
}

}  // namespace quorvel
