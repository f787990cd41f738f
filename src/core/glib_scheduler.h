#pragma once

#include "core/scheduler.h"

namespace quorvel {

// Schedules on the process's default GLib main context.
class GlibScheduler final : public Scheduler {
 public:
  void post(std::function<void()> work) override;
  TaskHandle postAfter(Milliseconds delay, std::function<void()> work) override;
};

}  // namespace quorvel
