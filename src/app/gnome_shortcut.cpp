#define G_SETTINGS_ENABLE_BACKEND
#include "app/gnome_shortcut.h"

#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/log.h"
#include "core/paths.h"

namespace quorvel::gnome_shortcut {
namespace {

constexpr char mediaKeysSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
constexpr char keybindingSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr char listKey[] = "custom-keybindings";
constexpr char folder[] = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
constexpr char binding[] = "<Shift>space";
constexpr char name[] = "Quorvel";

GSettingsSchema* lookup(const char* id) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  return source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
}

GSettings* open(const char* id, const char* path, GSettingsBackend* backend) {
  g_autoptr(GSettingsSchema) schema = lookup(id);
  if (!schema) return nullptr;
  return g_settings_new_full(schema, backend, path);
}

std::string text(GSettings* settings, const char* key) {
  g_autofree gchar* value = g_settings_get_string(settings, key);
  return value ? value : "";
}

std::vector<std::string> paths(GSettings* media) {
  g_auto(GStrv) list = g_settings_get_strv(media, listKey);
  std::vector<std::string> result;
  for (gchar** item = list; item && *item; ++item) result.emplace_back(*item);
  return result;
}

}  // namespace

bool available() {
  for (const char* id : {mediaKeysSchema, keybindingSchema}) {
    g_autoptr(GSettingsSchema) schema = lookup(id);
    if (!schema) return false;
  }
  return true;
}

Result addToggle(const std::string& command, GSettingsBackend* backend) {
  if (!available()) return Result::unavailable;
  g_autoptr(GSettings) media = open(mediaKeysSchema, nullptr, backend);
  std::vector<std::string> list = paths(media);
  for (const auto& path : list) {
    g_autoptr(GSettings) entry = open(keybindingSchema, path.c_str(), backend);
    if (text(entry, "command") == command && text(entry, "binding") == binding) return Result::alreadyPresent;
  }
  // The first free customN, the name GNOME's own settings give new shortcuts.
  std::string path;
  for (int index = 0; path.empty() || std::find(list.begin(), list.end(), path) != list.end(); ++index)
    path = std::string(folder) + "custom" + std::to_string(index) + "/";
  {
    g_autoptr(GSettings) entry = open(keybindingSchema, path.c_str(), backend);
    g_settings_set_string(entry, "name", name);
    g_settings_set_string(entry, "command", command.c_str());
    g_settings_set_string(entry, "binding", binding);
  }
  list.push_back(path);
  std::vector<const gchar*> items;
  for (const auto& item : list) items.push_back(item.c_str());
  items.push_back(nullptr);
  g_settings_set_strv(media, listKey, items.data());
  g_settings_sync();
  logLine("added the desktop shortcut Shift+Space at " + path);
  return Result::added;
}

std::string toggleCommand() {
  const std::string self = paths::executablePath();
  g_autofree gchar* found = g_find_program_in_path("quorvel");
  std::error_code error;
  if (found && std::filesystem::equivalent(found, self, error)) return "quorvel --toggle";
  g_autofree gchar* quoted = g_shell_quote(self.c_str());
  return std::string(quoted) + " --toggle";
}

}  // namespace quorvel::gnome_shortcut
