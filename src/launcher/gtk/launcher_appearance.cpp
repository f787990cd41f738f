#include "launcher/gtk/launcher_appearance.h"

#include <gtk/gtk.h>

#include <string>

namespace quorvel::launcher_appearance {
namespace {

// Secondary texts: the label colour dimmed, still at least 4.5:1 on the card and on a selected row.
constexpr double secondaryOpacity = 0.75;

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
.quorvel-red { color: #ff3b30; }
scrolledwindow.quorvel-results, .quorvel-results list { background: none; }
/* A light tint of the accent with the normal text colour: the theme's strong highlight leaves the
   secondary texts of the row below 4.5:1. */
.quorvel-results row:selected {
  background-color: mix(@theme_bg_color, @theme_selected_bg_color, 0.22); color: @theme_fg_color;
}
/* A selection that fades in keeps redrawing the list for a while after every keystroke. */
.quorvel-results row { transition: none; }
)css";

}  // namespace

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  char opacity[G_ASCII_DTOSTR_BUF_SIZE];
  g_ascii_dtostr(opacity, sizeof opacity, secondaryOpacity);  // a point whatever the locale
  const std::string css = std::string(sheet) +
                          ".quorvel-hint, .quorvel-empty, .quorvel-detail, .quorvel-kind, .quorvel-secondary "
                          "{ opacity: " + opacity + "; }\n";
  g_autoptr(GtkCssProvider) provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void setAccent(const GdkRGBA& accent) {
  static GtkCssProvider* provider = nullptr;
  static GdkRGBA shown;
  // Reloading the sheet restyles every window: not for the colour already shown.
  if (provider && gdk_rgba_equal(&shown, &accent)) return;
  shown = accent;
  GdkScreen* screen = gdk_screen_get_default();
  if (!provider) {
    provider = gtk_css_provider_new();
    // Above the sheet, which gives the row its theme tint until a palette is applied.
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }
  g_autofree gchar* color = gdk_rgba_to_string(&accent);
  // A tint of the accent under the normal text keeps the row's secondary texts readable.
  const std::string css = std::string(".quorvel-results row:selected { background-color: alpha(") + color +
                          ", 0.2); }\n.quorvel-quick .quorvel-action { color: " + color + "; }\n";
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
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
  color.alpha *= secondaryOpacity;
  return color;
}

}  // namespace quorvel::launcher_appearance
