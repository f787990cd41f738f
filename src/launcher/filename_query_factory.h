#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/preference_store.h"
#include "core/scheduler.h"
#include "launcher/filename_query.h"

namespace quorvel {

inline constexpr const char* auditSearchFixtureVariable = "HALVANE_AUDIT_SEARCH_FIXTURE";

// The audit fixture folder from the environment, when set and not blank.
std::optional<std::string> auditSearchFixture();

// The folders to search: the stored list (which may be empty), else the home folder.
std::vector<std::string> filenameSearchScopes(const PreferenceStore* preferences);

// Makes the backend for each run: the walk of the audit fixture folder when one is given; otherwise the
// stored folders, read again for every run, searched through the desktop's index when it is known to run
// and cover them all, else through the system's file database where it is fresh for them, else walked.
// Making a run never waits on the bus or the disk.
FilenameQueryFactory makeFilenameQueryFactory(Scheduler& scheduler, std::optional<std::string> auditFixture,
                                              std::shared_ptr<PreferenceStore> preferences);

}  // namespace quorvel
