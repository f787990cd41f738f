#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "workspace/workspace_route.h"

namespace quorvel {

// Text selected in another program, handed to the workspace by `quorvel --selected-text [WORD]`.
struct SelectedTextDestination {
  WorkspaceRoute route;
  std::string draft;
  std::optional<std::string> action;
  bool operator==(const SelectedTextDestination&) const = default;
};

inline constexpr std::string_view selectedTextError = "Select up to 20,000 characters.";
inline constexpr std::size_t selectedTextLimit = 20'000;

// "ask", "explain", "summarize" and "polish" send the text to the assistant with that action; any
// other word (or none) sends it to the clipboard page. Absent text, only white space or more than the
// limit of user-perceived characters is refused with `selectedTextError`.
std::variant<SelectedTextDestination, std::string_view> selectedTextDestination(
    const std::optional<std::string>& text, const std::optional<std::string>& word);

}  // namespace quorvel
