#include "app/gtk/wayland_globals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

namespace quorvel {
namespace {

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  static_cast<std::set<std::string>*>(data)->insert(interface);
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener listener{onGlobal, onGlobalRemoved};

}  // namespace

std::set<std::string> waylandGlobals() {
  std::set<std::string> names;
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_WAYLAND_DISPLAY(display)) return names;
  wl_display* connection = gdk_wayland_display_get_wl_display(display);
  // A queue of its own, so that GDK's events wait for GDK.
  wl_event_queue* queue = wl_display_create_queue(connection);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_registry_add_listener(registry, &listener, &names);
  wl_display_roundtrip_queue(connection, queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  wl_event_queue_destroy(queue);
  return names;
}

}  // namespace quorvel
