#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assistant/ai_quick_action.h"

namespace quorvel {

// The program's switches. Parsing needs no display, so --help, --version and mistakes end at once.
struct CommandLine {
  enum class Mode { start, help, version, query, toggle, selectedText, ask, autostart };
  Mode mode = Mode::start;
  std::string query;                       // --query TEXT
  std::optional<std::string> selectionWord;  // --selected-text [WORD]
  AIQuickAction askAction = AIQuickAction::ask;  // --ask --action NAME
  std::optional<std::string> askText;            // --ask TEXT; standard input when absent
  bool autostart = false;                        // --autostart on|off
  bool settings = false;
  bool narrow = false;
  bool uiAudit = false;
  // One line naming the mistake; set when the arguments cannot be used.
  std::optional<std::string> error;

  // arguments[0] is the program's path.
  static CommandLine parse(const std::vector<std::string>& arguments);
};

// Every switch and environment variable, one line each.
std::string usageText();
// The one line printed when no display can be opened.
std::string noDisplayText();

}  // namespace quorvel
