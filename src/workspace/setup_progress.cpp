#include "workspace/setup_progress.h"

#include "app/preferences.h"

namespace quorvel {

bool SetupProgress::completed() const { return preferences::setupCompleted(defaults_); }

void SetupProgress::finish() { defaults_.set(preference_keys::setupCompleted, true); }

}  // namespace quorvel
