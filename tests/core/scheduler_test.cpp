#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "support/manual_scheduler.h"

namespace quorvel {

TEST(ManualScheduler, RunsDelayedWorkInTimeOrderOnlyWhenDue) {
  ManualScheduler clock;
  std::vector<int> ran;
  clock.postAfter(Milliseconds(300), [&] { ran.push_back(3); });
  clock.postAfter(Milliseconds(100), [&] { ran.push_back(1); });
  clock.postAfter(Milliseconds(100), [&] { ran.push_back(2); });
  clock.advance(Milliseconds(99));
  EXPECT_TRUE(ran.empty());
  clock.advance(Milliseconds(1));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  clock.advance(Milliseconds(500));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(clock.now(), Milliseconds(600));
}

TEST(ManualScheduler, CancelledWorkNeverRunsAndHandlesReportState) {
  ManualScheduler clock;
  bool ran = false;
  TaskHandle handle = clock.postAfter(Milliseconds(10), [&] { ran = true; });
  TaskHandle copy = handle;
  EXPECT_TRUE(copy.pending());
  handle.cancel();
  handle.cancel();
  EXPECT_FALSE(copy.pending());
  clock.advance(Milliseconds(20));
  EXPECT_FALSE(ran);
  EXPECT_EQ(clock.pendingTimers(), 0u);
  TaskHandle().cancel();  // an empty handle is inert

  TaskHandle done = clock.postAfter(Milliseconds(1), [] {});
  clock.advance(Milliseconds(1));
  EXPECT_FALSE(done.pending());
}

TEST(ManualScheduler, WorkScheduledByDueWorkRunsWhenItFallsDue) {
  ManualScheduler clock;
  std::vector<Milliseconds> at;
  clock.postAfter(Milliseconds(100), [&] {
    at.push_back(clock.now());
    clock.postAfter(Milliseconds(50), [&] { at.push_back(clock.now()); });
    clock.post([&] { at.push_back(clock.now()); });
  });
  clock.advance(Milliseconds(200));
  EXPECT_EQ(at, (std::vector<Milliseconds>{Milliseconds(100), Milliseconds(100), Milliseconds(150)}));
}

TEST(ManualScheduler, WorkPostedFromAnotherThreadIsAwaitedWithABound) {
  ManualScheduler clock;
  int value = 0;
  std::thread worker([&] { clock.post([&] { value = 7; }); });
  ASSERT_TRUE(clock.waitForPost(Milliseconds(5000)));
  worker.join();
  EXPECT_EQ(value, 0);  // nothing runs off the loop
  clock.runPosted();
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(clock.waitForPost(Milliseconds(1)));
}

}  // namespace quorvel
