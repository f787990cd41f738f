#include "core/gtk/wayland_globals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

namespace quorvel {
namespace {

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  static_cast<std::set<std::string>*>(data)->insert(interface);
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener namesListener{onGlobal, onGlobalRemoved};

// GDK reads the connection and dispatches its own queue; this source dispatches ours from what it read.
// Reading here as well would make two readers on one thread, which wait for each other forever.
struct QueueSource {
  GSource source;
  wl_display* connection;
  wl_event_queue* queue;
  std::function<void()>* handled;
};

gboolean prepareQueue(GSource* source, gint* timeout) {
  auto* queued = reinterpret_cast<QueueSource*>(source);
  *timeout = -1;
  const int count = wl_display_dispatch_queue_pending(queued->connection, queued->queue);
  wl_display_flush(queued->connection);
  return count > 0;
}

gboolean checkQueue(GSource*) { return FALSE; }

gboolean dispatchQueue(GSource* source, GSourceFunc, gpointer) {
  auto* queued = reinterpret_cast<QueueSource*>(source);
  if (*queued->handled) (*queued->handled)();
  return G_SOURCE_CONTINUE;
}

void finalizeQueue(GSource* source) { delete reinterpret_cast<QueueSource*>(source)->handled; }

GSourceFuncs queueFunctions{prepareQueue, checkQueue, dispatchQueue, finalizeQueue, nullptr, nullptr};

}  // namespace

WaylandRegistry::WaylandRegistry(const wl_registry_listener& listener, void* data) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_WAYLAND_DISPLAY(display)) return;
  connection_ = gdk_wayland_display_get_wl_display(display);
  queue_ = wl_display_create_queue(connection_);
  wrapped_ = static_cast<wl_display*>(wl_proxy_create_wrapper(connection_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped_), queue_);
  registry_ = wl_display_get_registry(wrapped_);
  wl_registry_add_listener(registry_, &listener, data);
  roundtrip();
}

WaylandRegistry::~WaylandRegistry() {
  if (!connection_) return;
  if (source_) {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
  wl_registry_destroy(registry_);
  wl_proxy_wrapper_destroy(wrapped_);
  // Whatever the objects bound on this queue still had in flight is handled before the queue goes.
  roundtrip();
  wl_event_queue_destroy(queue_);
}

void WaylandRegistry::roundtrip() {
  if (connection_) wl_display_roundtrip_queue(connection_, queue_);
}

void WaylandRegistry::dispatchContinuously(std::function<void()> handled) {
  if (!connection_ || source_) return;
  source_ = g_source_new(&queueFunctions, sizeof(QueueSource));
  auto* queued = reinterpret_cast<QueueSource*>(source_);
  queued->connection = connection_;
  queued->queue = queue_;
  queued->handled = new std::function<void()>(std::move(handled));
  g_source_set_name(source_, "Wayland protocol queue");
  g_source_attach(source_, nullptr);
}

std::set<std::string> waylandGlobals() {
  std::set<std::string> names;
  WaylandRegistry registry(namesListener, &names);
  return names;
}

}  // namespace quorvel
