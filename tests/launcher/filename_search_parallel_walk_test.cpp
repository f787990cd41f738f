// What walking on several threads could break: the order, the cap, cancellation, unreadable folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "launcher/filename_query_rules.h"
#include "launcher/filename_query_walk.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::touch;

bool containsIgnoringCase(std::string name, const std::string& lowerNeedle) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find(lowerNeedle) != std::string::npos;
}

// A one-thread breadth-first walk in listing order, for ASCII names and one lower-case token.
std::vector<std::string> breadthFirst(const fs::path& root, const std::string& token) {
  std::vector<std::string> hits;
  std::deque<fs::path> folders{root};
  while (!folders.empty()) {
    const fs::path folder = folders.front();
    folders.pop_front();
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with('.')) continue;
      if (containsIgnoringCase(name, token) && fs::exists(entry.path())) hits.push_back(entry.path().string());
      if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
    }
  }
  return hits;
}

std::size_t threadCount() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator{}));
}

class ParallelWalkTest : public ::testing::Test {
 protected:
  std::vector<std::string> walk(const std::string& token, const CancellationToken& cancelled = {}) {
    return WalkFilenameQuery::walk({root.string()}, {token}, cancelled);
  }

  testing::TempFolder folder;
  fs::path root = folder.path();
};

TEST_F(ParallelWalkTest, AnswerIsTheOneThreadBreadthFirstOrderWithTheCapAsItsPrefix) {
  // Wide levels with hits at every depth, more than the cap in all, and a narrow chain far below them.
  for (int a = 0; a < 12; ++a) {
    const fs::path top = root / ("area-" + std::to_string(a));
    touch(top / ("hit-" + std::to_string(a) + ".txt"));
    touch(top / ".hidden" / "hit-hidden.txt");
    for (int b = 0; b < 6; ++b)
      for (int c = 0; c < 3; ++c) touch(top / ("sub-" + std::to_string(b)) / ("Hit-" + std::to_string(c)));
  }
  fs::path chain = root / "chain";
  for (int depth = 0; depth < 120; ++depth) chain /= "link";
  touch(chain / "bottom-lonely.txt");
  touch(root / "chain" / "link" / "lonely-top.txt");

  const auto capped = breadthFirst(root, "hit");
  ASSERT_GT(capped.size(), filename_rules::candidateLimit);
  const auto lonely = breadthFirst(root, "lonely");
  ASSERT_EQ(lonely.size(), 2u);
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(walk("hit"), std::vector(capped.begin(), capped.begin() + filename_rules::candidateLimit));
    EXPECT_EQ(walk("LONELY"), lonely);
  }
}

TEST_F(ParallelWalkTest, UnreadableFolderKeepsItsNameAndHidesItsContent) {
  touch(root / "locked report" / "inner report.txt");
  touch(root / "open" / "outer report.txt");
  ::chmod((root / "locked report").c_str(), 0);
  std::vector<std::string> hits;
  // Root reads any folder; a thread that gives up that right sees the folder as any user would. The
  // walk's threads start from this one and inherit its rights.
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) == 0) {
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      ::syscall(SYS_capset, &header, data);
    }
    hits = walk("report");
  }).join();
  ::chmod((root / "locked report").c_str(), 0700);
  EXPECT_THAT(hits, ::testing::UnorderedElementsAre((root / "locked report").string(),
                                                     (root / "open" / "outer report.txt").string()));
}

TEST_F(ParallelWalkTest, CancelMidWalkStopsEveryThread) {
  for (int a = 0; a < 24; ++a)
    for (int b = 0; b < 24; ++b) touch(root / ("a" + std::to_string(a)) / ("b" + std::to_string(b)) / "leaf");
  const std::vector<std::string> everything = breadthFirst(root, "leaf");

  // The walk opening a second-level folder says it is under way.
  const int watcher = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  for (int a = 0; a < 24; ++a) ::inotify_add_watch(watcher, (root / ("a" + std::to_string(a))).c_str(), IN_OPEN);
  const std::size_t threadsBefore = threadCount();
  CancellationToken cancelled;
  auto walking = std::async(std::launch::async, [&] { return walk("leaf", cancelled); });
  pollfd ready{watcher, POLLIN, 0};
  EXPECT_EQ(::poll(&ready, 1, 20000), 1) << "the walk never opened a folder";
  cancelled.cancel();
  ASSERT_EQ(walking.wait_for(20s), std::future_status::ready) << "a walk thread kept going after the cancel";
  const std::vector<std::string> partial = walking.get();
  ::close(watcher);

  // A joined thread can stay listed for a moment while the kernel finishes it.
  for (int i = 0; i < 5000 && threadCount() > threadsBefore; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_LE(threadCount(), threadsBefore) << "a walk thread outlived the walk";
  for (const auto& hit : partial) EXPECT_THAT(everything, ::testing::Contains(hit));
  EXPECT_THAT(walk("leaf", cancelled), ::testing::IsEmpty());
}

}  // namespace
}  // namespace quorvel
