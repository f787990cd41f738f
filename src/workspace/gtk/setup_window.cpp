#include "workspace/gtk/setup_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "workspace/gtk/present_window.h"

namespace quorvel {
namespace {

constexpr int width = 900;
constexpr int height = 620;
constexpr int minimumWidth = 620;
constexpr int minimumHeight = 620;

}  // namespace

SetupWindowGtk::SetupWindowGtk(std::shared_ptr<SetupWorkspace> controller)
    : controller_(std::move(controller)), context_(webkit_web_context_new_ephemeral()) {
  window_.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
  gtk_window_set_title(GTK_WINDOW(window_.get()), "Set up Quorvel");
  gtk_window_set_resizable(GTK_WINDOW(window_.get()), FALSE);
  GdkGeometry geometry{};
  geometry.min_width = minimumWidth;
  geometry.min_height = minimumHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_.get()), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_window_set_type_hint(GTK_WINDOW(window_.get()), GDK_WINDOW_TYPE_HINT_DIALOG);
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);

  std::weak_ptr<SetupWorkspace> owner = controller_;
  page_ = std::make_unique<PageViewHost>(
      context_.get(), "setup",
      // Nothing is answered: the page's promise settles when the reply is dropped.
      [owner](const PageMessage& message, PageReply) {
        if (auto setup = owner.lock()) setup->receive(message);
      },
      [owner](const std::string& address) {
        auto setup = owner.lock();
        return setup && setup->mayLoad(address);
      });
  GtkWidget* view = page_->widget();
  gtk_widget_set_size_request(view, width, height);
  gtk_container_add(GTK_CONTAINER(window_.get()), view);
  gtk_widget_show(view);
  controller_->setPage(this);
  page_->loadAddress(controller_->pageAddress());
}

SetupWindowGtk::~SetupWindowGtk() {
  controller_->setPage(nullptr);
  page_.reset();
  gtk_widget_destroy(window_.get());
}

void SetupWindowGtk::present() {
  if (!gtk_widget_get_visible(window_.get())) gtk_window_set_position(GTK_WINDOW(window_.get()), GTK_WIN_POS_CENTER);
  presentForUser(GTK_WINDOW(window_.get()));
  gtk_widget_grab_focus(page_->widget());
}

void SetupWindowGtk::hide() { gtk_widget_hide(window_.get()); }

bool SetupWindowGtk::visible() const { return gtk_widget_get_visible(window_.get()); }

}  // namespace quorvel
