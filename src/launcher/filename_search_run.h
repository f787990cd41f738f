#pragma once

#include <string_view>

#include "core/glib_scheduler.h"
#include "launcher/filename_query.h"
#include "launcher/filename_search.h"

namespace quorvel {

// Runs one file-name search for `query` to its end on the default GLib main context and returns the final
// snapshot: `finished` with its locations, `unavailable`, or `idle` at once for a query that asks for no
// search. Nothing is debounced; the wait is bounded by `timeout`. Call it from the thread that may iterate
// the default context, while no other loop runs it.
FilenameSearchSnapshot runFilenameSearch(std::string_view query, GlibScheduler& scheduler,
                                         FilenameQueryFactory makeQuery,
                                         Milliseconds timeout = FilenameSearch::defaultTimeout);

}  // namespace quorvel
