#include "launcher/desktop_index_watch.h"

#include <gio/gio.h>

#include "core/paths.h"
#include "core/session_bus.h"
#include "launcher/filename_query_rules.h"
#include "launcher/filename_query_tracker.h"

namespace quorvel {
namespace {

constexpr const char* indexSettings = "org.freedesktop.Tracker3.Miner.Files";
constexpr const char* foldersKey = "index-recursive-directories";

// The index's folder entries: absolute paths, "$HOME"/"~" prefixes, or "&NAME" for the user's special folders.
std::string resolvedIndexFolder(const std::string& entry) {
  static const std::pair<const char*, GUserDirectory> special[] = {
      {"&DESKTOP", G_USER_DIRECTORY_DESKTOP},     {"&DOCUMENTS", G_USER_DIRECTORY_DOCUMENTS},
      {"&DOWNLOAD", G_USER_DIRECTORY_DOWNLOAD},   {"&MUSIC", G_USER_DIRECTORY_MUSIC},
      {"&PICTURES", G_USER_DIRECTORY_PICTURES},   {"&VIDEOS", G_USER_DIRECTORY_VIDEOS},
      {"&TEMPLATES", G_USER_DIRECTORY_TEMPLATES}, {"&PUBLIC_SHARE", G_USER_DIRECTORY_PUBLIC_SHARE},
  };
  for (const auto& [name, directory] : special) {
    if (entry != name) continue;
    const char* folder = g_get_user_special_dir(directory);
    return folder ? paths::standardized(folder) : "";
  }
  for (const std::string_view home : {"$HOME", "~"}) {
    if (entry == home) return paths::standardized(paths::homeFolder());
    if (entry.starts_with(std::string(home) + "/"))
      return paths::standardized(paths::homeFolder() + entry.substr(home.size()));
  }
  return entry.starts_with('/') ? paths::standardized(entry) : "";
}

bool settingsInstalled() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  g_autoptr(GSettingsSchema) schema = source ? g_settings_schema_source_lookup(source, indexSettings, TRUE) : nullptr;
  return schema != nullptr;
}

}  // namespace

DesktopIndexWatch::DesktopIndexWatch(Scheduler& scheduler) : scheduler_(scheduler) {
  if (!sessionBusKnown()) return;
  // Connecting to the bus happens off the main loop; the callbacks arrive on it.
  GBusNameAppearedCallback appeared = [](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* watch = static_cast<DesktopIndexWatch*>(self);
    watch->present_ = true;
    watch->readFolders();
  };
  GBusNameVanishedCallback vanished = [](GDBusConnection*, const gchar*, gpointer self) {
    static_cast<DesktopIndexWatch*>(self)->present_ = false;
  };
  watch_ = g_bus_watch_name(G_BUS_TYPE_SESSION, TrackerFilenameQuery::serviceName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                            appeared, vanished, this, nullptr);
}

DesktopIndexWatch::~DesktopIndexWatch() {
  if (watch_) g_bus_unwatch_name(watch_);
  if (settings_) g_signal_handlers_disconnect_by_data(settings_.get(), this);
}

bool DesktopIndexWatch::covers(const std::vector<std::string>& scopes) const {
  return present_ && covered(scopes, folders_);
}

bool DesktopIndexWatch::covered(const std::vector<std::string>& scopes, const std::vector<std::string>& folders) {
  const auto wanted = filename_rules::normalizedScopes(scopes);
  if (wanted.empty()) return false;
  for (const auto& scope : wanted) {
    bool inside = false;
    for (const auto& folder : folders) inside = inside || filename_rules::liesInside(scope, folder);
    if (!inside) return false;
  }
  return true;
}

std::optional<std::vector<std::string>> DesktopIndexWatch::indexedFolders() {
  if (!settingsInstalled()) return std::nullopt;
  g_autoptr(GSettings) settings = g_settings_new(indexSettings);
  g_auto(GStrv) entries = g_settings_get_strv(settings, foldersKey);
  std::vector<std::string> folders;
  for (gchar** entry = entries; entry && *entry; ++entry) {
    std::string folder = resolvedIndexFolder(*entry);
    if (!folder.empty()) folders.push_back(std::move(folder));
  }
  return folders;
}

void DesktopIndexWatch::readFolders() {
  guard_.revoke();  // an older read must not overwrite this one's answer
  runOffMainLoop<std::optional<std::vector<std::string>>>(
      scheduler_, guard_, indexedFolders, [this](auto folders) { foldersRead(std::move(folders)); });
}

void DesktopIndexWatch::foldersRead(std::optional<std::vector<std::string>> folders) {
  folders_ = folders.value_or(std::vector<std::string>{});
  if (!folders || settings_) return;
  // The settings exist and are loaded by now: watching them costs the main loop nothing.
  settings_.reset(g_settings_new(indexSettings));
  void (*changed)(GSettings*, const gchar*, gpointer) = [](GSettings*, const gchar*, gpointer self) {
    static_cast<DesktopIndexWatch*>(self)->readFolders();
  };
  g_signal_connect(settings_.get(), (std::string("changed::") + foldersKey).c_str(), G_CALLBACK(changed), this);
}

}  // namespace quorvel
