#include "core/preference_watch.h"

#include "core/scheduler.h"

namespace quorvel {

PreferenceWatch::PreferenceWatch(Scheduler& scheduler, std::function<void()> changed)
    : scheduler_(scheduler), changed_(std::move(changed)) {}

void PreferenceWatch::watch(PreferenceStore& store, std::initializer_list<const char*> keys) {
  for (const char* key : keys) observations_.push_back(store.observe(key, scheduler_, guard_.wrap([this] { touch(); })));
}

void PreferenceWatch::touch() {
  if (queued_) return;
  queued_ = true;
  // Behind the store's own notices of the same turn: several keys set together are told once.
  scheduler_.post(guard_.wrap([this] {
    queued_ = false;
    changed_();
  }));
}

}  // namespace quorvel
