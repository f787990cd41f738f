#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "assistant/ai_failure.h"
#include "assistant/ai_quick_action.h"

namespace quorvel {

// The exit statuses of `quorvel --ask`, one per class of failure a script may want to tell apart.
namespace askStatus {
inline constexpr int answered = 0;
inline constexpr int badInput = 2;
inline constexpr int configuration = 3;
inline constexpr int network = 4;
inline constexpr int service = 5;
inline constexpr int interrupted = 130;
}  // namespace askStatus

int askStatusFor(const AIFailure& failure);

// Sends one turn (the text, or everything on `in` when it is absent, in the action's prompt form) to the
// configured AI service with the stored key, and prints the answer on `out`; failures go to `err` as one
// line. Runs its own main loop until the turn ends; SIGINT and SIGTERM cancel it. Needs no display.
int runAsk(AIQuickAction action, const std::optional<std::string>& text, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace quorvel
