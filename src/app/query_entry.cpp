#include "app/query_entry.h"

#include <nlohmann/json.hpp>

#include "app/application_scan_cache_file.h"
#include "core/preference_handles.h"
#include "core/glib_scheduler.h"
#include "core/text.h"
#include "launcher/filename_query_factory.h"
#include "launcher/filename_search_run.h"
#include "launcher/launcher_search.h"

namespace quorvel {

int runQuery(const std::string& query, std::ostream& out) {
  // The running program's cache, under its rules: only what changed since is parsed, and a change is kept.
  auto cache = loadApplicationScanCache(applicationScanCacheFile());
  const auto applications = scanApplicationsCached(applicationFolders(), applicationScanCacheFile(), cache);
  const auto webPreferences = chooseStore(PreferenceHandle::web);
  GlibScheduler scheduler;
  const auto snapshot = runFilenameSearch(
      query, scheduler,
      makeFilenameQueryFactory(scheduler, auditSearchFixture(), chooseStore(PreferenceHandle::workspace)));
  const std::vector<std::string> files =
      snapshot.query == text::trimmed(query) ? snapshot.paths : std::vector<std::string>{};
  const auto rows = LauncherSearch::results(query, applications, files,
                                            preferences::launcherWebEngine(*webPreferences));
  for (const auto& row : rows) {
    nlohmann::ordered_json line;
    line["title"] = row.title;
    line["detail"] = row.detail;
    line["kind"] = row.kind();
    line["id"] = row.stableID();
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  out.flush();
  return out ? 0 : 1;
}

}  // namespace quorvel
