#include "workspace/text_service.h"

#include <array>
#include <ranges>

#include "core/text.h"

namespace quorvel {

std::variant<SelectedTextDestination, std::string_view> selectedTextDestination(
    const std::optional<std::string>& text, const std::optional<std::string>& word) {
  if (!text || text::trimmed(*text).empty() || text::characterCount(*text) > selectedTextLimit)
    return selectedTextError;
  static constexpr std::array<std::string_view, 4> assistantWords{"ask", "explain", "summarize", "polish"};
  if (word && std::ranges::find(assistantWords, *word) != assistantWords.end())
    return SelectedTextDestination{WorkspaceRoute::assistant, *text, *word};
  return SelectedTextDestination{WorkspaceRoute::clipboard, *text, std::nullopt};
}

}  // namespace quorvel
