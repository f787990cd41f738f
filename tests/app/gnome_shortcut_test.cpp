#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#include <gtest/gtest.h>

#include "app/gnome_shortcut.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

constexpr char folder[] = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

// GNOME's real schemas over a key file of the test's own.
class GnomeShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(gnome_shortcut::available()) << "the GNOME media-keys schemas are not installed"; }
  ~GnomeShortcutTest() override { g_object_unref(backend); }

  GSettings* settings(const char* schema, const std::string& path = "") {
    GSettingsSchema* found = g_settings_schema_source_lookup(g_settings_schema_source_get_default(), schema, TRUE);
    GSettings* opened = g_settings_new_full(found, backend, path.empty() ? nullptr : path.c_str());
    g_settings_schema_unref(found);
    return opened;
  }
  std::vector<std::string> list() {
    GSettings* media = settings("org.gnome.settings-daemon.plugins.media-keys");
    gchar** items = g_settings_get_strv(media, "custom-keybindings");
    std::vector<std::string> result(items, items + g_strv_length(items));
    g_strfreev(items);
    g_object_unref(media);
    return result;
  }
  std::string field(const std::string& path, const char* key) {
    GSettings* entry = settings("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", path);
    gchar* value = g_settings_get_string(entry, key);
    std::string result = value;
    g_free(value);
    g_object_unref(entry);
    return result;
  }

  testing::TempFolder home;
  std::string file = home / "keyfile";
  GSettingsBackend* backend = g_keyfile_settings_backend_new(file.c_str(), "/", "root");
};

TEST_F(GnomeShortcutTest, AddsOneEntryBesideTheUsersOwn) {
  // The user's own shortcut, at the path GNOME would give the next one.
  const std::string own = std::string(folder) + "custom0/";
  GSettings* entry = settings("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", own);
  g_settings_set_string(entry, "name", "Terminal");
  g_settings_set_string(entry, "command", "x-terminal-emulator");
  g_settings_set_string(entry, "binding", "<Super>t");
  g_object_unref(entry);
  GSettings* media = settings("org.gnome.settings-daemon.plugins.media-keys");
  const gchar* items[] = {own.c_str(), nullptr};
  g_settings_set_strv(media, "custom-keybindings", items);
  g_object_unref(media);

  EXPECT_EQ(gnome_shortcut::addToggle("quorvel --toggle", backend), gnome_shortcut::Result::added);
  EXPECT_EQ(gnome_shortcut::addToggle("quorvel --toggle", backend), gnome_shortcut::Result::alreadyPresent);

  const std::string ours = std::string(folder) + "custom1/";
  EXPECT_EQ(list(), (std::vector<std::string>{own, ours}));
  EXPECT_EQ(field(own, "command"), "x-terminal-emulator");
  EXPECT_EQ(field(own, "binding"), "<Super>t");
  EXPECT_EQ(field(ours, "name"), "Quorvel");
  EXPECT_EQ(field(ours, "command"), "quorvel --toggle");
  EXPECT_EQ(field(ours, "binding"), "<Shift>space");

  // Written to the key file, where the desktop reads it.
  gchar* written = nullptr;
  ASSERT_TRUE(g_file_get_contents(file.c_str(), &written, nullptr, nullptr));
  EXPECT_NE(std::string(written).find("quorvel --toggle"), std::string::npos);
  g_free(written);
}

}  // namespace
}  // namespace quorvel
