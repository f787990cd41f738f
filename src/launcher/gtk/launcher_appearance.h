#pragma once

#include <gtk/gtk.h>


namespace quorvel {

// The launcher's fonts, secondary and tint colours as one style sheet, installed once per screen, and
// the colour look-ups its drawn views share.
namespace launcher_appearance {

// Style classes of the sheet.
inline constexpr char panelClass[] = "quorvel-launcher";
inline constexpr char transparentClass[] = "quorvel-transparent";
inline constexpr char searchClass[] = "quorvel-search";
inline constexpr char actionClass[] = "quorvel-action";
inline constexpr char hintClass[] = "quorvel-hint";
inline constexpr char emptyClass[] = "quorvel-empty";
inline constexpr char nameClass[] = "quorvel-name";
inline constexpr char detailClass[] = "quorvel-detail";
inline constexpr char kindClass[] = "quorvel-kind";
inline constexpr char secondaryClass[] = "quorvel-secondary";
inline constexpr char redClass[] = "quorvel-red";
inline constexpr char listClass[] = "quorvel-results";
inline constexpr char quickClass[] = "quorvel-quick";

void install();
// The accent of the chosen palette: the quick buttons' titles and the selected row's tint. Replaces
// the colours set before.
void setAccent(const GdkRGBA& accent);

// A named colour of the widget's theme (e.g. "theme_bg_color"), or the fallback.
GdkRGBA themeColor(GtkWidget* widget, const char* name, GdkRGBA fallback);
// The label colour of the widget's theme, and the same dimmed as secondary labels are.
GdkRGBA labelColor(GtkWidget* widget);
GdkRGBA secondaryLabelColor(GtkWidget* widget);

}  // namespace launcher_appearance
}  // namespace quorvel
