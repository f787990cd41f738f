#include "core/background_work.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "support/manual_scheduler.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundWorkTest, TheResultArrivesOnTheMainLoopUnlessTheGuardWasRevoked) {
  ManualScheduler scheduler;
  LifetimeGuard guard;
  const auto mainThread = std::this_thread::get_id();
  std::optional<int> got;
  std::thread::id workedOn;
  ASSERT_TRUE(runOffMainLoop<int>(
      scheduler, guard, [&] { workedOn = std::this_thread::get_id(); return 42; },
      [&](int value) { got = value; }));
  ASSERT_TRUE(scheduler.waitForPost(10s));
  EXPECT_FALSE(got) << "delivered before the main loop ran";
  scheduler.runPosted();
  EXPECT_EQ(got, 42);
  EXPECT_NE(workedOn, mainThread);

  // Revoked while the work runs: the answer is dropped, and the guard can be used again afterwards.
  std::promise<void> gate;
  auto finished = std::make_shared<std::promise<void>>();
  auto finishedFuture = finished->get_future();
  ASSERT_TRUE(runOffMainLoop<int>(
      scheduler, guard, [opened = gate.get_future().share(), finished] { opened.wait(); return 7; },
      [&](int value) { got = value; }));
  guard.revoke();
  gate.set_value();
  // The work's captures go with the thread, so this tells when it is done.
  finished.reset();
  ASSERT_EQ(finishedFuture.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(scheduler.waitForPost(0ms)) << "a revoked run still posted";
  EXPECT_EQ(got, 42);
}

// A callback handed to another thread: its arguments reach the main loop, unless the guard goes first,
// even after the post; once the guard is gone nothing is posted at all.
TEST(BackgroundWorkTest, AMainLoopCallbackRunsOnlyWhileItsGuardIsHeld) {
  ManualScheduler scheduler;
  std::vector<std::string> got;
  std::function<void(std::string, int)> callback;
  {
    LifetimeGuard guard;
    callback = guard.onMainLoop(scheduler,
                                [&](std::string text, int number) { got.push_back(text + std::to_string(number)); });
    std::thread([&] { callback("x", 1); }).join();
    EXPECT_TRUE(got.empty());
    scheduler.runPosted();
    EXPECT_EQ(got, std::vector<std::string>{"x1"});
    callback("y", 2);
  }
  scheduler.runPosted();
  callback("z", 3);
  EXPECT_FALSE(scheduler.waitForPost(0ms));
  EXPECT_EQ(got, std::vector<std::string>{"x1"});
}

TEST(BackgroundWorkTest, RevokingSilencesWhatWasWrappedBeforeOnly) {
  LifetimeGuard guard;
  int calls = 0;
  auto before = guard.wrap([&](int by) { calls += by; });
  before(1);
  guard.revoke();
  before(10);
  auto after = guard.wrap([&](int by) { calls += by; });
  after(100);
  EXPECT_EQ(calls, 101);
  std::optional<std::function<void()>> outlived;
  {
    LifetimeGuard owner;
    outlived = owner.wrap([&] { ++calls; });
  }
  (*outlived)();
  EXPECT_EQ(calls, 101);
}

}  // namespace
}  // namespace quorvel
