#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "assistant/http_exchange.h"

namespace quorvel {

// The state one HTTP exchange shares between the task that runs it, the task's completion and the
// cancellation of the turn. Whatever the order of start, complete and cancel, the continuation
// runs exactly once and the task is cancelled at most once. Nothing is called under the lock.
class AIDataRequestState {
 public:
  using Continuation = std::function<void(ExchangeResult)>;

  // Cancelled already: cancels the task and continues with Cancelled. Otherwise keeps both, then
  // starts the task.
  void start(std::shared_ptr<ExchangeTask> task, Continuation continuation);
  // The task's outcome; dropped after a cancellation.
  void complete(ExchangeResult result);
  // Cancels the task, if started, and continues with Cancelled; nothing once finished.
  void cancel();

 private:
  std::mutex lock_;
  bool finished_ = false;
  Continuation continuation_;
  std::shared_ptr<ExchangeTask> task_;
};

}  // namespace quorvel
