#pragma once

#include <string>
#include <vector>

#include "launcher/application_entry.h"

namespace quorvel {

// The applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS, in precedence order.
std::vector<std::string> applicationFolders();

// The desktop entries the user's desktop would show, from each folder's direct entries, sorted by
// file name (localized, case-insensitive, stable: equal names keep folder order). An entry file name
// found in several folders counts once, from the first of them.
std::vector<ApplicationEntry> scanApplications(const std::vector<std::string>& folders = applicationFolders());

}  // namespace quorvel
