#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard_entry.h"

namespace quorvel {

// "clipboard-history.json" in $HALVANE_AUDIT_ROOT when that is set, else in "HalvaneNative" under the
// user's data folder.
std::string clipboardHistoryFileForEnvironment();

// {"entries": [{"id", "kind": "text" | "image", "text" | "png" (Base64), "pinned", "copiedAt"}]},
// in the history's order.
std::string encodeClipboardHistory(const std::vector<ClipboardEntry>& entries);
// Absent unless every entry is well formed, admissible (clipboard_entry.h) and has an id of its own.
std::optional<std::vector<ClipboardEntry>> decodeClipboardHistory(std::string_view json);

}  // namespace quorvel
