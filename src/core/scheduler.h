#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace quorvel {

using Milliseconds = std::chrono::milliseconds;

// Shared between a scheduled work item and the handle its owner keeps.
struct ScheduledTaskState {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  std::function<void()> release;  // frees the platform timer early; main thread only
};

// A cancellable delayed work item. Copies share the same item; an empty handle is inert.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<ScheduledTaskState> state) : state_(std::move(state)) {}

  // Idempotent; after it returns the work never runs.
  void cancel();
  // True while the work is scheduled and has neither run nor been cancelled.
  bool pending() const;

 private:
  std::shared_ptr<ScheduledTaskState> state_;
};

// The main loop as the controllers see it: a GLib main context in the program, a manual clock in tests.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // Queues work for the main loop. Safe to call from any thread.
  virtual void post(std::function<void()> work) = 0;

  // Runs work on the main loop after the delay unless cancelled first. Main loop only.
  virtual TaskHandle postAfter(Milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace quorvel
