#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "core/background_work.h"
#include "core/preference_store.h"

namespace quorvel {

class Scheduler;

// Watches keys of one or more preference domains (and anything else that says it changed) and calls
// `changed` once for each turn of the loop in which any of them changed, so a window showing several
// values refreshes once. Main loop only.
class PreferenceWatch {
 public:
  PreferenceWatch(Scheduler& scheduler, std::function<void()> changed);
  PreferenceWatch(const PreferenceWatch&) = delete;
  PreferenceWatch& operator=(const PreferenceWatch&) = delete;

  void watch(PreferenceStore& store, std::initializer_list<const char*> keys);
  // Something outside the watched keys changed.
  void touch();

 private:
  Scheduler& scheduler_;
  std::function<void()> changed_;
  std::vector<PreferenceObservation> observations_;
  bool queued_ = false;
  LifetimeGuard guard_;
};

}  // namespace quorvel
