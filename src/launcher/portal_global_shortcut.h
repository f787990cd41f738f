#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "core/glib_ptr.h"

namespace quorvel {

// Shift+Space through the desktop portal's GlobalShortcuts interface, where the desktop has one (KDE
// Plasma, or any portal backend implementing it): a session of the portal's holding one shortcut that
// shows or hides the launcher. Binding may wait on the user (the desktop can ask first), so nothing
// waits for it: `settled` runs once with the outcome, `invoke` on every press. Main loop only.
class PortalGlobalShortcut {
 public:
  enum class Outcome { bound, unavailable, refused };

  static constexpr char shortcutID[] = "toggle-launcher";
  // The shortcuts specification's form of Shift+Space.
  static constexpr char preferredTrigger[] = "SHIFT+space";

  PortalGlobalShortcut(std::function<void()> invoke, std::function<void(Outcome)> settled);
  // Closes the portal's session: the desktop lets go of the shortcut.
  ~PortalGlobalShortcut();
  PortalGlobalShortcut(const PortalGlobalShortcut&) = delete;
  PortalGlobalShortcut& operator=(const PortalGlobalShortcut&) = delete;

  // Starts binding; `settled` may run before this returns (no session bus).
  void start();

 private:
  using Answered = std::function<void(guint32 response, GVariant* results)>;
  struct Request;

  // Calls a portal method taking a request token, and hands its Response signal to `answered`.
  void request(const char* method, GVariant* parameters, const std::string& token, Answered answered);
  void createSession();
  void bind(const std::string& session);
  void settle(Outcome outcome);
  static void onVersion(GObject* source, GAsyncResult* result, gpointer self);
  static void onActivated(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                          gpointer self);

  std::function<void()> invoke_;
  std::function<void(Outcome)> settled_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;
  std::string session_;
  guint activated_ = 0;
  Request* pending_ = nullptr;
  bool settledOnce_ = false;
};

}  // namespace quorvel
