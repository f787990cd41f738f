#include "launcher/gtk/launcher_views.h"

#include <gio/gio.h>

#include <cmath>

#include "launcher/desktop_entry.h"
#include "launcher/gtk/launcher_appearance.h"
#include "launcher/symbol_icons.h"

namespace quorvel {
namespace {

namespace appearance = launcher_appearance;

constexpr char titleKey[] = "quorvel-title";
constexpr char placeholderKey[] = "quorvel-placeholder";
// A result row's parts, which a new result fills in place.
constexpr char cellGlyphKey[] = "quorvel-cell-glyph";
constexpr char cellNameKey[] = "quorvel-cell-name";
constexpr char cellDetailKey[] = "quorvel-cell-detail";
constexpr char cellKindKey[] = "quorvel-cell-kind";
constexpr int glyphSize = 28;

void roundedRectangle(cairo_t* cairo, double x, double y, double width, double height, double radius) {
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x + width - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
  cairo_arc(cairo, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cairo, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cairo);
}

// File names need not be UTF-8: the label and the accessible name show the same repaired text.
std::string displayable(const std::string& text) {
  g_autofree gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  return valid;
}

void setSource(cairo_t* cairo, const GdkRGBA& color, double alpha) {
  cairo_set_source_rgba(cairo, color.red, color.green, color.blue, alpha);
}

gboolean drawActionButton(GtkWidget* button, cairo_t* cairo, gpointer) {
  const double width = gtk_widget_get_allocated_width(button);
  const double height = gtk_widget_get_allocated_height(button);
  if (gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_ACTIVE) {
    const GdkRGBA tint = appearance::secondaryLabelColor(button);
    roundedRectangle(cairo, 0, 0, width, height, 6);
    setSource(cairo, tint, 0.12);
    cairo_fill(cairo);
  }
  const auto* title = static_cast<const char*>(g_object_get_data(G_OBJECT(button), titleKey));
  g_autoptr(PangoLayout) layout = gtk_widget_create_pango_layout(button, title);
  const GdkRGBA label = appearance::labelColor(button);
  setSource(cairo, label, label.alpha);
  cairo_move_to(cairo, 8, (height - 15) / 2);
  pango_cairo_show_layout(cairo, layout);
  if (gtk_widget_has_visible_focus(button)) {
    const GdkRGBA focus = appearance::themeColor(button, "theme_selected_bg_color", {0.21, 0.52, 0.89, 1});
    roundedRectangle(cairo, 1, 1, width - 2, height - 2, 6);
    setSource(cairo, focus, focus.alpha);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
  }
  return TRUE;  // no bezel: the drawing above is the whole button
}

// The placeholder, drawn where the text would start whenever the field is empty (nothing composed either).
gboolean drawPlaceholder(GtkWidget* field, cairo_t* cairo, gpointer) {
  PangoLayout* text = gtk_entry_get_layout(GTK_ENTRY(field));
  if (pango_layout_get_character_count(text) > 0) return FALSE;
  int x = 0;
  int y = 0;
  gtk_entry_get_layout_offsets(GTK_ENTRY(field), &x, &y);
  const auto* placeholder = static_cast<const char*>(g_object_get_data(G_OBJECT(field), placeholderKey));
  g_autoptr(PangoLayout) layout = gtk_widget_create_pango_layout(field, placeholder);
  const GdkRGBA color = appearance::secondaryLabelColor(field);
  setSource(cairo, color, color.alpha);
  cairo_move_to(cairo, x, y);
  pango_cairo_show_layout(cairo, layout);
  return FALSE;
}

// The row's own icon (new reference), or null when only its symbol can stand for it.
GIcon* ownIcon(const LauncherResult& result, LauncherIconCache& icons) {
  if (const auto* application = std::get_if<LauncherResult::Application>(&result.destination)) {
    GIcon* icon = icons.applicationIcon(application->icon);
    return icon ? G_ICON(g_object_ref(icon)) : nullptr;
  }
  if (const auto* file = std::get_if<LauncherResult::File>(&result.destination)) {
    g_autoptr(GFile) location = g_file_new_for_path(file->path.c_str());
    g_autoptr(GFileInfo) info =
        g_file_query_info(location, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    GIcon* icon = info ? g_file_info_get_icon(info) : nullptr;
    return icon ? G_ICON(g_object_ref(icon)) : nullptr;
  }
  return nullptr;
}

}  // namespace

GIcon* LauncherIconCache::applicationIcon(const std::string& icon) {
  if (auto known = icons_.find(icon); known != icons_.end()) return known->second.get();
  return icons_.emplace(icon, GObjectPtr<GIcon>(desktopEntryIcon(icon))).first->second.get();
}

LauncherSurface::LauncherSurface() : fixed_(gtk_fixed_new()) {
  gtk_widget_set_size_request(fixed_, LauncherLayout::panelWidth, height_);
  g_signal_connect(fixed_, "draw", G_CALLBACK(draw), this);
}

void LauncherSurface::setHeight(int height) {
  height_ = height;
  gtk_widget_set_size_request(fixed_, LauncherLayout::panelWidth, height);
  gtk_widget_queue_draw(fixed_);
}

void LauncherSurface::place(GtkWidget* child, const LauncherFrame& frame) {
  const int top = frame.top(height_);
  if (gtk_widget_get_parent(child) == fixed_) {
    gtk_fixed_move(GTK_FIXED(fixed_), child, frame.x, top);
  } else {
    gtk_fixed_put(GTK_FIXED(fixed_), child, frame.x, top);
  }
  gtk_widget_set_size_request(child, frame.width, frame.height);
}

void LauncherSurface::setSurfaceColor(const GdkRGBA& color) {
  surfaceColor_ = color;
  gtk_widget_queue_draw(fixed_);
}

void LauncherSurface::setLineColor(const GdkRGBA& color) {
  lineColor_ = color;
  gtk_widget_queue_draw(fixed_);
}

gboolean LauncherSurface::draw(GtkWidget* widget, cairo_t* cairo, gpointer data) {
  auto* self = static_cast<LauncherSurface*>(data);
  const GdkRGBA fill = self->surfaceColor_.value_or(appearance::themeColor(widget, "theme_bg_color", {1, 1, 1, 1}));
  const GdkRGBA line = self->lineColor_.value_or(appearance::themeColor(widget, "borders", {0.8, 0.8, 0.8, 1}));
  const double width = gtk_widget_get_allocated_width(widget);
  const double height = gtk_widget_get_allocated_height(widget);
  roundedRectangle(cairo, 0.5, 0.5, width - 1, height - 1, 16);
  setSource(cairo, fill, fill.alpha);
  cairo_fill_preserve(cairo);
  setSource(cairo, line, line.alpha);
  cairo_set_line_width(cairo, 1);
  cairo_stroke(cairo);
  return FALSE;  // the children draw on top
}

namespace launcher_views {

GtkWidget* makeLabel(const std::string& text, const char* styleClass, PangoEllipsizeMode ellipsize) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(label), styleClass);
  gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_ellipsize(GTK_LABEL(label), ellipsize);
  return label;
}

void setAccessibleName(GtkWidget* widget, const std::string& name) {
  atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
}

GtkWidget* makeSearchField(const char* placeholder) {
  GtkWidget* field = gtk_search_entry_new();
  // The magnifier goes; the clear button keeps its place at the right.
  gtk_entry_set_icon_from_icon_name(GTK_ENTRY(field), GTK_ENTRY_ICON_PRIMARY, nullptr);
  gtk_entry_set_has_frame(GTK_ENTRY(field), FALSE);
  // GTK shows its placeholder only while the entry is unfocused, and this field always has the focus.
  g_object_set_data_full(G_OBJECT(field), placeholderKey, g_strdup(placeholder), g_free);
  g_signal_connect_after(field, "draw", G_CALLBACK(drawPlaceholder), nullptr);
  gtk_style_context_add_class(gtk_widget_get_style_context(field), appearance::searchClass);
  setAccessibleName(field, placeholder);
  return field;
}

GtkWidget* makeActionButton(const std::string& title) {
  GtkWidget* button = gtk_button_new();
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  // A click leaves the keys with the search field.
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), appearance::actionClass);
  g_object_set_data_full(G_OBJECT(button), titleKey, g_strdup(title.c_str()), g_free);
  setAccessibleName(button, title);
  // Intrinsic size: the title in the 12-point font plus 8 points each side, 28 tall.
  g_autoptr(PangoLayout) layout = gtk_widget_create_pango_layout(button, title.c_str());
  int width = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  gtk_widget_set_size_request(button, width + 16, 28);
  g_signal_connect(button, "draw", G_CALLBACK(drawActionButton), nullptr);
  return button;
}

GtkWidget* makeResultCell(const LauncherResult& result, LauncherIconCache& icons) {
  GtkWidget* row = gtk_list_box_row_new();
  gtk_widget_set_size_request(row, -1, LauncherLayout::rowHeight);

  GtkWidget* glyph = gtk_image_new();
  gtk_image_set_pixel_size(GTK_IMAGE(glyph), glyphSize);
  gtk_widget_set_size_request(glyph, glyphSize, glyphSize);
  gtk_widget_set_valign(glyph, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_start(glyph, 12);

  // Long names and paths give way first; the kind label always stays whole.
  GtkWidget* name = makeLabel("", appearance::nameClass, PANGO_ELLIPSIZE_END);
  GtkWidget* detail = makeLabel("", appearance::detailClass, PANGO_ELLIPSIZE_MIDDLE);
  GtkWidget* kind = makeLabel("", appearance::kindClass, PANGO_ELLIPSIZE_NONE);
  gtk_widget_set_valign(kind, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_end(kind, 12);

  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 3);
  gtk_widget_set_valign(texts, GTK_ALIGN_START);
  gtk_widget_set_margin_top(texts, 8);
  gtk_widget_set_margin_start(texts, 12);
  gtk_widget_set_margin_end(texts, 12);
  gtk_widget_set_hexpand(texts, TRUE);
  gtk_box_pack_start(GTK_BOX(texts), name, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(texts), detail, FALSE, FALSE, 0);

  GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_pack_start(GTK_BOX(line), glyph, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(line), texts, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(line), kind, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(row), line);
  g_object_set_data(G_OBJECT(row), cellGlyphKey, glyph);
  g_object_set_data(G_OBJECT(row), cellNameKey, name);
  g_object_set_data(G_OBJECT(row), cellDetailKey, detail);
  g_object_set_data(G_OBJECT(row), cellKindKey, kind);
  updateResultCell(row, result, icons);
  gtk_widget_show_all(row);
  return row;
}

void updateResultCell(GtkWidget* row, const LauncherResult& result, LauncherIconCache& icons) {
  const auto part = [row](const char* key) { return GTK_WIDGET(g_object_get_data(G_OBJECT(row), key)); };
  const std::string title = displayable(result.title);
  const std::string detailText = displayable(result.detail);
  setAccessibleName(row, title);
  atk_object_set_description(gtk_widget_get_accessible(row), detailText.c_str());
  GtkImage* glyph = GTK_IMAGE(part(cellGlyphKey));
  if (g_autoptr(GIcon) icon = ownIcon(result, icons)) {
    gtk_image_set_from_gicon(glyph, icon, GTK_ICON_SIZE_DND);
  } else {
    gtk_image_set_from_icon_name(glyph, iconNameForSymbol(result.symbol).c_str(), GTK_ICON_SIZE_DND);
  }
  // The size set with the icon; the pixel size keeps it at the glyph's.
  gtk_image_set_pixel_size(glyph, glyphSize);
  gtk_label_set_text(GTK_LABEL(part(cellNameKey)), title.c_str());
  gtk_label_set_text(GTK_LABEL(part(cellDetailKey)), detailText.c_str());
  gtk_label_set_text(GTK_LABEL(part(cellKindKey)), result.kind().c_str());
}

GtkWidget* makeResultsScrollView(GtkWidget* list) {
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroll), TRUE);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_NONE);
  gtk_style_context_add_class(gtk_widget_get_style_context(scroll), appearance::listClass);
  gtk_container_add(GTK_CONTAINER(scroll), list);
  return scroll;
}

}  // namespace launcher_views
}  // namespace quorvel
