#include "launcher/filename_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/manual_scheduler.h"

namespace quorvel {
namespace {

using State = FilenameSearchSnapshot::State;
using namespace std::chrono_literals;

// A backend the test answers by hand; it records what it was asked and whether it was cancelled.
struct ScriptedQuery final : FilenameQuery {
  struct Log {
    std::vector<std::vector<std::string>> starts;
    std::vector<Completion> completions;
    int cancels = 0;
    int alive = 0;
    int mostAlive = 0;
    bool refuse = false;
  };

  explicit ScriptedQuery(Log& shared) : log(shared) { log.mostAlive = std::max(log.mostAlive, ++log.alive); }
  ~ScriptedQuery() override { --log.alive; }

  bool start(std::vector<std::string> tokens, Completion completion) override {
    log.starts.push_back(std::move(tokens));
    if (log.refuse) return false;
    log.completions.push_back(std::move(completion));
    return true;
  }
  void cancel() override { ++log.cancels; }

  Log& log;
};

class FilenameSearchTest : public ::testing::Test {
 protected:
  FilenameSearchTest() {
    search.changed = [this](const FilenameSearchSnapshot& snapshot) {
      EXPECT_EQ(search.snapshot(), snapshot);  // stored before the listener hears of it
      published.push_back(snapshot);
    };
  }

  static std::vector<std::string> locations(std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back("/home/user/file" + std::to_string(i));
    return out;
  }

  ManualScheduler scheduler;
  ScriptedQuery::Log log;
  FilenameSearch search{scheduler, [this] { return std::make_unique<ScriptedQuery>(log); }};
  std::vector<FilenameSearchSnapshot> published;
};

TEST_F(FilenameSearchTest, TypingLetterByLetterStartsOneRunAfterThePause) {
  for (const char* typed : {"r", "re", "rep", "repo"}) {
    search.search(typed);
    scheduler.advance(100ms);
  }
  ASSERT_EQ(published.size(), 4u);
  EXPECT_EQ(published[0], (FilenameSearchSnapshot{"r", {}, State::idle}));
  EXPECT_EQ(published[1], (FilenameSearchSnapshot{"re", {}, State::searching}));
  EXPECT_EQ(published[3], (FilenameSearchSnapshot{"repo", {}, State::searching}));
  EXPECT_TRUE(log.starts.empty());

  scheduler.advance(49ms);
  EXPECT_TRUE(log.starts.empty());
  scheduler.advance(1ms);
  ASSERT_EQ(log.starts.size(), 1u);
  EXPECT_EQ(log.starts[0], std::vector<std::string>{"repo"});
}

TEST_F(FilenameSearchTest, AnswerIsPublishedCappedAndInOrder) {
  search.search("annual   report");
  scheduler.advance(150ms);
  ASSERT_EQ(log.starts.size(), 1u);
  EXPECT_EQ(log.starts[0], (std::vector<std::string>{"annual", "report"}));

  log.completions[0](locations(150));
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[1].query, "annual   report");
  EXPECT_EQ(published[1].state, State::finished);
  EXPECT_EQ(published[1].paths, locations(100));
  EXPECT_EQ(search.snapshot(), published[1]);
  // The finished run's backend was stopped and released, and its deadline no longer counts.
  EXPECT_EQ(log.alive, 0);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(FilenameSearchTest, EmptyAnswerFinishesAndMissingAnswerIsUnavailable) {
  search.search("notes");
  scheduler.advance(150ms);
  log.completions[0](std::vector<std::string>{});
  EXPECT_EQ(published.back(), (FilenameSearchSnapshot{"notes", {}, State::finished}));

  search.search("notes2");
  scheduler.advance(150ms);
  log.completions[1](std::nullopt);
  EXPECT_EQ(published.back(), (FilenameSearchSnapshot{"notes2", {}, State::unavailable}));
}

TEST_F(FilenameSearchTest, DeadlineMakesTheRunUnavailableAndDropsTheLateAnswer) {
  search.search("slow");
  scheduler.advance(150ms);
  scheduler.advance(5999ms);
  EXPECT_EQ(search.snapshot().state, State::searching);
  scheduler.advance(1ms);
  EXPECT_EQ(published.back(), (FilenameSearchSnapshot{"slow", {}, State::unavailable}));
  EXPECT_EQ(log.cancels, 1);
  EXPECT_EQ(log.alive, 0);

  const auto count = published.size();
  log.completions[0](locations(3));
  EXPECT_EQ(published.size(), count);
  EXPECT_EQ(search.snapshot().state, State::unavailable);
}

TEST_F(FilenameSearchTest, NewerQuerySupersedesTheRunningOne) {
  search.search("first");
  scheduler.advance(150ms);
  search.search("second");
  // Only one backend exists at a time: the earlier one was cancelled and released before the next.
  EXPECT_EQ(log.cancels, 1);
  EXPECT_EQ(log.alive, 0);
  scheduler.advance(150ms);
  EXPECT_EQ(log.mostAlive, 1);

  log.completions[0](locations(2));  // late answer of the superseded run
  EXPECT_EQ(search.snapshot(), (FilenameSearchSnapshot{"second", {}, State::searching}));
  log.completions[1](locations(1));
  EXPECT_EQ(search.snapshot(), (FilenameSearchSnapshot{"second", locations(1), State::finished}));
}

TEST_F(FilenameSearchTest, SameTextDoesNotRestartButCancelResetsIt) {
  search.search("repo");
  scheduler.advance(150ms);
  log.completions[0](locations(1));
  const auto count = published.size();
  search.search("repo");
  EXPECT_EQ(published.size(), count);
  EXPECT_EQ(log.starts.size(), 1u);

  search.cancel();
  EXPECT_EQ(published.size(), count);  // cancel is silent
  EXPECT_EQ(search.snapshot(), FilenameSearchSnapshot{});
  search.search("repo");
  scheduler.advance(150ms);
  EXPECT_EQ(log.starts.size(), 2u);
}

TEST_F(FilenameSearchTest, CancelDropsThePendingStartAndTheAnswer) {
  search.search("draft");
  search.cancel();
  scheduler.advance(1s);
  EXPECT_TRUE(log.starts.empty());

  search.search("draft");
  scheduler.advance(150ms);
  search.cancel();
  log.completions[0](locations(1));
  scheduler.advance(10s);
  EXPECT_EQ(search.snapshot(), FilenameSearchSnapshot{});
  EXPECT_EQ(published.back().state, State::searching);
}

TEST_F(FilenameSearchTest, RefusedStartIsUnavailableAtOnce) {
  log.refuse = true;
  search.search("report");
  scheduler.advance(150ms);
  EXPECT_EQ(published.back(), (FilenameSearchSnapshot{"report", {}, State::unavailable}));
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(FilenameSearchTest, OnlyEligibleQueriesSearch) {
  const std::string longest(512, 'a');
  const struct {
    std::string typed;
    State state;
  } cases[] = {
      {"r", State::idle},
      {"é", State::idle},  // one character, two bytes
      {"ab", State::searching},
      {longest, State::searching},
      {longest + "a", State::idle},
      {"/usr/lo", State::idle},
      {"~/Doc", State::idle},
      {"Translate hello", State::idle},
      {"translate", State::searching},
      {"", State::idle},
  };
  for (const auto& c : cases) {
    search.search(c.typed);
    EXPECT_EQ(search.snapshot().state, c.state) << c.typed;
    EXPECT_EQ(published.back().query, c.typed);
  }
  scheduler.advance(1s);
  EXPECT_EQ(log.starts.size(), 0u);  // the last query was blank
}

TEST_F(FilenameSearchTest, DestroyedControllerIgnoresItsCallbacks) {
  FilenameQuery::Completion kept;
  {
    FilenameSearch local(scheduler, [this] { return std::make_unique<ScriptedQuery>(log); });
    local.search("gone");
    scheduler.advance(150ms);
    kept = log.completions.back();
  }
  kept(locations(1));
  scheduler.advance(10s);
  EXPECT_EQ(log.alive, 0);
}

}  // namespace
}  // namespace quorvel
