#include "support/manual_scheduler.h"

namespace quorvel {

void ManualScheduler::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  posted_.notify_all();
}

TaskHandle ManualScheduler::postAfter(Milliseconds delay, std::function<void()> work) {
  auto state = std::make_shared<ScheduledTaskState>();
  timers_.emplace(std::make_pair(now_ + std::max(delay, Milliseconds(0)), sequence_++),
                  Timer{state, std::move(work)});
  return TaskHandle(state);
}

std::function<void()> ManualScheduler::takePosted() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return nullptr;
  auto work = std::move(queue_.front());
  queue_.pop_front();
  return work;
}

void ManualScheduler::runPosted() {
  while (auto work = takePosted()) work();
}

void ManualScheduler::advance(Milliseconds by) {
  const Milliseconds target = now_ + by;
  runPosted();
  while (!timers_.empty() && timers_.begin()->first.first <= target) {
    auto node = timers_.extract(timers_.begin());
    now_ = node.key().first;
    Timer& timer = node.mapped();
    if (!timer.state->cancelled) {
      timer.state->finished = true;
      timer.work();
    }
    runPosted();
  }
  now_ = target;
}

bool ManualScheduler::waitForPost(Milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

std::size_t ManualScheduler::pendingTimers() const {
  std::size_t count = 0;
  for (const auto& [key, timer] : timers_) count += timer.state->cancelled ? 0 : 1;
  return count;
}

}  // namespace quorvel
