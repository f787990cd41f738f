#include "launcher/gtk/launcher_appearance.h"

#include <gtk/gtk.h>

namespace quorvel::launcher_appearance {
namespace {

// Sizes in points are logical pixels here.
constexpr char sheet[] = R"css(
.quorvel-transparent { background-color: transparent; }
.quorvel-search, .quorvel-search:focus {
  font-size: 23px; background: none; border: none; box-shadow: none; outline: none;
  padding: 0 2px; min-height: 0;
}
.quorvel-action {
  font-size: 12px; padding: 0; margin: 0; min-height: 0; min-width: 0;
  border: none; background: none; box-shadow: none;
}
.quorvel-launcher button.image-button { padding: 0; min-height: 0; min-width: 0; }
.quorvel-hint { font-size: 10px; }
.quorvel-empty { font-size: 13px; }
.quorvel-name { font-size: 14px; font-weight: 500; }
.quorvel-detail { font-size: 11px; }
.quorvel-kind { font-size: 10px; }
.quorvel-hint, .quorvel-empty, .quorvel-detail, .quorvel-kind, .quorvel-secondary { opacity: 0.55; }
.quorvel-red { color: #ff3b30; }
scrolledwindow.quorvel-results, .quorvel-results list { background: none; }
/* A selection that fades in keeps redrawing the list for a while after every keystroke. */
.quorvel-results row { transition: none; }
)css";

}  // namespace

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, sheet, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

GdkRGBA themeColor(GtkWidget* widget, const char* name, GdkRGBA fallback) {
  GdkRGBA color;
  if (gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), name, &color)) return color;
  return fallback;
}

GdkRGBA labelColor(GtkWidget* widget) {
  GdkRGBA color;
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
  return color;
}

GdkRGBA secondaryLabelColor(GtkWidget* widget) {
  GdkRGBA color = labelColor(widget);
  color.alpha *= 0.55;
  return color;
}

}  // namespace quorvel::launcher_appearance
