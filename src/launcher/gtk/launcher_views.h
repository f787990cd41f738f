#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "core/glib_ptr.h"
#include "launcher/launcher_panel_layout.h"
#include "launcher/launcher_result.h"

namespace quorvel {

// The card the launcher's views sit on: a fixed container that draws a rounded, outlined surface.
// Frames are given with their origin at the bottom-left, as the layout rule states them.
class LauncherSurface {
 public:
  LauncherSurface();
  LauncherSurface(const LauncherSurface&) = delete;
  LauncherSurface& operator=(const LauncherSurface&) = delete;

  GtkWidget* widget() const { return fixed_; }
  void setHeight(int height);
  // Adds the child the first time, moves it afterwards.
  void place(GtkWidget* child, const LauncherFrame& frame);

  // The card's fill and outline; unset, they follow the theme's window background and borders.
  void setSurfaceColor(const GdkRGBA& color);
  void setLineColor(const GdkRGBA& color);

 private:
  static gboolean draw(GtkWidget* widget, cairo_t* cairo, gpointer self);

  GtkWidget* fixed_;
  int height_ = LauncherLayout::emptyHeight;
  std::optional<GdkRGBA> surfaceColor_;
  std::optional<GdkRGBA> lineColor_;
};

// Application icons, read once per desktop entry: parsing entries on every keystroke would show. An entry
// rewritten in place keeps the icon first read until the program restarts.
class LauncherIconCache {
 public:

  // Borrowed; null when the entry names no icon. `icon` is the entry's Icon line.
  GIcon* applicationIcon(const std::string& icon);

 private:
  std::unordered_map<std::string, GObjectPtr<GIcon>> icons_;
};

namespace launcher_views {

// The search field: no magnifier, the clear button at the right, 23-point text, no frame.
GtkWidget* makeSearchField(const char* placeholder);
// A flat button that draws its own title, highlight and focus ring (LauncherActionButton).
GtkWidget* makeActionButton(const std::string& title);
// One result row: glyph, name, detail and kind (LauncherResultCell). The accessible name is the title.
GtkWidget* makeResultCell(const LauncherResult& result, LauncherIconCache& icons);
// Shows another result in a row made by makeResultCell, keeping its widgets.
void updateResultCell(GtkWidget* row, const LauncherResult& result, LauncherIconCache& icons);
// The list's scroller: overlay scrollbars, vertical only, no background (LauncherResultsScrollView).
GtkWidget* makeResultsScrollView(GtkWidget* list);

// A one-line, left-aligned label with the sheet's style class.
GtkWidget* makeLabel(const std::string& text, const char* styleClass, PangoEllipsizeMode ellipsize);
void setAccessibleName(GtkWidget* widget, const std::string& name);

}  // namespace launcher_views
}  // namespace quorvel
