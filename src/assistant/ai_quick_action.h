#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// What the assistant is asked to do with a source text. Raw values are the enumerators' values.
enum class AIQuickAction { ask = 0, explain = 1, summarize = 2, polish = 3, translate = 4 };

// The text actions in the order a message's prompt is recognised.
inline constexpr std::array<AIQuickAction, 4> textQuickActions = {
    AIQuickAction::explain, AIQuickAction::summarize, AIQuickAction::polish, AIQuickAction::translate};

// Between a prompt and its source text: two line feeds, "Source text:", one line feed.
inline constexpr std::string_view quickActionSeparator = "\n\nSource text:\n";

// The fixed prompt of a text action; absent for `ask`.
std::optional<std::string_view> quickActionPrompt(AIQuickAction action);
// The message sent for an action: prompt, separator, source; the source alone for `ask`.
std::string quickActionMessage(AIQuickAction action, std::string_view source);

}  // namespace quorvel
