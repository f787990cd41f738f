#pragma once

#include "core/preference_store.h"

namespace quorvel {

// Whether the user has finished the setup guide, kept in the setup progress store.
class SetupProgress {
 public:
  explicit SetupProgress(PreferenceStore& defaults) : defaults_(defaults) {}

  bool completed() const;
  void finish();

 private:
  PreferenceStore& defaults_;
};

}  // namespace quorvel
