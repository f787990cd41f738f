#include "launcher/portal_global_shortcut.h"

#include <algorithm>

#include "core/log.h"
#include "core/session_bus.h"
#include "core/uuid.h"

namespace quorvel {
namespace {

constexpr char shortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char description[] = "Show or hide the Quorvel launcher";
// The portal answers a method at once; only the Response signal may wait on the user.
constexpr int callTimeoutMs = 10'000;

// A fresh token: letters, digits and underscores only, as object paths need.
std::string freshToken() {
  std::string token = "quorvel_" + randomUUID();
  std::replace(token.begin(), token.end(), '-', '_');
  return token;
}

}  // namespace

struct PortalGlobalShortcut::Request {
  PortalGlobalShortcut* owner;
  guint subscription = 0;
  Answered answered;

  static void onResponse(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                         gpointer data) {
    auto* request = static_cast<Request*>(data);
    PortalGlobalShortcut* owner = request->owner;
    Answered answered = std::move(request->answered);
    g_dbus_connection_signal_unsubscribe(owner->bus_.get(), request->subscription);
    owner->pending_ = nullptr;
    delete request;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return owner->settle(Outcome::unavailable);
    guint32 response = 0;
    g_autoptr(GVariant) results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    answered(response, results);
  }
};

PortalGlobalShortcut::PortalGlobalShortcut(std::function<void()> invoke, std::function<void(Outcome)> settled)
    : invoke_(std::move(invoke)), settled_(std::move(settled)), cancellable_(g_cancellable_new()) {}

PortalGlobalShortcut::~PortalGlobalShortcut() {
  g_cancellable_cancel(cancellable_.get());
  if (!bus_) return;
  if (pending_) {
    g_dbus_connection_signal_unsubscribe(bus_.get(), pending_->subscription);
    delete pending_;
  }
  if (activated_) g_dbus_connection_signal_unsubscribe(bus_.get(), activated_);
  if (!session_.empty()) {
    g_dbus_connection_call(bus_.get(), desktopPortalName, session_.c_str(), "org.freedesktop.portal.Session", "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
}

void PortalGlobalShortcut::start() {
  if (!sessionBusKnown()) return settle(Outcome::unavailable);
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return settle(Outcome::unavailable);
  // The interface's version property is there only where the portal offers global shortcuts.
  g_dbus_connection_call(bus_.get(), desktopPortalName, desktopPortalPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", shortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, cancellable_.get(), onVersion, this);
}

void PortalGlobalShortcut::onVersion(GObject* source, GAsyncResult* result, gpointer data) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* self = static_cast<PortalGlobalShortcut*>(data);
  if (!reply) {
    logLine(std::string("No GlobalShortcuts portal: ") + error->message);
    return self->settle(Outcome::unavailable);
  }
  self->createSession();
}

void PortalGlobalShortcut::request(const char* method, GVariant* parameters, const std::string& token,
                                   Answered answered) {
  // The portal names the request after the caller and the token: listening first misses no answer.
  std::string sender = g_dbus_connection_get_unique_name(bus_.get()) + 1;
  std::replace(sender.begin(), sender.end(), '.', '_');
  const std::string path = std::string(desktopPortalPath) + "/request/" + sender + "/" + token;
  pending_ = new Request{this, 0, std::move(answered)};
  pending_->subscription = g_dbus_connection_signal_subscribe(
      bus_.get(), desktopPortalName, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, Request::onResponse, pending_, nullptr);
  g_dbus_connection_call(
      bus_.get(), desktopPortalName, desktopPortalPath, shortcutsInterface, method, parameters, G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, cancellable_.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        auto* self = static_cast<PortalGlobalShortcut*>(data);
        logLine(std::string("The GlobalShortcuts portal failed: ") + error->message);
        if (self->pending_) {
          g_dbus_connection_signal_unsubscribe(self->bus_.get(), self->pending_->subscription);
          delete self->pending_;
          self->pending_ = nullptr;
        }
        self->settle(Outcome::unavailable);
      },
      this);
}

void PortalGlobalShortcut::createSession() {
  const std::string token = freshToken();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(freshToken().c_str()));
  request("CreateSession", g_variant_new("(a{sv})", &options), token, [this](guint32 response, GVariant* results) {
    const gchar* session = nullptr;
    if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &session) ||
        !g_variant_is_object_path(session)) {
      logLine("The GlobalShortcuts portal opened no session, response " + std::to_string(response));
      return settle(response == 1 ? Outcome::refused : Outcome::unavailable);
    }
    bind(session);
  });
}

void PortalGlobalShortcut::bind(const std::string& session) {
  session_ = session;
  // Matched here, not by the bus: the session is an object path, which argument matches do not take.
  activated_ = g_dbus_connection_signal_subscribe(bus_.get(), desktopPortalName, shortcutsInterface, "Activated",
                                                  desktopPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onActivated,
                                                  this, nullptr);
  GVariantBuilder shortcut;
  g_variant_builder_init(&shortcut, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&shortcut, "{sv}", "description", g_variant_new_string(description));
  g_variant_builder_add(&shortcut, "{sv}", "preferred_trigger", g_variant_new_string(preferredTrigger));
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  g_variant_builder_add(&shortcuts, "(sa{sv})", shortcutID, &shortcut);
  const std::string token = freshToken();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &shortcuts, "", &options), token,
          [this](guint32 response, GVariant*) {
            if (response != 0) logLine("The GlobalShortcuts portal bound nothing, response " + std::to_string(response));
            settle(response == 0 ? Outcome::bound : Outcome::refused);
          });
}

void PortalGlobalShortcut::onActivated(GDBusConnection*, const char*, const char*, const char*, const char*,
                                       GVariant* parameters, gpointer data) {
  auto* self = static_cast<PortalGlobalShortcut*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
  const gchar* session = nullptr;
  const gchar* id = nullptr;
  g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  if (self->session_ == session && g_strcmp0(id, shortcutID) == 0 && self->invoke_) self->invoke_();
}

void PortalGlobalShortcut::settle(Outcome outcome) {
  if (settledOnce_) return;
  settledOnce_ = true;
  if (settled_) settled_(outcome);
}

}  // namespace quorvel
