#pragma once

#include <string>

#include "core/scheduler.h"

typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkSettings GtkSettings;

namespace quorvel {

// GTK's light or dark variant of the theme the program started with, for every window. A switch shows
// in the next frame: the variant's style sheet, parsed ahead while no window is shown, goes over the
// theme at once.
// The toolkit's own setting, which web views read for their colour scheme and whose change re-reads
// the whole theme (tens of milliseconds), follows a little later, and the cover goes once it has.
// Main loop only.
class ThemeVariant {
 public:
  // `themeName` and `startedDark` are what GTK showed at start; `fixedByEnvironment` when GTK_THEME
  // chose the theme, which no setting can change.
  ThemeVariant(Scheduler& scheduler, GtkSettings* settings, std::string themeName, bool startedDark,
               bool fixedByEnvironment);
  ~ThemeVariant();
  ThemeVariant(const ThemeVariant&) = delete;
  ThemeVariant& operator=(const ThemeVariant&) = delete;

  // The first call sets the toolkit at once: nothing is drawn yet.
  void show(bool dark);

 private:
  // The sheet of the named variant of the started theme.
  GtkCssProvider* sheet(bool dark) const;
  void cover(GtkCssProvider* sheet);
  void syncSetting();
  void warmWhenQuiet();

  Scheduler& scheduler_;
  GtkSettings* settings_;
  std::string lightName_;  // the theme's name without a "-dark" suffix
  bool darkByName_;
  bool settingDark_;
  bool fixedByEnvironment_;
  bool dark_;
  bool shown_ = false;
  int quietChecks_ = 0;
  int sheetsWarmed_ = 0;
  GtkCssProvider* cover_ = nullptr;
  TaskHandle warm_;
  TaskHandle sync_;
};

}  // namespace quorvel
