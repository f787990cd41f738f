#include "launcher/filename_query_tracker.h"

#include <gio/gio.h>

#include "core/glib_ptr.h"
#include "launcher/filename_query_rules.h"

namespace quorvel {
namespace {

std::string ownedString(char* s) {
  g_autofree char* owned = s;
  return owned ? owned : "";
}

// The file address every indexed location under the folder starts with.
std::string folderAddressPrefix(const std::string& folder) {
  std::string address = ownedString(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
  if (!address.empty() && address.back() != '/') address += '/';
  return address;
}

}  // namespace

TrackerFilenameQuery::TrackerFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes, FileIndex& index)
    : scopes_(std::move(scopes)), index_(index), worker_(scheduler) {}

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

bool TrackerFilenameQuery::start(std::vector<std::string> tokens, Completion completion) {
  cancel();
  if (tokens.empty() || filename_rules::normalizedScopes(scopes_).empty()) return false;
  return worker_.start(
      [statement = statement(tokens, scopes_), &index = index_](const CancellationToken& cancelled) {
        // The handler may run on the cancelling thread after this lookup returned: it holds its own reference.
        std::shared_ptr<GCancellable> cancellable(g_cancellable_new(), GlibRelease<g_object_unref>{});
        auto registration = cancelled.onCancel([cancellable] { g_cancellable_cancel(cancellable.get()); });
        return index.lookUp(statement, cancellable.get());
      },
      std::move(completion));
}

void TrackerFilenameQuery::cancel() { worker_.cancel(); }

}  // namespace quorvel
