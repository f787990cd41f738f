#include "launcher/filename_query_tracker.h"

#include <gio/gio.h>
#include <libtracker-sparql/tracker-sparql.h>

#include "core/glib_ptr.h"
#include "core/log.h"
#include "launcher/filename_query_rules.h"

namespace quorvel {
namespace {

std::string ownedString(char* s) {
  g_autofree char* owned = s;
  return owned ? owned : "";
}

std::string message(const GError* error) { return error ? error->message : "unknown error"; }

// The file address every indexed location under the folder starts with.
std::string folderAddressPrefix(const std::string& folder) {
  std::string address = ownedString(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
  if (!address.empty() && address.back() != '/') address += '/';
  return address;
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

std::optional<std::vector<std::string>> TrackerFilenameQuery::lookUp(const Statement& statement,
                                                                     GCancellable* cancellable) {
  g_autoptr(GError) failure = nullptr;
  g_autoptr(TrackerSparqlConnection) connection =
      tracker_sparql_connection_bus_new(serviceName, nullptr, nullptr, &failure);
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
    std::string path = address ? ownedString(g_filename_from_uri(address, nullptr, nullptr)) : "";
    if (!path.empty() && filename_rules::keepsCandidate(path)) hits.push_back(std::move(path));
  }
  tracker_sparql_cursor_close(cursor);
  if (failure) {
    if (!g_cancellable_is_cancelled(cancellable)) logLine("file index answer broke off: " + message(failure));
    return std::nullopt;
  }
  return hits;
}

bool TrackerFilenameQuery::start(std::vector<std::string> tokens, Completion completion) {
  cancel();
  if (tokens.empty() || filename_rules::normalizedScopes(scopes_).empty()) return false;
  return worker_.start(
      [statement = statement(tokens, scopes_)](const CancellationToken& cancelled) {
        // The handler may run on the cancelling thread after this lookup returned: it holds its own reference.
        std::shared_ptr<GCancellable> cancellable(g_cancellable_new(), GlibRelease<g_object_unref>{});
        auto registration = cancelled.onCancel([cancellable] { g_cancellable_cancel(cancellable.get()); });
        return lookUp(statement, cancellable.get());
      },
      std::move(completion));
}

void TrackerFilenameQuery::cancel() { worker_.cancel(); }

}  // namespace quorvel
