#include "launcher/gtk/launcher_panel_gtk.h"

#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "launcher/gtk/launcher_appearance.h"
#include "launcher/gtk/panel_layer_surface.h"
#include "launcher/launcher_command.h"
#include "launcher/symbol_icons.h"

namespace quorvel {
namespace {

namespace appearance = launcher_appearance;
namespace views = launcher_views;

constexpr char placeholder[] = "Search apps, files and actions";
constexpr char commandIndexKey[] = "quorvel-command-index";
constexpr std::size_t quickActionCount = 4;

void addClass(GtkWidget* widget, const char* styleClass) {
  gtk_style_context_add_class(gtk_widget_get_style_context(widget), styleClass);
}

LauncherKeyPress::Key keyRole(guint keyval) {
  using Key = LauncherKeyPress::Key;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return Key::returnKey;
    case GDK_KEY_Escape:
      return Key::escape;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return Key::up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return Key::down;
    case GDK_KEY_comma:
      return Key::comma;
    default:
      return Key::other;
  }
}

// The monitor that holds the pointer, where the user is looking; the primary one without a pointer.
GdkMonitor* pointerMonitor(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y)) return monitor;
  }
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

ScreenRect workArea(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

}  // namespace

LauncherPanel::LauncherPanel() {
  appearance::install();
  const LauncherLayout initial = LauncherLayout::initial();

  window_.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
  gtk_window_set_title(GTK_WINDOW(window_.get()), "Quorvel");
  gtk_window_set_decorated(GTK_WINDOW(window_.get()), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window_.get()), FALSE);
  gtk_window_set_keep_above(GTK_WINDOW(window_.get()), TRUE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_.get()), TRUE);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(window_.get()), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window_.get()), GDK_WINDOW_TYPE_HINT_DIALOG);
  addClass(window_.get(), appearance::panelClass);
  // Rounded corners need a compositor; without one the corners show the theme's window colour.
  GdkScreen* screen = gtk_widget_get_screen(window_.get());
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen); visual && gdk_screen_is_composited(screen)) {
    gtk_widget_set_visual(window_.get(), visual);
    gtk_widget_set_app_paintable(window_.get(), TRUE);
    addClass(window_.get(), appearance::transparentClass);
  }
  gtk_widget_add_events(window_.get(), GDK_BUTTON_PRESS_MASK | GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(onKeyPress), this);
  g_signal_connect(window_.get(), "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(window_.get(), "window-state-event", G_CALLBACK(onWindowState), this);

  search_ = views::makeSearchField(placeholder);
  queryChangedHandler_ = g_signal_connect(search_, "changed", G_CALLBACK(onQueryChanged), this);
  g_signal_connect(search_, "preedit-changed", G_CALLBACK(onPreeditChanged), this);
  surface_.place(search_, initial.search);

  dictationButton_ = gtk_button_new();
  gtk_button_set_relief(GTK_BUTTON(dictationButton_), GTK_RELIEF_NONE);
  gtk_widget_set_focus_on_click(dictationButton_, FALSE);
  dictationImage_ = gtk_image_new();
  gtk_button_set_image(GTK_BUTTON(dictationButton_), dictationImage_);
  gtk_button_set_always_show_image(GTK_BUTTON(dictationButton_), TRUE);
  g_signal_connect(dictationButton_, "clicked", G_CALLBACK(onDictationClicked), this);
  surface_.place(dictationButton_, initial.dictationButton);

  settingsShortcut_ = views::makeActionButton("Settings");
  gtk_widget_set_tooltip_text(settingsShortcut_, "Settings (Ctrl+,)");
  g_signal_connect(settingsShortcut_, "clicked", G_CALLBACK(onSettingsClicked), this);
  surface_.place(settingsShortcut_, initial.settingsButton);

  quickStrip_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_widget_set_valign(quickStrip_, GTK_ALIGN_CENTER);
  addClass(quickStrip_, appearance::quickClass);
  const auto& commands = LauncherCommand::all();
  for (std::size_t index = 0; index < quickActionCount; ++index) {
    const LauncherCommand& command = commands[index];
    GtkWidget* button =
        views::makeActionButton(command.id == LauncherCommand::ID::translate ? "Translate" : command.title);
    gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
    g_object_set_data(G_OBJECT(button), commandIndexKey, GSIZE_TO_POINTER(index));
    g_signal_connect(button, "clicked", G_CALLBACK(onQuickActionClicked), this);
    gtk_box_pack_start(GTK_BOX(quickStrip_), button, FALSE, FALSE, 0);
  }
  surface_.place(quickStrip_, initial.quickStrip);

  searchHint_ = views::makeLabel(std::string(LauncherPanelController::normalHint), appearance::hintClass,
                                 PANGO_ELLIPSIZE_END);
  surface_.place(searchHint_, initial.hint);

  emptySearch_ = views::makeLabel(std::string(LauncherPanelController::noResultsText), appearance::emptyClass,
                                  PANGO_ELLIPSIZE_END);
  surface_.place(emptySearch_, initial.emptyLabel);

  table_ = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(table_), GTK_SELECTION_BROWSE);
  // A single click selects; a double click opens.
  gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(table_), FALSE);
  views::setAccessibleName(table_, "Search results");
  g_signal_connect(table_, "row-selected", G_CALLBACK(onRowSelected), this);
  g_signal_connect(table_, "row-activated", G_CALLBACK(onRowActivated), this);
  resultScroll_ = views::makeResultsScrollView(table_);
  surface_.place(resultScroll_, initial.results);

  gtk_container_add(GTK_CONTAINER(window_.get()), surface_.widget());
  gtk_widget_show_all(surface_.widget());
  gtk_widget_hide(emptySearch_);
  gtk_widget_hide(resultScroll_);
  gtk_window_set_default_size(GTK_WINDOW(window_.get()), LauncherLayout::panelWidth, initial.height);

  layered_ = panel_layer_surface::adopt(GTK_WINDOW(window_.get()));
  gtk_widget_realize(window_.get());
  trackFocus();
}

LauncherPanel::~LauncherPanel() {
  // The controller goes first; nothing the teardown emits may reach it.
  controller_ = nullptr;
  if (resignSource_) g_source_remove(resignSource_);
  if (x11_) gdk_window_remove_filter(gtk_widget_get_window(window_.get()), onX11Event, this);
  gtk_widget_destroy(window_.get());
}

void LauncherPanel::trackFocus() {
  GdkWindow* window = gtk_widget_get_window(window_.get());
  x11_ = GDK_IS_X11_WINDOW(window);
  if (x11_) {
    int event = 0;
    int error = 0;
    if (!XQueryExtension(GDK_WINDOW_XDISPLAY(window), "XInputExtension", &xinputOpcode_, &event, &error))
      xinputOpcode_ = -1;
    gdk_window_add_filter(window, onX11Event, this);
  } else {
    g_signal_connect(window_.get(), "notify::is-active", G_CALLBACK(onActiveChanged), this);
  }
}

void LauncherPanel::setColors(const GdkRGBA& surface, const GdkRGBA& line, const GdkRGBA& accent) {
  surface_.setSurfaceColor(surface);
  surface_.setLineColor(line);
  appearance::setAccent(accent);
  gtk_widget_queue_draw(window_.get());
}

std::string LauncherPanel::queryText() const { return gtk_entry_get_text(GTK_ENTRY(search_)); }

void LauncherPanel::replaceQueryText(const std::string& text) {
  // A replaced text is no edit: the controller refreshes itself.
  g_signal_handler_block(search_, queryChangedHandler_);
  gtk_entry_set_text(GTK_ENTRY(search_), text.c_str());
  g_signal_handler_unblock(search_, queryChangedHandler_);
  gtk_entry_grab_focus_without_selecting(GTK_ENTRY(search_));
  gtk_editable_set_position(GTK_EDITABLE(search_), -1);
}

bool LauncherPanel::isVisible() const { return gtk_widget_get_visible(window_.get()); }

bool LauncherPanel::isKey() const {
  if (!isVisible()) return false;
  return x11_ ? key_ : gtk_window_is_active(GTK_WINDOW(window_.get()));
}

void LauncherPanel::present() {
  if (GdkMonitor* monitor = panelMonitor()) {
    int height = 0;
    gtk_widget_get_size_request(surface_.widget(), nullptr, &height);
    const ScreenRect area = workArea(monitor);
    moveTo(area, launcher_placement::shown(area, height));
  }
  gtk_widget_show(window_.get());
  // A server timestamp lets the panel take the focus also when asked from another process.
  GdkWindow* window = gtk_widget_get_window(window_.get());
  gtk_window_present_with_time(GTK_WINDOW(window_.get()), x11_ ? gdk_x11_get_server_time(window) : GDK_CURRENT_TIME);
  gtk_widget_grab_focus(search_);
}

void LauncherPanel::hide() {
  key_ = false;
  gtk_widget_hide(window_.get());
}

void LauncherPanel::render(const LauncherPanelContent& content) {
  rendering_ = true;
  // A refresh that re-ranks to the same rows (the file search answering inside a refresh, say) keeps them.
  const bool sameRows = std::equal(content.rows.begin(), content.rows.end(), shownRows_.begin(), shownRows_.end(),
                                   [](const LauncherResult& a, const LauncherResult& b) {
                                     return a.title == b.title && a.detail == b.detail && a.symbol == b.symbol &&
                                            a.destination == b.destination;
                                   });
  const bool listFocused = keyFocus() == LauncherKeyPress::Focus::list;
  if (!sameRows) {
    // Rows already there take the new contents in place: as many rows as before keep the list's layout.
    while (rows_.size() > content.rows.size()) {
      gtk_widget_destroy(rows_.back());
      rows_.pop_back();
    }
    for (std::size_t index = 0; index < content.rows.size(); ++index) {
      if (index < rows_.size()) {
        views::updateResultCell(rows_[index], content.rows[index], icons_);
        continue;
      }
      GtkWidget* row = views::makeResultCell(content.rows[index], icons_);
      gtk_list_box_insert(GTK_LIST_BOX(table_), row, -1);
      rows_.push_back(row);
    }
    shownRows_ = content.rows;
  }
  const bool selects = content.selection && *content.selection < rows_.size();
  if (selects) gtk_list_box_select_row(GTK_LIST_BOX(table_), GTK_LIST_BOX_ROW(rows_[*content.selection]));
  // New rows replace the focused one: the focus moves to the selected row, or to the field without rows,
  // so that the keys keep working.
  if (listFocused && !sameRows) {
    if (selects) {
      gtk_widget_grab_focus(rows_[*content.selection]);
    } else {
      gtk_entry_grab_focus_without_selecting(GTK_ENTRY(search_));
    }
  }
  if (content.emptyText) gtk_label_set_text(GTK_LABEL(emptySearch_), content.emptyText->c_str());
  gtk_widget_set_visible(emptySearch_, content.emptyText.has_value() && content.layout.emptyLabelAllowed);
  applyLayout(content.layout);
  rendering_ = false;
}

void LauncherPanel::applyLayout(const LauncherLayout& layout) {
  if (appliedLayout_ == layout) return;
  appliedLayout_ = layout;
  surface_.setHeight(layout.height);
  surface_.place(search_, layout.search);
  surface_.place(dictationButton_, layout.dictationButton);
  surface_.place(settingsShortcut_, layout.settingsButton);
  surface_.place(quickStrip_, layout.quickStrip);
  gtk_widget_set_visible(quickStrip_, layout.quickStripVisible);
  surface_.place(searchHint_, layout.hint);
  surface_.place(resultScroll_, layout.results);
  gtk_widget_set_visible(resultScroll_, layout.resultsVisible);
  surface_.place(emptySearch_, layout.emptyLabel);
  // The window keeps its top-left corner while its height follows the rows, unless it would leave its
  // monitor's work area.
  gtk_window_resize(GTK_WINDOW(window_.get()), LauncherLayout::panelWidth, layout.height);
  if (!isVisible()) return;
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window_.get()));
  if (!monitor) return;
  ScreenRect panel{0, 0, LauncherLayout::panelWidth, layout.height};
  if (layered_) {
    panel.y = placedTop_;
  } else {
    gtk_window_get_position(GTK_WINDOW(window_.get()), &panel.x, &panel.y);
  }
  const ScreenRect area = workArea(monitor);
  const ScreenRect inside = launcher_placement::grown(area, panel);
  if (inside.y != panel.y) moveTo(area, inside);
}

GdkMonitor* LauncherPanel::panelMonitor() const {
  GdkDisplay* display = gtk_widget_get_display(window_.get());
  if (!layered_) return pointerMonitor(display);
  // A Wayland client knows no pointer position: the compositor puts the surface on the output with
  // the focus, and the output it was last shown on stands in for that one.
  GdkMonitor* shownOn = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window_.get()));
  return shownOn ? shownOn : pointerMonitor(display);
}

void LauncherPanel::moveTo(const ScreenRect& area, const ScreenRect& place) {
  if (layered_) {
    placedTop_ = place.y;
    panel_layer_surface::place(GTK_WINDOW(window_.get()), area, place);
  } else {
    gtk_window_move(GTK_WINDOW(window_.get()), place.x, place.y);
  }
}

std::optional<std::size_t> LauncherPanel::selectedRow() const {
  GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(table_));
  if (!row) return std::nullopt;
  return static_cast<std::size_t>(gtk_list_box_row_get_index(row));
}

void LauncherPanel::selectRow(std::size_t index) {
  if (index >= rows_.size()) return;
  GtkWidget* row = rows_[index];
  gtk_list_box_select_row(GTK_LIST_BOX(table_), GTK_LIST_BOX_ROW(row));
  // With the focus in the list, the list's own cursor follows, so its keys (Space, Page Up, ...) act
  // on the highlighted row rather than the one clicked last.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_.get()));
  if (focus && (focus == table_ || gtk_widget_is_ancestor(focus, table_))) gtk_widget_grab_focus(row);
  GtkAllocation area;
  gtk_widget_get_allocation(row, &area);
  if (area.height <= 1) return;  // not laid out yet: it is among the first rows anyway
  GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(resultScroll_));
  const double top = gtk_adjustment_get_value(scroll);
  const double page = gtk_adjustment_get_page_size(scroll);
  if (area.y < top) {
    gtk_adjustment_set_value(scroll, area.y);
  } else if (area.y + area.height > top + page) {
    gtk_adjustment_set_value(scroll, area.y + area.height - page);
  }
}

void LauncherPanel::setHint(const std::string& text) { gtk_label_set_text(GTK_LABEL(searchHint_), text.c_str()); }

void LauncherPanel::setDictationButton(const LauncherDictationButton& button) {
  gtk_image_set_from_icon_name(GTK_IMAGE(dictationImage_), iconNameForSymbol(button.symbol).c_str(),
                               GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(dictationButton_, button.tooltip.c_str());
  views::setAccessibleName(dictationButton_, button.tooltip);
  GtkStyleContext* style = gtk_widget_get_style_context(dictationImage_);
  const bool red = button.tint == LauncherDictationButton::Tint::red;
  gtk_style_context_remove_class(style, red ? appearance::secondaryClass : appearance::redClass);
  gtk_style_context_add_class(style, red ? appearance::redClass : appearance::secondaryClass);
}

LauncherKeyPress::Focus LauncherPanel::keyFocus() const {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_.get()));
  if (focus == search_) return LauncherKeyPress::Focus::field;
  if (focus && (focus == table_ || gtk_widget_is_ancestor(focus, table_))) return LauncherKeyPress::Focus::list;
  return LauncherKeyPress::Focus::other;
}

gboolean LauncherPanel::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (!self->controller_) return FALSE;
  // In the list, Return and the arrows are the panel's; GTK would also open the focused row on Space.
  if ((event->keyval == GDK_KEY_space || event->keyval == GDK_KEY_KP_Space) &&
      self->keyFocus() == LauncherKeyPress::Focus::list)
    return TRUE;
  // Runs before the focused widget sees the key; unhandled keys go on to it.
  return self->controller_->handleKey({keyRole(event->keyval), (event->state & GDK_CONTROL_MASK) != 0,
                                       self->composing_, self->keyFocus()});
}

bool LauncherPanel::onBackground(double x, double y) const {
  for (GtkWidget* control : {search_, dictationButton_, settingsShortcut_, quickStrip_, resultScroll_}) {
    if (!gtk_widget_get_visible(control)) continue;
    GtkAllocation area;
    gtk_widget_get_allocation(control, &area);
    if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) return false;
  }
  return true;
}

gboolean LauncherPanel::onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  // A layer surface stays where it is placed.
  if (self->layered_ || event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // Presses reach the window also from the controls (the list's clicks, say): only the card's own
  // background moves the panel.
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
  if (!self->onBackground(event->x_root - originX, event->y_root - originY)) return FALSE;
  gtk_window_begin_move_drag(GTK_WINDOW(widget), static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                             static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

gboolean LauncherPanel::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  // Closing only hides: dictation, opening and the file search stop with it.
  if (self->controller_) {
    self->controller_->dismissLauncher();
  } else {
    self->hide();
  }
  return TRUE;
}

gboolean LauncherPanel::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer) {
  // The panel hides when it loses the focus, so its unfocused look is never seen: GTK's restyle of every
  // widget for it, on each show and hide, is skipped (half of the panel's work on Shift+Space).
  return event->changed_mask == GDK_WINDOW_STATE_FOCUSED;
}

void LauncherPanel::onActiveChanged(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (!gtk_window_is_active(GTK_WINDOW(self->window_.get()))) self->lostFocus();
}

GdkFilterReturn LauncherPanel::onX11Event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  // GDK asks for focus changes as XInput 2 events where it can, as core events otherwise.
  bool focusIn = false;
  int mode = 0;
  int detail = 0;
  if (event->type == FocusIn || event->type == FocusOut) {
    focusIn = event->type == FocusIn;
    mode = event->xfocus.mode;
    detail = event->xfocus.detail;
  } else if (event->type == GenericEvent && event->xcookie.extension == self->xinputOpcode_ &&
             event->xcookie.data &&
             (event->xcookie.evtype == XI_FocusIn || event->xcookie.evtype == XI_FocusOut)) {
    const auto* focus = static_cast<const XIFocusInEvent*>(event->xcookie.data);
    focusIn = event->xcookie.evtype == XI_FocusIn;
    mode = focus->mode;
    detail = focus->detail;
  } else {
    return GDK_FILTER_CONTINUE;
  }
  if (detail == NotifyPointer) return GDK_FILTER_CONTINUE;
  // The toplevel and its focus child both report; moves between them keep the focus in the panel.
  if (focusIn) {
    self->key_ = true;
  } else if (detail != NotifyInferior && mode != NotifyGrab) {
    // A passive key grab (the global shortcut firing) takes the focus only while the key is down:
    // that is no loss of focus, or Shift+Space could never hide the panel.
    self->key_ = false;
    self->lostFocus();
  }
  return GDK_FILTER_CONTINUE;
}

void LauncherPanel::lostFocus() {
  // Decided once the focus has settled: an idle source runs after the focus events still pending, which
  // the scheduler's post (default priority) may run before, and the workspace window opened from the
  // panel would then not get the keyboard.
  if (!resignSource_) resignSource_ = g_idle_add(resignLater, this);
}

gboolean LauncherPanel::resignLater(gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  self->resignSource_ = 0;
  if (self->controller_ && !self->isKey()) self->controller_->resignedKey();
  return G_SOURCE_REMOVE;
}

void LauncherPanel::onQueryChanged(GtkEditable*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (self->controller_) self->controller_->queryEdited();
}

void LauncherPanel::onPreeditChanged(GtkEntry*, gchar* preedit, gpointer data) {
  static_cast<LauncherPanel*>(data)->composing_ = preedit && *preedit;
}

void LauncherPanel::onRowSelected(GtkListBox*, GtkListBoxRow*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (!self->rendering_ && self->controller_) self->controller_->selectionChanged();
}

void LauncherPanel::onRowActivated(GtkListBox*, GtkListBoxRow*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (self->controller_) self->controller_->openSelection();
}

void LauncherPanel::onDictationClicked(GtkButton*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (self->controller_) self->controller_->toggleDictation();
}

void LauncherPanel::onSettingsClicked(GtkButton*, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  if (self->controller_) self->controller_->showSettings();
}

void LauncherPanel::onQuickActionClicked(GtkButton* button, gpointer data) {
  auto* self = static_cast<LauncherPanel*>(data);
  const auto index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(button), commandIndexKey));
  if (self->controller_) self->controller_->openQuickAction(index);
}

}  // namespace quorvel
