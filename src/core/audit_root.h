#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// HALVANE_AUDIT_ROOT as an absolute, standardized folder; absent when unset or empty (an empty value
// names no folder).
std::optional<std::string> auditRoot();

// The application's data file `name`: directly inside the audit root when one is set, else in
// "HalvaneNative" under the user's data folder.
std::string applicationDataFile(std::string_view name);

}  // namespace quorvel
