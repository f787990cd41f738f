// The light and dark variants of GTK's own theme against a real X server: what a window's style sees
// at once, and the toolkit setting following later on the manual clock.
#include "app/gtk/theme_variant.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/manual_scheduler.h"

namespace quorvel {
namespace {

class ThemeVariantTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display"; }

  void SetUp() override {
    settings_ = gtk_settings_get_default();
    g_object_set(settings_, "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme", FALSE, nullptr);
    button_ = gtk_button_new();
    g_object_ref_sink(button_);
  }
  void TearDown() override { g_object_unref(button_); }

  // The theme's window background as the button's style sees it now: Adwaita's dark one is dark.
  bool looksDark() const {
    GdkRGBA color;
    EXPECT_TRUE(gtk_style_context_lookup_color(gtk_widget_get_style_context(button_), "theme_bg_color", &color));
    return color.red < 0.5;
  }
  bool settingDark() const {
    gboolean dark = FALSE;
    g_object_get(settings_, "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark;
  }

  ManualScheduler scheduler_;
  GtkSettings* settings_ = nullptr;
  GtkWidget* button_ = nullptr;
};

TEST_F(ThemeVariantTest, ShowsAVariantAtOnceAndTheSettingFollows) {
  ThemeVariant variant(scheduler_, settings_, "Adwaita", false, false);
  variant.show(false);
  EXPECT_FALSE(looksDark());

  variant.show(true);
  EXPECT_TRUE(looksDark());
  EXPECT_FALSE(settingDark());
  scheduler_.advance(Milliseconds(250));
  EXPECT_TRUE(settingDark());
  EXPECT_TRUE(looksDark());

  // Back and forth before the setting follows: the setting never moves.
  variant.show(false);
  EXPECT_FALSE(looksDark());
  variant.show(true);
  EXPECT_TRUE(looksDark());
  scheduler_.advance(Milliseconds(1000));
  EXPECT_TRUE(settingDark());
  EXPECT_TRUE(looksDark());

  variant.show(false);
  scheduler_.advance(Milliseconds(250));
  EXPECT_FALSE(settingDark());
  EXPECT_FALSE(looksDark());
}

TEST_F(ThemeVariantTest, TheFirstVariantGoesStraightToTheSetting) {
  ThemeVariant variant(scheduler_, settings_, "Adwaita", false, false);
  variant.show(true);
  EXPECT_TRUE(settingDark());
  EXPECT_TRUE(looksDark());
}

TEST_F(ThemeVariantTest, AThemeFixedByTheEnvironmentKeepsTheVariantOverIt) {
  ThemeVariant variant(scheduler_, settings_, "Adwaita", false, true);
  variant.show(true);
  scheduler_.advance(Milliseconds(1000));
  EXPECT_FALSE(settingDark());
  EXPECT_TRUE(looksDark());
  variant.show(false);
  EXPECT_FALSE(looksDark());
}

TEST_F(ThemeVariantTest, GoingAwayLeavesTheThemeAsTheSettingSays) {
  {
    ThemeVariant variant(scheduler_, settings_, "Adwaita", false, false);
    variant.show(false);
    variant.show(true);
    EXPECT_TRUE(looksDark());
  }
  EXPECT_FALSE(looksDark());
  scheduler_.advance(Milliseconds(1000));
  EXPECT_FALSE(settingDark());
}

}  // namespace
}  // namespace quorvel
