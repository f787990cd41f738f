#pragma once

#include <string>

namespace quorvel {

// Activates an action of the instance already running on the session bus and waits for its answer, so
// the caller can end at once and cleanly. False when no instance runs (or there is no session bus):
// the bus is never autolaunched and no instance is started.
bool activateInRunningInstance(const std::string& applicationID, const std::string& action);

}  // namespace quorvel
