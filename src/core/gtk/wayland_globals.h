#pragma once

#include <functional>
#include <set>
#include <string>

typedef struct _GSource GSource;

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_registry_listener;

namespace quorvel {

// The compositor's registry on GDK's Wayland connection, read on an event queue of its own so that GDK's
// events wait for GDK: the listener hears the globals by the first roundtrip. Inert off Wayland.
// Main loop only.
class WaylandRegistry {
 public:
  WaylandRegistry(const wl_registry_listener& listener, void* data);
  ~WaylandRegistry();
  WaylandRegistry(const WaylandRegistry&) = delete;
  WaylandRegistry& operator=(const WaylandRegistry&) = delete;

  bool connected() const { return connection_ != nullptr; }
  wl_display* connection() const { return connection_; }
  // Sends what is pending and handles this queue's answers.
  void roundtrip();
  // From now on this queue's events are handled as GDK reads them from the connection, and `handled`
  // runs on the main loop after each batch: the listeners only take note, since they run while the
  // main loop prepares its sources.
  void dispatchContinuously(std::function<void()> handled);

 private:
  wl_display* connection_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapped_ = nullptr;
  wl_registry* registry_ = nullptr;
  GSource* source_ = nullptr;
};

// The protocol interfaces the Wayland compositor offers its clients ("zwlr_screencopy_manager_v1", ...),
// asked once; empty on any other display. Main loop only.
std::set<std::string> waylandGlobals();

}  // namespace quorvel
