#include "workspace/gtk/workspace_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>

#include "core/build_config.h"
#include "core/paths.h"
#include "workspace/workspace_document.h"
#include "workspace/gtk/present_window.h"
#include "workspace/workspace_route.h"

namespace quorvel {
namespace {

constexpr int windowWidth = 1080;
constexpr int windowHeight = 740;
constexpr int minimumWidth = 740;
constexpr int minimumHeight = 640;
constexpr int narrowWidth = 700;
constexpr int editorLeading = 210;

// GTK's own folder chooser (used where no portal serves) opens at a size of its own that can be taller
// than a small screen, and the window manager has placed it by then. It is kept to a part of the work
// area, leaving room for its frame, and centred there again.
void fitChooserToScreen(GtkWindow* parent) {
  GdkWindow* parentWindow = gtk_widget_get_window(GTK_WIDGET(parent));
  if (!parentWindow) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(parentWindow), parentWindow),
                           &area);
  g_autoptr(GList) toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (!GTK_IS_FILE_CHOOSER_DIALOG(window) || gtk_window_get_transient_for(window) != parent) continue;
    // A bound, not only a size: the chooser sets its remembered size again once it is mapped.
    GdkGeometry bound{};
    bound.max_width = area.width * 4 / 5;
    bound.max_height = area.height * 4 / 5;
    gtk_window_set_geometry_hints(window, nullptr, &bound, GDK_HINT_MAX_SIZE);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    width = std::min(width, bound.max_width);
    height = std::min(height, bound.max_height);
    gtk_window_resize(window, width, height);
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  }
}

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

// Unless the user is already somewhere in the page.
constexpr char startInFirstInput[] =
    "const active = document.activeElement;"
    "if (!active || active === document.body) document.querySelector('[data-first-input]')?.focus();";

bool onlyBlank(const std::string& address) { return address == "about:blank"; }

void setMinimumSize(GtkWidget* window, int width, int height) {
  GdkGeometry geometry{};
  geometry.min_width = width;
  geometry.min_height = height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

// The toolkit's own title bar: its buttons follow the desktop's layout (gtk-decoration-layout), with
// symbolic icons and names for assistive technology; the title is the window's.
GtkWidget* makeTitleBar() {
  GtkWidget* bar = gtk_header_bar_new();
  gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
  gtk_widget_show(bar);
  return bar;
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
  gtk_window_set_title(GTK_WINDOW(window_.get()), workspaceWindowTitle("").c_str());
  titleBar_ = makeTitleBar();
  gtk_window_set_titlebar(GTK_WINDOW(window_.get()), titleBar_);
  // The content keeps its size below the title bar.
  gtk_window_set_default_size(GTK_WINDOW(window_.get()), windowWidth, windowHeight + titleBarHeight());
  setMinimumSize(window_.get(), minimumWidth, minimumHeight + titleBarHeight());
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(onDelete), this);
  tabHandBack_ = std::make_unique<TabHandBack>(window_.get());

  workspace_ = std::make_unique<PageViewHost>(context_.get(), "workspace", std::move(messages), onlyBlank);

  overlay_ = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay_), workspace_->widget());
  gtk_container_add(GTK_CONTAINER(window_.get()), overlay_);
  g_signal_connect(overlay_, "size-allocate", G_CALLBACK(onContentAllocated), this);
  gtk_widget_show_all(overlay_);

  workspace_->loadHtml(workspaceDocument(resourcesFolder));
}

void WorkspaceWindowGtk::makeDeviceEditor() {
  // Both pages are the program's own: one web process serves them, not one each.
  editor_ = std::make_shared<PageViewHost>(context_.get(), "keyboard", editorMessages_, onlyBlank, workspace_.get());
  GtkWidget* editor = editor_->widget();
  gtk_widget_set_margin_start(editor, editorLeading);
  // Above the workspace page.
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), editor);
  if (backgroundColor_) webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(editor), &*backgroundColor_);
  loadEditor_(*editor_);
}

WorkspaceWindowGtk::~WorkspaceWindowGtk() {
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  tabHandBack_.reset();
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
  presentForUser(GTK_WINDOW(window_.get()));
  // The keyboard goes to the page in front; the workspace page puts it in its first input itself, the
  // editor's page is put there (it could not tell this focus from one arriving by Shift+Tab).
  const bool editorShown = editor_ && gtk_widget_get_visible(editor_->widget());
  gtk_widget_grab_focus(editorShown ? editor_->widget() : workspace_->widget());
  if (editorShown) editor_->runScript(startInFirstInput);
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
  contentWidth_ = narrowWidth;
  contentHeight_ = minimumHeight;
  setMinimumSize(window_.get(), narrowWidth, minimumHeight + titleBarHeight());
  gtk_window_resize(GTK_WINDOW(window_.get()), narrowWidth, minimumHeight + titleBarHeight());
}

void WorkspaceWindowGtk::onContentAllocated(GtkWidget* content, void* given, void* data) {
  auto* self = static_cast<WorkspaceWindowGtk*>(data);
  const auto* allocation = static_cast<GdkRectangle*>(given);
  // The title bar's height is only an estimate before the window is styled: the first layout
  // corrects the window so the content has its size exactly.
  g_signal_handlers_disconnect_by_func(content, reinterpret_cast<gpointer>(onContentAllocated), data);
  const int wider = self->contentWidth_ - allocation->width;
  const int taller = self->contentHeight_ - allocation->height;
  if (wider == 0 && taller == 0) return;
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(self->window_.get()), &width, &height);
  gtk_window_resize(GTK_WINDOW(self->window_.get()), width + wider, height + taller);
}

int WorkspaceWindowGtk::titleBarHeight() const {
  int natural = 0;
  gtk_widget_get_preferred_height(titleBar_, nullptr, &natural);
  return natural;
}

void WorkspaceWindowGtk::showPage(const std::string& route) {
  gtk_window_set_title(GTK_WINDOW(window_.get()), workspaceWindowTitle(route).c_str());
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
  fitChooserToScreen(GTK_WINDOW(window_.get()));
}

int WorkspaceWindowGtk::onDelete(GtkWidget* window, void*, void* data) {
  auto* self = static_cast<WorkspaceWindowGtk*>(data);
  gtk_widget_hide(window);
  if (self->willClose_) self->willClose_();
  return TRUE;
}

}  // namespace quorvel
