#include "assistant/ai_data_request_state.h"

namespace quorvel {

void AIDataRequestState::start(std::shared_ptr<ExchangeTask> task, Continuation continuation) {
  {
    std::lock_guard guard(lock_);
    if (!finished_) {
      task_ = task;
      continuation_ = std::move(continuation);
      continuation = nullptr;
    }
  }
  if (continuation) {
    // The cancellation came first.
    task->cancel();
    continuation(Cancelled{});
    return;
  }
  task->start();
}

void AIDataRequestState::complete(ExchangeResult result) {
  Continuation continuation;
  {
    std::lock_guard guard(lock_);
    if (finished_) return;
    finished_ = true;
    continuation = std::move(continuation_);
    continuation_ = nullptr;
    task_.reset();
  }
  if (continuation) continuation(std::move(result));
}

void AIDataRequestState::cancel() {
  std::shared_ptr<ExchangeTask> task;
  Continuation continuation;
  {
    std::lock_guard guard(lock_);
    if (finished_) return;
    finished_ = true;
    task = std::move(task_);
    continuation = std::move(continuation_);
    continuation_ = nullptr;
  }
  if (task) task->cancel();
  if (continuation) continuation(Cancelled{});
}

}  // namespace quorvel
