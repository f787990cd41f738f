#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "core/scheduler.h"

namespace quorvel {

// A scheduler on a clock that moves only when a test says so.
class ManualScheduler final : public Scheduler {
 public:
  void post(std::function<void()> work) override;
  TaskHandle postAfter(Milliseconds delay, std::function<void()> work) override;

  // Runs posted work (and work it posts) until none is left.
  void runPosted();
  // Moves the clock forward, running posted work and every delayed item that falls due, in time order.
  void advance(Milliseconds by);
  // Blocks until work was posted from another thread or the timeout passes; true when work is queued.
  bool waitForPost(Milliseconds timeout);

  Milliseconds now() const { return now_; }
  // Delayed items that are still scheduled and not cancelled.
  std::size_t pendingTimers() const;

 private:
  struct Timer {
    std::shared_ptr<ScheduledTaskState> state;
    std::function<void()> work;
  };

  std::function<void()> takePosted();

  Milliseconds now_{0};
  std::uint64_t sequence_ = 0;
  std::multimap<std::pair<Milliseconds, std::uint64_t>, Timer> timers_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace quorvel
