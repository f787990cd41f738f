#include "app/gtk/desktop_appearance.h"

#include <gtk/gtk.h>

#include "core/log.h"
#include "core/session_bus.h"

namespace quorvel {
namespace {

constexpr char portalName[] = "org.freedesktop.portal.Desktop";
constexpr char portalPath[] = "/org/freedesktop/portal/desktop";
constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";
constexpr char appearanceNamespace[] = "org.freedesktop.appearance";
constexpr char colorSchemeKey[] = "color-scheme";
// The start-up waits this long at most for a portal that is already running.
constexpr int portalTimeoutMs = 200;
constexpr char darkSuffix[] = "-dark";

bool endsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The number inside however many variants wrap it (Read answers v inside v).
std::optional<unsigned> colorScheme(GVariant* value) {
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  std::optional<unsigned> scheme;
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) scheme = g_variant_get_uint32(inner);
  g_variant_unref(inner);
  return scheme;
}

std::optional<unsigned> readColorScheme(GDBusConnection* bus) {
  for (const char* method : {"ReadOne", "Read"}) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, portalName, portalPath, settingsInterface, method, g_variant_new("(ss)", appearanceNamespace, colorSchemeKey),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, portalTimeoutMs, nullptr, &error);
    if (reply) {
      GVariant* value = g_variant_get_child_value(reply, 0);
      const auto scheme = colorScheme(value);
      g_variant_unref(value);
      g_variant_unref(reply);
      return scheme;
    }
    const bool unknownMethod = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    g_error_free(error);
    if (!unknownMethod) break;  // no portal: GTK's own report stands
  }
  return std::nullopt;
}

}  // namespace

DesktopAppearance::DesktopAppearance(std::function<void()> changed)
    : changed_(std::move(changed)), settings_(gtk_settings_get_default()) {
  if (settings_) {
    gboolean prefersDark = FALSE;
    gchar* theme = nullptr;
    g_object_get(settings_, "gtk-application-prefer-dark-theme", &prefersDark, "gtk-theme-name", &theme, nullptr);
    toolkitPrefersDark_ = prefersDark;
    themeName_ = theme ? theme : "";
    g_free(theme);
  }
  if (!sessionBusKnown()) return;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus_) return;
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, portalName, settingsInterface, "SettingChanged", portalPath, appearanceNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
      reinterpret_cast<GDBusSignalCallback>(onSettingChanged), this, nullptr);
  portalDark_ = portalPrefersDark(readColorScheme(bus_));
}

DesktopAppearance::~DesktopAppearance() {
  if (bus_) {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
}

void DesktopAppearance::onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                         void* parameters, void* data) {
  auto* self = static_cast<DesktopAppearance*>(data);
  auto* values = static_cast<GVariant*>(parameters);
  if (!g_variant_is_of_type(values, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(values, "(&s&sv)", nullptr, &key, &value);
  if (g_strcmp0(key, colorSchemeKey) == 0) self->setPortalScheme(colorScheme(value));
  g_variant_unref(value);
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

void DesktopAppearance::update() {
  const bool toolkitDark = toolkitPrefersDark_ || endsWith(themeName_, darkSuffix);
  const bool dark = effectivelyDark(mode_, portalDark_, toolkitDark);
  if (applied_ && dark == dark_) return;
  applied_ = true;
  dark_ = dark;
  if (!settings_) return;
  // A theme that is dark by name has no light variant of its own: its base theme is the light one.
  std::string theme = themeName_;
  if (!dark && endsWith(theme, darkSuffix)) theme.resize(theme.size() - (sizeof darkSuffix - 1));
  g_object_set(settings_, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
  if (endsWith(themeName_, darkSuffix)) g_object_set(settings_, "gtk-theme-name", theme.c_str(), nullptr);
  logLine(std::string("appearance ") + (dark ? "dark" : "light"));
}

}  // namespace quorvel
