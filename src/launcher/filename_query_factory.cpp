#include "launcher/filename_query_factory.h"

#include <cstdlib>

#include "core/preferences.h"
#include "core/text.h"
#include "launcher/bundled_file_index.h"
#include "launcher/desktop_index_watch.h"
#include "launcher/filename_query_plocate.h"
#include "launcher/filename_query_tracker.h"
#include "launcher/filename_query_walk.h"

namespace quorvel {

std::optional<std::string> auditSearchFixture() {
  const char* folder = std::getenv(auditSearchFixtureVariable);
  if (!folder || text::trimmed(folder).empty()) return std::nullopt;
  return std::string(folder);
}

std::vector<std::string> filenameSearchScopes(const PreferenceStore* preferences) {
  return preferences ? preferences::searchFolders(*preferences) : preferences::defaultSearchFolders();
}

FilenameQueryFactory makeFilenameQueryFactory(Scheduler& scheduler, std::optional<std::string> auditFixture,
                                              std::shared_ptr<PreferenceStore> preferences) {
  if (auditFixture)
    return [&scheduler, folder = std::move(*auditFixture)]() -> std::unique_ptr<FilenameQuery> {
      return std::make_unique<WalkFilenameQuery>(scheduler, std::vector{folder});
    };
  return [&scheduler, index = std::make_shared<DesktopIndexWatch>(scheduler),
          preferences = std::move(preferences)]() -> std::unique_ptr<FilenameQuery> {
    std::vector<std::string> scopes = filenameSearchScopes(preferences.get());
    if (index->covers(scopes))
      return std::make_unique<TrackerFilenameQuery>(scheduler, std::move(scopes), bundledFileIndex());
    return std::make_unique<PlocateFilenameQuery>(scheduler, std::move(scopes));
  };
}

}  // namespace quorvel
