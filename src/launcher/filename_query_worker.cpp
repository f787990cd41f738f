#include "launcher/filename_query_worker.h"

#include <system_error>
#include <thread>

#include "core/log.h"

namespace quorvel {

FilenameQueryWorker::~FilenameQueryWorker() { cancel(); }

bool FilenameQueryWorker::start(Lookup lookup, FilenameQuery::Completion completion) {
  cancel();
  auto run = std::make_shared<Run>();
  run->scheduler = &scheduler_;
  run->completion = std::move(completion);
  try {
    std::thread([run, lookup = std::move(lookup)] {
      auto locations = lookup(run->cancelled);
      std::lock_guard guard(run->lock);
      if (!run->scheduler) return;  // cancelled
      run->scheduler->post([weakRun = std::weak_ptr<Run>(run), locations = std::move(locations)]() mutable {
        auto current = weakRun.lock();
        if (!current || current->cancelled || !current->completion) return;
        // The completion may destroy this worker; take it out first.
        auto done = std::move(current->completion);
        current->completion = nullptr;
        done(std::move(locations));
      });
    }).detach();
  } catch (const std::system_error& error) {
    logLine(std::string("file search could not start a thread: ") + error.what());
    return false;
  }
  run_ = std::move(run);
  return true;
}

void FilenameQueryWorker::cancel() {
  if (!run_) return;
  {
    std::lock_guard guard(run_->lock);
    run_->cancelled = true;
    run_->scheduler = nullptr;
  }
  run_->completion = nullptr;
  run_.reset();
}

}  // namespace quorvel
