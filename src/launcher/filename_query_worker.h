#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "launcher/filename_query.h"

namespace quorvel {

// Runs one blocking lookup on its own thread and hands the answer to the main loop. The thread is
// never waited for: a lookup stuck in the kernel (a dead network mount) must not stop the main loop.
// After cancel() it touches nothing but its own captures and gives up at its next check.
class FilenameQueryWorker {
 public:
  using Cancelled = std::atomic<bool>;
  // Polls the flag and gives up early once it is set; absent means the lookup failed.
  using Lookup = std::function<std::optional<std::vector<std::string>>(const Cancelled& cancelled)>;

  explicit FilenameQueryWorker(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~FilenameQueryWorker();
  FilenameQueryWorker(const FilenameQueryWorker&) = delete;
  FilenameQueryWorker& operator=(const FilenameQueryWorker&) = delete;

  // Drops any earlier run, then starts this one; false when no thread could be started.
  bool start(Lookup lookup, FilenameQuery::Completion completion);
  // The completion of the current run is never called after this.
  void cancel();

 private:
  // What one run shares between its thread and the main loop.
  struct Run {
    Cancelled cancelled{false};
    std::mutex lock;
    Scheduler* scheduler = nullptr;        // under lock; cleared by cancel()
    FilenameQuery::Completion completion;  // main loop only
  };

  Scheduler& scheduler_;
  std::shared_ptr<Run> run_;
};

}  // namespace quorvel
