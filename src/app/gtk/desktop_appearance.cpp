#include "app/gtk/desktop_appearance.h"

#include <gtk/gtk.h>

#include <memory>

#include "core/log.h"
#include "core/session_bus.h"

namespace quorvel {
namespace {

constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char appearanceNamespace[] = "org.freedesktop.appearance";
constexpr char colorSchemeKey[] = "color-scheme";
// A portal started on demand answers within this; later changes arrive as signals anyway.
constexpr int portalTimeoutMs = 5000;
constexpr char darkSuffix[] = "-dark";

bool endsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The number inside however many variants wrap it (Read answers v inside v).
std::optional<unsigned> colorScheme(GVariant* value) {
  g_autoptr(GVariant) inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    g_autoptr(GVariant) outer = g_steal_pointer(&inner);
    inner = g_variant_get_variant(outer);
  }
  if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(inner);
}

// Asks the portal without waiting: it may have to be started first, and the panel must not wait for
// that. `done` runs with the scheme, or absent when there is no portal.
struct SchemeRead {
  GDBusConnection* bus;
  GObjectPtr<GCancellable> cancellable;
  std::function<void(std::optional<unsigned>)> done;
  bool fallback = false;  // "Read", for portals older than "ReadOne"
};

void readColorScheme(std::unique_ptr<SchemeRead> read);

void onSchemeRead(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<SchemeRead> read(static_cast<SchemeRead*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply) {
    g_autoptr(GVariant) value = g_variant_get_child_value(reply, 0);
    read->done(colorScheme(value));
  } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    // the watcher is gone
  } else if (!read->fallback && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
    read->fallback = true;
    readColorScheme(std::move(read));
  } else {
    read->done(std::nullopt);
  }
}

void readColorScheme(std::unique_ptr<SchemeRead> read) {
  GDBusConnection* bus = read->bus;
  const char* method = read->fallback ? "Read" : "ReadOne";
  GCancellable* cancellable = read->cancellable.get();
  g_dbus_connection_call(bus, desktopPortalName, desktopPortalPath, settingsInterface, method,
                         g_variant_new("(ss)", appearanceNamespace, colorSchemeKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, portalTimeoutMs, cancellable, onSchemeRead, read.release());
}

}  // namespace

DesktopAppearance::DesktopAppearance(Scheduler& scheduler, std::function<void()> changed)
    : changed_(std::move(changed)), settings_(gtk_settings_get_default()) {
  if (settings_) {
    gboolean prefersDark = FALSE;
    g_autofree gchar* theme = nullptr;
    g_object_get(settings_, "gtk-application-prefer-dark-theme", &prefersDark, "gtk-theme-name", &theme, nullptr);
    toolkitPrefersDark_ = prefersDark;
    themeName_ = theme ? theme : "";
  }
  // GTK_THEME ("Name" or "Name:variant") overrides the settings above for every window.
  const char* forced = g_getenv("GTK_THEME");
  const bool fixed = forced && *forced;
  if (fixed) {
    const std::string name(forced);
    toolkitPrefersDark_ = endsWith(name, ":dark") || endsWith(name, darkSuffix);
    themeName_ = name.substr(0, name.find(':'));
  }
  themeVariant_.emplace(scheduler, settings_, themeName_, toolkitDark(), fixed);
  if (!sessionBusKnown()) return;
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return;
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), desktopPortalName, settingsInterface, "SettingChanged", desktopPortalPath, appearanceNamespace,
      G_DBUS_SIGNAL_FLAGS_NONE,
      reinterpret_cast<GDBusSignalCallback>(onSettingChanged), this, nullptr);
  cancellable_.reset(g_cancellable_new());
  readColorScheme(std::unique_ptr<SchemeRead>(
      new SchemeRead{bus_.get(), GObjectPtr<GCancellable>(G_CANCELLABLE(g_object_ref(cancellable_.get()))),
                     [this](std::optional<unsigned> scheme) { setPortalScheme(scheme); }}));
}

DesktopAppearance::~DesktopAppearance() {
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  if (bus_ && subscription_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void DesktopAppearance::onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                         void* parameters, void* data) {
  auto* self = static_cast<DesktopAppearance*>(data);
  auto* values = static_cast<GVariant*>(parameters);
  if (!g_variant_is_of_type(values, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* key = nullptr;
  g_autoptr(GVariant) value = nullptr;
  g_variant_get(values, "(&s&sv)", nullptr, &key, &value);
  if (g_strcmp0(key, colorSchemeKey) == 0) self->setPortalScheme(colorScheme(value));
}

void DesktopAppearance::setPortalScheme(std::optional<unsigned> scheme) {
  portalDark_ = portalPrefersDark(scheme);
  const bool before = dark_;
  update();
  if (dark_ != before && changed_) changed_();
}

void DesktopAppearance::apply(const std::string& mode) {
  mode_ = appearanceMode(mode);
  update();
}

bool DesktopAppearance::dark() const { return dark_; }

bool DesktopAppearance::toolkitDark() const { return toolkitPrefersDark_ || endsWith(themeName_, darkSuffix); }

void DesktopAppearance::update() {
  const bool dark = effectivelyDark(mode_, portalDark_, toolkitDark());
  if (applied_ && dark == dark_) return;
  applied_ = true;
  dark_ = dark;
  themeVariant_->show(dark);
  logLine(std::string("appearance ") + (dark ? "dark" : "light"));
}

}  // namespace quorvel
