#include "core/cancellation_token.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(CancellationTokenTest, CopiesShareOneStateAndHandlersRunOnce) {
  CancellationToken token;
  CancellationToken copy = token;
  int runs = 0;
  auto registration = token.onCancel([&] { ++runs; });
  EXPECT_FALSE(copy.isCancelled());
  copy.cancel();
  copy.cancel();
  token.cancel();
  EXPECT_TRUE(token.isCancelled());
  EXPECT_EQ(runs, 1);
}

TEST(CancellationTokenTest, AHandlerInstalledAfterCancellationRunsAtOnce) {
  CancellationToken token;
  token.cancel();
  int runs = 0;
  auto registration = token.onCancel([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST(CancellationTokenTest, ARemovedHandlerNeverRuns) {
  CancellationToken token;
  int runs = 0;
  { auto registration = token.onCancel([&] { ++runs; }); }
  auto kept = token.onCancel([&] { runs += 10; });
  token.cancel();
  EXPECT_EQ(runs, 10);
}

}  // namespace
}  // namespace quorvel
