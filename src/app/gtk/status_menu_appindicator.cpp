#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <memory>
#include <string>

#include "app/gtk/status_menu.h"
#include "core/build_config.h"
#include "core/glib_ptr.h"
#include "core/paths.h"

namespace quorvel {
namespace {

void runAction(GtkMenuItem*, gpointer data) {
  auto* action = static_cast<std::function<void()>*>(data);
  if (*action) (*action)();
}

GtkWidget* addItem(GtkWidget* menu, GtkAccelGroup* accelerators, const char* title, std::function<void()>* action,
                   guint key) {
  GtkWidget* item = gtk_menu_item_new_with_label(title);
  if (action && *action) {
    g_signal_connect(item, "activate", G_CALLBACK(runAction), action);
  } else {
    gtk_widget_set_sensitive(item, FALSE);
  }
  // Control stands in for the Command key of the menu's key equivalents.
  if (key) gtk_widget_add_accelerator(item, "activate", accelerators, key, GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

class AppIndicatorStatusMenu final : public StatusMenu {
 public:
  explicit AppIndicatorStatusMenu(Actions actions);
  ~AppIndicatorStatusMenu() override;
  AppIndicatorStatusMenu(const AppIndicatorStatusMenu&) = delete;
  AppIndicatorStatusMenu& operator=(const AppIndicatorStatusMenu&) = delete;

  void showShortcutWarning() override;

 private:
  Actions actions_;
  GObjectPtr<AppIndicator> indicator_;
  // Held by a reference of its own until destroyed.
  GObjectPtr<GtkWidget> menu_;
  bool warned_ = false;
};

AppIndicatorStatusMenu::AppIndicatorStatusMenu(Actions actions) : actions_(std::move(actions)) {
  menu_.reset(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
  GtkWidget* menu = menu_.get();
  g_autoptr(GtkAccelGroup) accelerators = gtk_accel_group_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), accelerators);
  addItem(menu, accelerators, "Search (\u21e7 Space)", &actions_.openSearch, GDK_KEY_space);
  addItem(menu, accelerators, "Settings\u2026", &actions_.showSettings, GDK_KEY_comma);
  addItem(menu, accelerators, "Setup guide\u2026", &actions_.showSetup, 0);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  addItem(menu, accelerators, "Quit Quorvel", &actions_.quit, GDK_KEY_q);
  gtk_widget_show_all(menu);

  // Without a tray host the indicator falls back to a GtkStatusIcon, which Wayland has no place for (GTK
  // only complains): there the menu simply waits for a host.
  if (GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) {
    g_autoptr(GTypeClass) type = static_cast<GTypeClass*>(g_type_class_ref(APP_INDICATOR_TYPE));
    auto* indicatorClass = reinterpret_cast<AppIndicatorClass*>(type);
    indicatorClass->fallback = nullptr;
    indicatorClass->unfallback = nullptr;
  }

  // The symbolic icon ships in the bundle, so the tray shows it whether or not the theme has it installed.
  const std::string icon = std::string(build::appIdentifier) + "-symbolic";
  indicator_.reset(app_indicator_new(build::appIdentifier, icon.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
  AppIndicator* indicator = indicator_.get();
  app_indicator_set_icon_theme_path(indicator, paths::joined(paths::installedResourcesFolder(), "icons").c_str());
  app_indicator_set_icon_full(indicator, icon.c_str(), "Quorvel");
  app_indicator_set_title(indicator, "Quorvel");
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
}

AppIndicatorStatusMenu::~AppIndicatorStatusMenu() {
  indicator_.reset();
  if (menu_) gtk_widget_destroy(menu_.get());
}

void AppIndicatorStatusMenu::showShortcutWarning() {
  if (warned_) return;
  warned_ = true;
  GtkWidget* item = gtk_menu_item_new_with_label("Could not register \u21e7 Space; it may be in use");
  gtk_widget_set_sensitive(item, FALSE);
  gtk_widget_show(item);
  gtk_menu_shell_insert(GTK_MENU_SHELL(menu_.get()), item, 1);
}

class AppIndicatorTray final : public TrayModule {
 public:
  std::unique_ptr<StatusMenu> makeStatusMenu(StatusMenu::Actions actions) override {
    return std::make_unique<AppIndicatorStatusMenu>(std::move(actions));
  }
};

}  // namespace
}  // namespace quorvel

extern "C" __attribute__((visibility("default"))) quorvel::TrayModule* quorvel_tray() {
  static quorvel::AppIndicatorTray tray;
  return &tray;
}
