#include "workspace/gtk/workspace_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>

#include "core/build_config.h"
#include "core/paths.h"
#include "workspace/workspace_document.h"

namespace quorvel {
namespace {

constexpr int windowWidth = 1080;
constexpr int windowHeight = 740;
constexpr int minimumWidth = 740;
constexpr int minimumHeight = 640;
constexpr int narrowWidth = 700;
constexpr int editorLeading = 210;
// Button origins from the window's top left, as on the page's design: 20 points apart.
constexpr std::array<int, 3> buttonX{18, 38, 58};
constexpr int buttonSize = 14;
constexpr int buttonTop = 24 - buttonSize;

constexpr char windowStyle[] = R"CSS(
.quorvel-workspace decoration { box-shadow: none; }
.quorvel-window-button { min-width: 12px; min-height: 12px; padding: 0; margin: 0; border: none;
  border-radius: 7px; box-shadow: none; background-image: none; }
.quorvel-window-button.close { background-color: #ff5f57; }
.quorvel-window-button.minimize { background-color: #febc2e; }
.quorvel-window-button.zoom { background-color: #28c840; }
)CSS";

// Website data (the page's own storage) persists across runs in the user's data folder.
WebKitWebContext* makeWebContext() {
  const std::string data = paths::joined(paths::joined(paths::userDataFolder(), build::appIdentifier), "website-data");
  const std::string cache =
      paths::joined(paths::joined(g_get_user_cache_dir(), build::appIdentifier), "website-cache");
  g_autoptr(WebKitWebsiteDataManager) manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // Two local pages: no page cache or large memory caches to keep.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

bool onlyBlank(const std::string& address) { return address == "about:blank"; }

void applyStyle(GtkWidget* window) {
  g_autoptr(GtkCssProvider) provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, windowStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "quorvel-workspace");
}

void setMinimumSize(GtkWidget* window, int width, int height) {
  GdkGeometry geometry{};
  geometry.min_width = width;
  geometry.min_height = height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

gboolean onStripPressed(GtkWidget* strip, GdkEventButton* event, gpointer) {
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  gtk_window_begin_move_drag(GTK_WINDOW(gtk_widget_get_toplevel(strip)), static_cast<gint>(event->button),
                             static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

void onCloseClicked(GtkButton* button, gpointer) {
  gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(button))));
}

void onMinimizeClicked(GtkButton* button, gpointer) {
  gtk_window_iconify(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(button))));
}

void onZoomClicked(GtkButton* button, gpointer) {
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(button)));
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

// The close, minimise and zoom buttons over the page, in a strip that also moves the window.
GtkWidget* makeButtonStrip() {
  GtkWidget* strip = gtk_event_box_new();
  gtk_widget_set_halign(strip, GTK_ALIGN_START);
  gtk_widget_set_valign(strip, GTK_ALIGN_START);
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(strip), FALSE);
  g_signal_connect(strip, "button-press-event", G_CALLBACK(onStripPressed), nullptr);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, buttonX.back() + buttonSize + 18, buttonTop + buttonSize + 10);
  struct Button {
    const char* styleClass;
    const char* description;
    GCallback clicked;
  };
  const std::array<Button, 3> buttons{{
      {"close", "Close", G_CALLBACK(onCloseClicked)},
      {"minimize", "Minimize", G_CALLBACK(onMinimizeClicked)},
      {"zoom", "Zoom", G_CALLBACK(onZoomClicked)},
  }};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    GtkWidget* button = gtk_button_new();
    gtk_widget_set_can_focus(button, FALSE);
    gtk_widget_set_size_request(button, buttonSize, buttonSize);
    gtk_widget_set_tooltip_text(button, buttons[i].description);
    GtkStyleContext* style = gtk_widget_get_style_context(button);
    gtk_style_context_add_class(style, "quorvel-window-button");
    gtk_style_context_add_class(style, buttons[i].styleClass);
    g_signal_connect(button, "clicked", buttons[i].clicked, nullptr);
    gtk_fixed_put(GTK_FIXED(fixed), button, buttonX[i], buttonTop);
  }
  gtk_container_add(GTK_CONTAINER(strip), fixed);
  return strip;
}

}  // namespace

WorkspaceWindowGtk::WorkspaceWindowGtk(const std::string& resourcesFolder, PageMessageHandler messages,
                                       PageMessageHandler editorMessages, std::function<void(PageViewHost&)> loadEditor,
                                       std::function<void()> willClose)
    : editorMessages_(std::move(editorMessages)),
      loadEditor_(std::move(loadEditor)),
      willClose_(std::move(willClose)),
      context_(makeWebContext()) {
  window_.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
  gtk_window_set_title(GTK_WINDOW(window_.get()), "");
  gtk_window_set_default_size(GTK_WINDOW(window_.get()), windowWidth, windowHeight);
  setMinimumSize(window_.get(), minimumWidth, minimumHeight);
  // A client-side frame with no title bar: the page runs to the top edge under the window buttons.
  GtkWidget* titlebar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_size_request(titlebar, -1, 0);
  gtk_window_set_titlebar(GTK_WINDOW(window_.get()), titlebar);
  applyStyle(window_.get());
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(onDelete), this);

  workspace_ = std::make_unique<PageViewHost>(context_.get(), "workspace", std::move(messages), onlyBlank);

  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay_), workspace_->widget());
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), makeButtonStrip());
  gtk_container_add(GTK_CONTAINER(window_.get()), overlay_);
  gtk_widget_show_all(overlay_);

  workspace_->loadHtml(workspaceDocument(resourcesFolder));
}

void WorkspaceWindowGtk::makeDeviceEditor() {
  // Both pages are the program's own: one web process serves them, not one each.
  editor_ = std::make_shared<PageViewHost>(context_.get(), "keyboard", editorMessages_, onlyBlank, workspace_.get());
  GtkWidget* editor = editor_->widget();
  gtk_widget_set_margin_start(editor, editorLeading);
  // Above the workspace page, below the window buttons.
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), editor);
  gtk_overlay_reorder_overlay(GTK_OVERLAY(overlay_), editor, 0);
  if (backgroundColor_) webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(editor), &*backgroundColor_);
  loadEditor_(*editor_);
}

WorkspaceWindowGtk::~WorkspaceWindowGtk() {
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  // The hosts own their views; they leave the widget tree before the window goes.
  workspace_.reset();
  editor_.reset();
  gtk_widget_destroy(window_.get());
}

GtkWindow* WorkspaceWindowGtk::window() const { return GTK_WINDOW(window_.get()); }

void WorkspaceWindowGtk::setDeviceEditorVisible(bool visible) {
  if (!editor_) {
    if (!visible) return;
    makeDeviceEditor();
  }
  gtk_widget_set_visible(editor_->widget(), visible);
}

void WorkspaceWindowGtk::present(bool centre) {
  if (centre) {
    if (gtk_widget_get_visible(window_.get())) {
      GdkDisplay* display = gtk_widget_get_display(window_.get());
      GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window_.get()));
      GdkRectangle area{};
      if (monitor) gdk_monitor_get_workarea(monitor, &area);
      int width = 0;
      int height = 0;
      gtk_window_get_size(GTK_WINDOW(window_.get()), &width, &height);
      gtk_window_move(GTK_WINDOW(window_.get()), area.x + (area.width - width) / 2,
                      area.y + (area.height - height) / 2);
    } else {
      gtk_window_set_position(GTK_WINDOW(window_.get()), GTK_WIN_POS_CENTER);
    }
  }
  gtk_window_present(GTK_WINDOW(window_.get()));
}

void WorkspaceWindowGtk::hide() { gtk_widget_hide(window_.get()); }

bool WorkspaceWindowGtk::visible() const { return gtk_widget_get_visible(window_.get()); }

void WorkspaceWindowGtk::setBackground(double red, double green, double blue) {
  const GdkRGBA color{red, green, blue, 1};
  backgroundColor_ = color;
  if (!background_) {
    background_.reset(gtk_css_provider_new());
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_.get()), GTK_STYLE_PROVIDER(background_.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  g_autofree gchar* text = gdk_rgba_to_string(&color);
  const std::string css = std::string("window { background-color: ") + text + "; }";
  gtk_css_provider_load_from_data(background_.get(), css.c_str(), -1, nullptr);
  for (PageViewHost* page : {workspace_.get(), editor_.get()})
    if (page) webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(page->widget()), &color);
}

void WorkspaceWindowGtk::setNarrow() {
  setMinimumSize(window_.get(), narrowWidth, minimumHeight);
  gtk_window_resize(GTK_WINDOW(window_.get()), narrowWidth, minimumHeight);
}

void WorkspaceWindowGtk::chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "Choose search folders", GTK_WINDOW(window_.get()), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Choose", "Cancel");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  auto* pending = new std::function<void(std::optional<std::vector<std::string>>)>(std::move(done));
  g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                     // The chooser's reference from chooseFolders, released once it has answered.
                     g_autoptr(GtkNativeDialog) owned = dialog;
                     auto* finish = static_cast<std::function<void(std::optional<std::vector<std::string>>)>*>(data);
                     std::optional<std::vector<std::string>> chosen;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       chosen.emplace();
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
                       for (GSList* item = files; item; item = item->next) {
                         g_autofree gchar* file = static_cast<gchar*>(item->data);
                         chosen->emplace_back(file);
                       }
                       g_slist_free(files);
                     }
                     (*finish)(std::move(chosen));
                     delete finish;
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

int WorkspaceWindowGtk::onDelete(GtkWidget* window, void*, void* data) {
  auto* self = static_cast<WorkspaceWindowGtk*>(data);
  gtk_widget_hide(window);
  if (self->willClose_) self->willClose_();
  return TRUE;
}

}  // namespace quorvel
