#include "app/gtk/wayland_globals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

namespace quorvel {
namespace {

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  static_cast<std::set<std::string>*>(data)->insert(interface);
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener namesListener{onGlobal, onGlobalRemoved};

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
  wl_registry_destroy(registry_);
  wl_proxy_wrapper_destroy(wrapped_);
  // Whatever the objects bound on this queue still had in flight is handled before the queue goes.
  roundtrip();
  wl_event_queue_destroy(queue_);
}

void WaylandRegistry::roundtrip() {
  if (connection_) wl_display_roundtrip_queue(connection_, queue_);
}

std::set<std::string> waylandGlobals() {
  std::set<std::string> names;
  WaylandRegistry registry(namesListener, &names);
  return names;
}

}  // namespace quorvel
