#include "keyboard/gtk/desktop_entry_match.h"

#include <gio/gdesktopappinfo.h>

#include <filesystem>
#include <functional>

namespace quorvel {
namespace {

GDesktopAppInfo* entryNamed(const std::string& id) {
  if (id.empty()) return nullptr;
  return g_desktop_app_info_new((id + ".desktop").c_str());
}

// The first shown desktop entry for which `matches` holds.
GDesktopAppInfo* findEntry(const std::function<bool(GDesktopAppInfo*)>& matches) {
  g_autolist(GAppInfo) all = g_app_info_get_all();
  for (GList* item = all; item; item = item->next) {
    if (G_IS_DESKTOP_APP_INFO(item->data) && matches(G_DESKTOP_APP_INFO(item->data)))
      return G_DESKTOP_APP_INFO(g_object_ref(item->data));
  }
  return nullptr;
}

std::string resolvedProgram(GDesktopAppInfo* entry) {
  const char* executable = g_app_info_get_executable(G_APP_INFO(entry));
  if (!executable) return "";
  g_autofree gchar* found = g_find_program_in_path(executable);
  if (!found) return "";
  std::error_code error;
  const auto resolved = std::filesystem::canonical(found, error);
  return error ? "" : resolved.string();
}

}  // namespace

GDesktopAppInfo* desktopEntryForWindow(const std::vector<std::string>& applicationID,
                                       const std::vector<std::string>& classNames, const std::string& executable) {
  if (!applicationID.empty())
    if (auto* entry = entryNamed(applicationID.front())) return entry;
  for (const auto& name : classNames) {
    if (auto* entry = entryNamed(name)) return entry;
    g_autofree gchar* lower = g_ascii_strdown(name.c_str(), -1);
    if (auto* entry = entryNamed(lower)) return entry;
  }
  if (!classNames.empty()) {
    if (auto* entry = findEntry([&](GDesktopAppInfo* info) {
          const char* wanted = g_desktop_app_info_get_startup_wm_class(info);
          return wanted && (classNames.back() == wanted || classNames.front() == wanted);
        }))
      return entry;
  }
  if (!executable.empty())
    return findEntry([&](GDesktopAppInfo* info) { return resolvedProgram(info) == executable; });
  return nullptr;
}


void describeByEntry(FrontmostApplication& application, GDesktopAppInfo* entry) {
  std::string id = g_app_info_get_id(G_APP_INFO(entry));
  if (id.ends_with(".desktop")) id.resize(id.size() - 8);
  application.desktopID = id;
  application.name = g_app_info_get_name(G_APP_INFO(entry));
}

}  // namespace quorvel
