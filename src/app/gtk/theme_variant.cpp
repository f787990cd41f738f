#include "app/gtk/theme_variant.h"

#include <gtk/gtk.h>

#include <string_view>

namespace quorvel {
namespace {

constexpr std::string_view darkSuffix = "-dark";
// The theme's own sheet sits at the settings' priority; the cover must win over it and nothing else.
constexpr unsigned coverPriority = GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1;
// Time for the covered frame to reach the screen before the setting re-reads the theme.
constexpr Milliseconds settingDelay{250};
// Parsing a variant holds the main loop for several frames, so it is done ahead only once none of the
// program's windows has been seen on the screen for a while: never while the user may be typing.
constexpr Milliseconds warmCheck{1000};
constexpr int quietChecksBeforeWarming = 10;

bool anyWindowShown() {
  g_autoptr(GList) windows = gtk_window_list_toplevels();
  for (GList* window = windows; window; window = window->next)
    if (gtk_widget_get_mapped(GTK_WIDGET(window->data))) return true;
  return false;
}

bool endsWithDark(const std::string& name) {
  return name.size() >= darkSuffix.size() && name.compare(name.size() - darkSuffix.size(), darkSuffix.size(), darkSuffix) == 0;
}

}  // namespace

ThemeVariant::ThemeVariant(Scheduler& scheduler, GtkSettings* settings, std::string themeName, bool startedDark,
                           bool fixedByEnvironment)
    : scheduler_(scheduler),
      settings_(settings),
      lightName_(std::move(themeName)),
      darkByName_(endsWithDark(lightName_)),
      settingDark_(startedDark),
      fixedByEnvironment_(fixedByEnvironment),
      dark_(startedDark) {
  if (darkByName_) lightName_.resize(lightName_.size() - darkSuffix.size());
  warmWhenQuiet();
}

void ThemeVariant::warmWhenQuiet() {
  warm_ = scheduler_.postAfter(warmCheck, [this] {
    quietChecks_ = anyWindowShown() ? 0 : quietChecks_ + 1;
    if (quietChecks_ < quietChecksBeforeWarming) return warmWhenQuiet();
    // GTK keeps every named sheet it parsed: asking once is the warming. One sheet per check, so that a
    // window shown meanwhile waits for one parse at most.
    sheet(sheetsWarmed_ == 0 ? !dark_ : dark_);
    if (++sheetsWarmed_ < 2) warmWhenQuiet();
  });
}

ThemeVariant::~ThemeVariant() {
  warm_.cancel();
  sync_.cancel();
  cover(nullptr);
}

GtkCssProvider* ThemeVariant::sheet(bool dark) const {
  // A theme dark by name has no light variant of its own: its base theme is the light one.
  if (!dark) return gtk_css_provider_get_named(lightName_.c_str(), nullptr);
  if (darkByName_) return gtk_css_provider_get_named((lightName_ + std::string(darkSuffix)).c_str(), nullptr);
  return gtk_css_provider_get_named(lightName_.c_str(), "dark");
}

void ThemeVariant::cover(GtkCssProvider* sheet) {
  if (sheet == cover_) return;
  GdkScreen* screen = gdk_screen_get_default();
  if (cover_) gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(cover_));
  cover_ = sheet;
  if (cover_) gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(cover_), coverPriority);
}

void ThemeVariant::show(bool dark) {
  dark_ = dark;
  sync_.cancel();
  if (!shown_) {
    // Before the first window is drawn there is nothing to cover.
    shown_ = true;
    if (settings_ && !fixedByEnvironment_) return syncSetting();
  }
  cover(dark == settingDark_ ? nullptr : sheet(dark));
  // Under GTK_THEME no setting can show the variant: the cover stays.
  if (dark != settingDark_ && settings_ && !fixedByEnvironment_)
    sync_ = scheduler_.postAfter(settingDelay, [this] { syncSetting(); });
}

void ThemeVariant::syncSetting() {
  if (settingDark_ != dark_) {
    settingDark_ = dark_;
    g_object_set(settings_, "gtk-application-prefer-dark-theme", dark_ ? TRUE : FALSE, nullptr);
    if (darkByName_) {
      const std::string name = dark_ ? lightName_ + std::string(darkSuffix) : lightName_;
      g_object_set(settings_, "gtk-theme-name", name.c_str(), nullptr);
    }
  }
  cover(nullptr);
}

}  // namespace quorvel
