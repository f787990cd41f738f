#include "workspace/setup_progress.h"

#include "core/preferences.h"

namespace quorvel {

bool SetupProgress::completed() const { return preferences::setupCompleted(defaults_); }

void SetupProgress::finish() { preferences::setSetupCompleted(defaults_, true); }

}  // namespace quorvel
