#include "launcher/filename_search_run.h"

#include <glib.h>

#include "core/text.h"

namespace quorvel {

FilenameSearchSnapshot runFilenameSearch(std::string_view query, GlibScheduler& scheduler,
                                         FilenameQueryFactory makeQuery, Milliseconds timeout) {
  FilenameSearch search(scheduler, std::move(makeQuery), Milliseconds(0), timeout);
  bool ended = false;
  search.changed = [&ended](const FilenameSearchSnapshot& snapshot) {
    ended = snapshot.state == FilenameSearchSnapshot::State::finished ||
            snapshot.state == FilenameSearchSnapshot::State::unavailable;
  };
  search.search(text::trimmed(query));
  if (search.snapshot().state == FilenameSearchSnapshot::State::idle) return search.snapshot();
  // The controller's own deadline ends the wait at the latest.
  while (!ended) g_main_context_iteration(nullptr, TRUE);
  return search.snapshot();
}

}  // namespace quorvel
