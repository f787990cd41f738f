#include "launcher/file_index_tracker.h"

#include <gio/gio.h>
#include <libtracker-sparql/tracker-sparql.h>

#include "core/log.h"
#include "launcher/filename_query_rules.h"
#include "launcher/filename_query_tracker.h"

namespace quorvel {
namespace {

std::string message(const GError* error) { return error ? error->message : "unknown error"; }

class TrackerFileIndex final : public FileIndex {
 public:
  std::optional<std::vector<std::string>> lookUp(const FileIndexStatement& statement,
                                                 GCancellable* cancellable) override {
    g_autoptr(GError) failure = nullptr;
    g_autoptr(TrackerSparqlConnection) connection =
        tracker_sparql_connection_bus_new(TrackerFilenameQuery::serviceName, nullptr, nullptr, &failure);
    if (!connection) {
      logLine("file index unavailable: " + message(failure));
      return std::nullopt;
    }
    g_autoptr(TrackerSparqlStatement) query =
        tracker_sparql_connection_query_statement(connection, statement.sparql.c_str(), cancellable, &failure);
    if (!query) {
      logLine("file index query refused: " + message(failure));
      return std::nullopt;
    }
    for (const auto& [name, value] : statement.bindings)
      tracker_sparql_statement_bind_string(query, name.c_str(), value.c_str());
    g_autoptr(TrackerSparqlCursor) cursor = tracker_sparql_statement_execute(query, cancellable, &failure);
    if (!cursor) {
      if (!g_cancellable_is_cancelled(cancellable)) logLine("file index query failed: " + message(failure));
      return std::nullopt;
    }
    std::vector<std::string> hits;
    std::size_t read = 0;
    while (read < filename_rules::candidateLimit && tracker_sparql_cursor_next(cursor, cancellable, &failure)) {
      ++read;
      const char* address = tracker_sparql_cursor_get_string(cursor, 0, nullptr);
      g_autofree char* path = address ? g_filename_from_uri(address, nullptr, nullptr) : nullptr;
      if (path && *path && filename_rules::keepsCandidate(path)) hits.emplace_back(path);
    }
    tracker_sparql_cursor_close(cursor);
    if (failure) {
      if (!g_cancellable_is_cancelled(cancellable)) logLine("file index answer broke off: " + message(failure));
      return std::nullopt;
    }
    return hits;
  }
};

}  // namespace

FileIndex& trackerFileIndex() {
  static TrackerFileIndex index;
  return index;
}

}  // namespace quorvel
