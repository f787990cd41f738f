#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/background_work.h"
#include "core/cancellation_token.h"
#include "core/scheduler.h"
#include "launcher/filename_query.h"

namespace quorvel {

// Runs one blocking lookup off the main loop and hands the answer to it; starting again or cancelling
// drops the earlier run, which is told through its token and never answers.
class FilenameQueryWorker {
 public:
  // Checks the token and gives up early once it is cancelled; absent means the lookup failed.
  using Lookup = std::function<std::optional<std::vector<std::string>>(const CancellationToken& cancelled)>;

  explicit FilenameQueryWorker(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~FilenameQueryWorker() { cancel(); }
  FilenameQueryWorker(const FilenameQueryWorker&) = delete;
  FilenameQueryWorker& operator=(const FilenameQueryWorker&) = delete;

  // Drops any earlier run, then starts this one; false when no thread could be started.
  bool start(Lookup lookup, FilenameQuery::Completion completion);
  // The completion of the current run is never called after this.
  void cancel();

 private:
  Scheduler& scheduler_;
  CancellationToken cancellation_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
