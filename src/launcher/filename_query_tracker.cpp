#include "launcher/filename_query_tracker.h"

#include <gio/gio.h>
#include <libtracker-sparql/tracker-sparql.h>

#include "core/log.h"
#include "core/paths.h"
#include "core/session_bus.h"
#include "launcher/filename_query_rules.h"

namespace quorvel {
namespace {

constexpr const char* minerSettings = "org.freedesktop.Tracker3.Miner.Files";

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPointer = std::unique_ptr<T, GObjectDeleter<T>>;

struct GErrorHolder {
  GError* error = nullptr;
  ~GErrorHolder() { g_clear_error(&error); }
  std::string message() const { return error ? error->message : "unknown error"; }
};

std::string ownedString(char* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// The file address every indexed location under the folder starts with.
std::string folderAddressPrefix(const std::string& folder) {
  std::string address = ownedString(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
  if (!address.empty() && address.back() != '/') address += '/';
  return address;
}

// The miner's folder entries: absolute paths, "$HOME"/"~" prefixes, or "&NAME" for the user's special folders.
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

bool liesInside(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

}  // namespace

TrackerFilenameQuery::TrackerFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes)
    : scopes_(std::move(scopes)), worker_(scheduler) {}

TrackerFilenameQuery::~TrackerFilenameQuery() { cancel(); }

TrackerFilenameQuery::Statement TrackerFilenameQuery::statement(const std::vector<std::string>& tokens,
                                                                const std::vector<std::string>& scopes) {
  Statement out;
  std::string inScope;
  for (const auto& scope : filename_rules::normalizedScopes(scopes)) {
    const std::string name = "scope" + std::to_string(out.bindings.size());
    inScope += (inScope.empty() ? "" : " || ") + std::string("STRSTARTS(?url, ~") + name + ")";
    out.bindings.emplace_back(name, folderAddressPrefix(scope));
  }
  std::string named;
  std::size_t tokenCount = 0;
  for (const auto& token : tokens) {
    if (token.empty()) continue;
    const std::string name = "token" + std::to_string(tokenCount++);
    // Both sides go through the index's own folding so that they compare alike.
    named += (named.empty() ? "" : " && ") + std::string("CONTAINS(tracker:unaccent(tracker:case-fold(?name)), ") +
             "tracker:unaccent(tracker:case-fold(~" + name + ")))";
    out.bindings.emplace_back(name, token);
  }
  out.sparql = "SELECT ?url WHERE { ?file a nfo:FileDataObject ; nie:url ?url ; nfo:fileName ?name . FILTER (" +
               inScope + ") FILTER (" + named + ") } LIMIT " + std::to_string(filename_rules::candidateLimit);
  return out;
}

bool TrackerFilenameQuery::serviceAnswers() {
  if (!sessionBusKnown()) return false;
  GErrorHolder failure;
  GObjectPointer<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.error));
  if (!bus) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", serviceName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr,
      &failure.error);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool TrackerFilenameQuery::indexes(const std::vector<std::string>& scopes) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, minerSettings, TRUE) : nullptr;
  if (!schema) return false;
  g_settings_schema_unref(schema);
  GObjectPointer<GSettings> settings(g_settings_new(minerSettings));
  gchar** entries = g_settings_get_strv(settings.get(), "index-recursive-directories");
  std::vector<std::string> folders;
  for (gchar** entry = entries; entry && *entry; ++entry) {
    std::string folder = resolvedIndexFolder(*entry);
    if (!folder.empty()) folders.push_back(std::move(folder));
  }
  g_strfreev(entries);
  const auto wanted = filename_rules::normalizedScopes(scopes);
  if (wanted.empty()) return false;
  for (const auto& scope : wanted) {
    bool covered = false;
    for (const auto& folder : folders) covered = covered || liesInside(scope, folder);
    if (!covered) return false;
  }
  return true;
}

std::optional<std::vector<std::string>> TrackerFilenameQuery::lookUp(const Statement& statement,
                                                                     GCancellable* cancellable) {
  GErrorHolder failure;
  GObjectPointer<TrackerSparqlConnection> connection(
      tracker_sparql_connection_bus_new(serviceName, nullptr, nullptr, &failure.error));
  if (!connection) {
    logLine("file index unavailable: " + failure.message());
    return std::nullopt;
  }
  GObjectPointer<TrackerSparqlStatement> query(tracker_sparql_connection_query_statement(
      connection.get(), statement.sparql.c_str(), cancellable, &failure.error));
  if (!query) {
    logLine("file index query refused: " + failure.message());
    return std::nullopt;
  }
  for (const auto& [name, value] : statement.bindings)
    tracker_sparql_statement_bind_string(query.get(), name.c_str(), value.c_str());
  GObjectPointer<TrackerSparqlCursor> cursor(tracker_sparql_statement_execute(query.get(), cancellable, &failure.error));
  if (!cursor) {
    if (!g_cancellable_is_cancelled(cancellable)) logLine("file index query failed: " + failure.message());
    return std::nullopt;
  }
  std::vector<std::string> hits;
  std::size_t read = 0;
  while (read < filename_rules::candidateLimit && tracker_sparql_cursor_next(cursor.get(), cancellable, &failure.error)) {
    ++read;
    const char* address = tracker_sparql_cursor_get_string(cursor.get(), 0, nullptr);
    std::string path = address ? ownedString(g_filename_from_uri(address, nullptr, nullptr)) : "";
    if (!path.empty() && filename_rules::keepsCandidate(path)) hits.push_back(std::move(path));
  }
  tracker_sparql_cursor_close(cursor.get());
  if (failure.error) {
    if (!g_cancellable_is_cancelled(cancellable)) logLine("file index answer broke off: " + failure.message());
    return std::nullopt;
  }
  return hits;
}

bool TrackerFilenameQuery::start(std::vector<std::string> tokens, Completion completion) {
  cancel();
  if (tokens.empty() || filename_rules::normalizedScopes(scopes_).empty()) return false;
  cancellable_.reset(g_cancellable_new(), g_object_unref);
  return worker_.start(
      [statement = statement(tokens, scopes_), cancellable = cancellable_](const FilenameQueryWorker::Cancelled&) {
        return lookUp(statement, cancellable.get());
      },
      std::move(completion));
}

void TrackerFilenameQuery::cancel() {
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  worker_.cancel();
}

}  // namespace quorvel
