#pragma once

#include <string>

typedef struct _GVariant GVariant;

namespace quorvel {

// Activates an action of the instance already running on the session bus and waits for its answer, so
// the caller can end at once and cleanly. False when no instance runs (or there is no session bus):
// the bus is never autolaunched and no instance is started.
// A parameter, when given, is consumed (a floating reference is sunk).
bool activateInRunningInstance(const std::string& applicationID, const std::string& action,
                               GVariant* parameter = nullptr);

}  // namespace quorvel
