#include "assistant/ai_data_request_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quorvel {
namespace {

// Counts what the shared state asks of its task.
struct RecordingTask : ExchangeTask {
  std::atomic<int> starts{0};
  std::atomic<int> cancels{0};
  void start() override { ++starts; }
  void cancel() override { ++cancels; }
};

struct Resumptions {
  std::atomic<int> count{0};
  std::atomic<int> cancelled{0};
  std::atomic<int> replies{0};

  AIDataRequestState::Continuation continuation() {
    return [this](ExchangeResult result) {
      ++count;
      if (std::holds_alternative<Cancelled>(result)) ++cancelled;
      if (std::holds_alternative<HttpReply>(result)) ++replies;
    };
  }
};

TEST(AIDataRequestStateTest, StartThenCompleteResumesWithTheResult) {
  AIDataRequestState state;
  auto task = std::make_shared<RecordingTask>();
  Resumptions resumed;
  state.start(task, resumed.continuation());
  EXPECT_EQ(task->starts, 1);
  EXPECT_EQ(resumed.count, 0);
  state.complete(HttpReply{200, "{}"});
  state.cancel();
  state.complete(HttpFailure{});
  EXPECT_EQ(resumed.count, 1);
  EXPECT_EQ(resumed.replies, 1);
  EXPECT_EQ(task->cancels, 0);
}

TEST(AIDataRequestStateTest, CancelWhileRunningCancelsTheTaskAndDropsTheLateCompletion) {
  AIDataRequestState state;
  auto task = std::make_shared<RecordingTask>();
  Resumptions resumed;
  state.start(task, resumed.continuation());
  state.cancel();
  state.cancel();
  state.complete(HttpReply{200, "{}"});
  EXPECT_EQ(task->cancels, 1);
  EXPECT_EQ(resumed.count, 1);
  EXPECT_EQ(resumed.cancelled, 1);
}

TEST(AIDataRequestStateTest, CancelBeforeStartNeverStartsTheTask) {
  AIDataRequestState state;
  state.cancel();
  auto task = std::make_shared<RecordingTask>();
  Resumptions resumed;
  state.start(task, resumed.continuation());
  EXPECT_EQ(task->starts, 0);
  EXPECT_EQ(task->cancels, 1);
  EXPECT_EQ(resumed.cancelled, 1);
  EXPECT_EQ(resumed.count, 1);
}

TEST(AIDataRequestStateTest, RacingCompletionAndCancellationResumeExactlyOnce) {
  for (int round = 0; round < 500; ++round) {
    AIDataRequestState state;
    auto task = std::make_shared<RecordingTask>();
    Resumptions resumed;
    std::atomic<bool> go{false};
    std::thread completer([&] {
      while (!go) std::this_thread::yield();
      state.complete(HttpReply{200, "{}"});
    });
    std::thread canceller([&] {
      while (!go) std::this_thread::yield();
      state.cancel();
    });
    if (round % 2 == 0) state.start(task, resumed.continuation());
    go = true;
    if (round % 2 == 1) state.start(task, resumed.continuation());
    completer.join();
    canceller.join();
    ASSERT_EQ(resumed.count, 1) << "round " << round;
    ASSERT_LE(task->cancels, 1);
  }
}

}  // namespace
}  // namespace quorvel
