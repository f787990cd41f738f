#include "core/scheduler.h"

namespace quorvel {

void TaskHandle::cancel() {
  if (!state_) return;
  if (state_->cancelled.exchange(true)) return;
  if (!state_->finished && state_->release) {
    auto release = std::move(state_->release);
    state_->release = nullptr;
    release();
  }
}

bool TaskHandle::pending() const {
  return state_ && !state_->cancelled && !state_->finished;
}

}  // namespace quorvel
