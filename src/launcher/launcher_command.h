#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// One of the launcher's own commands: a row, a quick button, and words the ranking matches.
struct LauncherCommand {
  enum class ID { clipboard, translate, voice, chat, explain, summarize, polish, settings, devices };

  ID id;
  std::string title;
  std::string detail;
  std::string symbol;
  std::vector<std::string> keywords;

  bool operator==(const LauncherCommand&) const = default;

  // The fixed table, in declaration order of the ids.
  static const std::vector<LauncherCommand>& all();
  static const LauncherCommand& withID(ID id);
  // Exactly the nine case names, case-sensitive.
  static std::optional<ID> idFromRawValue(std::string_view raw);
  static std::string_view rawValue(ID id);
};

}  // namespace quorvel
