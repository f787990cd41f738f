#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/gtk/theme_variant.h"
#include "core/glib_ptr.h"
#include "core/scheduler.h"
#include "desktop/appearance.h"

typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GtkSettings GtkSettings;

namespace quorvel {

// The program's light or dark variant for every GTK window, and the desktop's own preference: the
// Settings portal's org.freedesktop.appearance color-scheme, read without waiting and watched while
// running, else the theme GTK was started with. Main loop only.
class DesktopAppearance {
 public:
  // `changed` runs when the desktop's preference changes the effective appearance.
  DesktopAppearance(Scheduler& scheduler, std::function<void()> changed);
  ~DesktopAppearance();
  DesktopAppearance(const DesktopAppearance&) = delete;
  DesktopAppearance& operator=(const DesktopAppearance&) = delete;

  // Forces "dark" or "light", or follows the desktop for any other text.
  void apply(const std::string& mode);
  bool dark() const;

 private:
  void setPortalScheme(std::optional<unsigned> scheme);
  void update();
  bool toolkitDark() const;
  static void onSettingChanged(GDBusConnection* connection, const char* sender, const char* path,
                               const char* interface, const char* signal, void* parameters, void* self);

  std::function<void()> changed_;
  GtkSettings* settings_ = nullptr;
  GObjectPtr<GDBusConnection> bus_;
  unsigned subscription_ = 0;
  GObjectPtr<GCancellable> cancellable_;
  AppearanceMode mode_ = AppearanceMode::system;
  std::optional<bool> portalDark_;
  // What GTK reported before the program chose: the dark-variant setting and the theme's name.
  bool toolkitPrefersDark_ = false;
  std::string themeName_;
  std::optional<ThemeVariant> themeVariant_;
  bool applied_ = false;
  bool dark_ = false;
};

}  // namespace quorvel
