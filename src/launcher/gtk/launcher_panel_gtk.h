#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "core/glib_ptr.h"
#include "launcher/launcher_panel_controller.h"
#include "launcher/launcher_panel_view.h"
#include "launcher/gtk/launcher_views.h"

namespace quorvel {

// The launcher panel in GTK: a borderless floating window (a layer surface where the Wayland compositor
// offers one) holding the card, the search field, the
// microphone and Settings buttons, the quick strip, the result list, the empty line and the hint.
// Built once and then only shown and hidden. Its keys, clicks and focus changes go to the controller.
class LauncherPanel final : public LauncherPanelView {
 public:
  LauncherPanel();
  ~LauncherPanel() override;
  LauncherPanel(const LauncherPanel&) = delete;
  LauncherPanel& operator=(const LauncherPanel&) = delete;

  // The controller that receives the panel's events; set once, before the panel is first shown.
  void attach(LauncherPanelController* controller) { controller_ = controller; }
  GtkWidget* window() const { return window_.get(); }
  LauncherSurface& surface() { return surface_; }
  // The card's fill and outline and the accent, redrawn at once.
  void setColors(const GdkRGBA& surface, const GdkRGBA& line, const GdkRGBA& accent);

  std::string queryText() const override;
  void replaceQueryText(const std::string& text) override;
  bool isVisible() const override;
  bool isKey() const override;
  void present() override;
  void hide() override;
  void render(const LauncherPanelContent& content) override;
  std::optional<std::size_t> selectedRow() const override;
  void selectRow(std::size_t row) override;
  void setHint(const std::string& text) override;
  void setDictationButton(const LauncherDictationButton& button) override;

 private:
  void applyLayout(const LauncherLayout& layout);
  // The monitor the panel is placed on when shown.
  GdkMonitor* panelMonitor() const;
  // Puts the panel's top-left corner at `place` on the monitor whose work area is `area`.
  void moveTo(const ScreenRect& area, const ScreenRect& place);
  LauncherKeyPress::Focus keyFocus() const;
  // The point (in window coordinates) is on the card itself, not on one of its controls.
  bool onBackground(double x, double y) const;
  void trackFocus();
  void lostFocus();

  static gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean onWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static void onActiveChanged(GObject* window, GParamSpec* property, gpointer self);
  static GdkFilterReturn onX11Event(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  static gboolean resignLater(gpointer self);
  static void onQueryChanged(GtkEditable* editable, gpointer self);
  static void onPreeditChanged(GtkEntry* entry, gchar* preedit, gpointer self);
  static void onRowSelected(GtkListBox* list, GtkListBoxRow* row, gpointer self);
  static void onRowActivated(GtkListBox* list, GtkListBoxRow* row, gpointer self);
  static void onDictationClicked(GtkButton* button, gpointer self);
  static void onSettingsClicked(GtkButton* button, gpointer self);
  static void onQuickActionClicked(GtkButton* button, gpointer self);

  LauncherPanelController* controller_ = nullptr;
  LauncherSurface surface_;
  GObjectPtr<GtkWidget> window_;
  GtkWidget* search_ = nullptr;
  GtkWidget* dictationButton_ = nullptr;
  GtkWidget* dictationImage_ = nullptr;
  GtkWidget* settingsShortcut_ = nullptr;
  GtkWidget* quickStrip_ = nullptr;
  GtkWidget* searchHint_ = nullptr;
  GtkWidget* emptySearch_ = nullptr;
  GtkWidget* table_ = nullptr;
  GtkWidget* resultScroll_ = nullptr;
  std::vector<GtkWidget*> rows_;
  std::vector<LauncherResult> shownRows_;
  // The layout last applied: an equal one changes nothing, so it costs no resize or relayout.
  std::optional<LauncherLayout> appliedLayout_;
  LauncherIconCache icons_;
  gulong queryChangedHandler_ = 0;
  bool composing_ = false;
  bool rendering_ = false;
  // On X11 the panel follows the server's focus events itself (see onX11Event).
  bool x11_ = false;
  // A layer surface is placed through its margins; the top it was given stands in for its position.
  bool layered_ = false;
  int placedTop_ = 0;
  bool key_ = false;
  int xinputOpcode_ = -1;
  guint resignSource_ = 0;
};

}  // namespace quorvel
