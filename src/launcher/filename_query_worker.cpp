#include "launcher/filename_query_worker.h"

#include <system_error>

#include "core/log.h"

namespace quorvel {

FilenameQueryWorker::~FilenameQueryWorker() { stop(); }

bool FilenameQueryWorker::start(Lookup lookup, FilenameQuery::Completion completion) {
  stop();
  auto run = std::make_shared<Run>();
  run->completion = std::move(completion);
  std::weak_ptr<Run> weakRun = run;
  try {
    thread_ = std::thread([this, run, weakRun, lookup = std::move(lookup)] {
      auto locations = lookup(run->cancelled);
      if (run->cancelled) return;
      scheduler_.post([weakRun, locations = std::move(locations)]() mutable {
        auto current = weakRun.lock();
        if (!current || current->cancelled || !current->completion) return;
        // The completion may destroy this worker; take it out first.
        auto done = std::move(current->completion);
        current->completion = nullptr;
        done(std::move(locations));
      });
    });
  } catch (const std::system_error& error) {
    logLine(std::string("file search could not start a thread: ") + error.what());
    return false;
  }
  run_ = std::move(run);
  return true;
}

void FilenameQueryWorker::cancel() {
  if (!run_) return;
  run_->cancelled = true;
  run_->completion = nullptr;
}

void FilenameQueryWorker::stop() {
  cancel();
  if (thread_.joinable()) thread_.join();
  run_.reset();
}

}  // namespace quorvel
