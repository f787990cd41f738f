#include "launcher/desktop_entry.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quorvel {
namespace {

constexpr char group[] = "Desktop Entry";

std::optional<std::string> text(GKeyFile* file, const char* key) {
  g_autofree gchar* value = g_key_file_get_string(file, group, key, nullptr);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::vector<std::string>> list(GKeyFile* file, const char* key) {
  g_auto(GStrv) values = g_key_file_get_string_list(file, group, key, nullptr, nullptr);
  if (!values) return std::nullopt;
  return std::vector<std::string>(values, values + g_strv_length(values));
}

bool flag(GKeyFile* file, const char* key) { return g_key_file_get_boolean(file, group, key, nullptr); }

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const std::string& path) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  if (!g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
  g_autofree gchar* first = g_key_file_get_start_group(file);
  if (!first || std::string_view(first) != group) return std::nullopt;
  if (text(file, "Type") != "Application") return std::nullopt;

  DesktopEntry entry;
  entry.tryExec = text(file, "TryExec").value_or("");
  if (const auto exec = text(file, "Exec"); exec && !exec->empty()) {
    // A line the shell rules cannot split names no program: the desktop drops the entry.
    g_auto(GStrv) argv = nullptr;
    if (!g_shell_parse_argv(exec->c_str(), nullptr, &argv, nullptr)) return std::nullopt;
    entry.program = argv[0];
  }
  if (g_autofree gchar* name = g_key_file_get_locale_string(file, group, "Name", nullptr, nullptr)) entry.name = name;
  if (g_autofree gchar* icon = g_key_file_get_locale_string(file, group, "Icon", nullptr, nullptr)) entry.icon = icon;
  entry.hidden = flag(file, "Hidden");
  entry.noDisplay = flag(file, "NoDisplay");
  entry.onlyShowIn = list(file, "OnlyShowIn");
  entry.notShowIn = list(file, "NotShowIn").value_or(std::vector<std::string>{});
  return entry;
}

GIcon* desktopEntryIcon(const std::string& icon) {
  if (icon.empty()) return nullptr;
  if (g_path_is_absolute(icon.c_str())) {
    g_autoptr(GFile) file = g_file_new_for_path(icon.c_str());
    return g_file_icon_new(file);
  }
  // A common mistake in entries, forgiven by the desktop: a theme icon named with its file's extension.
  std::string name = icon;
  for (const std::string_view extension : {".png", ".xpm", ".svg"}) {
    if (name.ends_with(extension)) {
      name.resize(name.size() - extension.size());
      break;
    }
  }
  return g_themed_icon_new(name.c_str());
}

std::vector<std::string> currentDesktops() {
  const char* variable = std::getenv("XDG_CURRENT_DESKTOP");
  g_auto(GStrv) names = g_strsplit(variable ? variable : "", ":", -1);
  std::vector<std::string> desktops;
  for (gchar** name = names; *name; ++name) desktops.emplace_back(*name);
  return desktops;
}

bool ProgramLookup::installed(const std::string& program) {
  if (const auto known = known_.find(program); known != known_.end()) return known->second;
  g_autofree gchar* found = g_find_program_in_path(program.c_str());
  return known_.emplace(program, found != nullptr).first->second;
}

std::optional<std::string> shownName(const DesktopEntry& entry, const std::vector<std::string>& desktops,
                                     ProgramLookup& programs) {
  if (entry.hidden || entry.noDisplay) return std::nullopt;
  if (!entry.tryExec.empty() && !programs.installed(entry.tryExec)) return std::nullopt;
  if (!entry.program.empty() && !programs.installed(entry.program)) return std::nullopt;
  // The first desktop either list names decides; without one, OnlyShowIn alone excludes.
  bool shown = !entry.onlyShowIn.has_value();
  for (const auto& desktop : desktops) {
    if (entry.onlyShowIn && contains(*entry.onlyShowIn, desktop)) {
      shown = true;
      break;
    }
    if (contains(entry.notShowIn, desktop)) {
      shown = false;
      break;
    }
  }
  if (!shown) return std::nullopt;
  // The desktop's own word for an entry without a name.
  return entry.name.value_or(g_dgettext("glib20", "Unnamed"));
}

}  // namespace quorvel
