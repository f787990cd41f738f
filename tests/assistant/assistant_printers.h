#pragma once

#include <ostream>

#include "assistant/ai_failure.h"
#include "core/cancellation_token.h"

// Readable test failure messages for the assistant's outcome types.
namespace quorvel {

inline void PrintTo(const AIFailure& failure, std::ostream* out) { *out << "AIFailure(\"" << failure.what() << "\")"; }
inline void PrintTo(const Cancelled&, std::ostream* out) { *out << "Cancelled"; }

}  // namespace quorvel
