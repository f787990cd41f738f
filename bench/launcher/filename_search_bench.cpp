// Time until a two-word file-name search publishes its snapshot, over 200,000 files on a warm cache,
// beside fdfind and find asked the same question (both words in the name, any case, hidden entries skipped).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/glib_scheduler.h"
#include "launcher/filename_query_walk.h"
#include "launcher/filename_search_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int topFolders = 20;
constexpr int subFolders = 50;
constexpr int filesPerFolder = 200;  // 20 × 50 × 200 = 200,000 files
constexpr const char* treeVersion = "tree-v1-complete";

// Common words make most names near misses; "quarterly" and "budget" meet in a handful of names only.
const std::vector<std::string> words = {"report", "notes", "draft", "photo", "invoice", "summary", "budget",
                                        "meeting", "project", "backup", "scan", "letter", "plan", "quarterly",
                                        "final", "review", "Résumé", "archive", "data", "export"};
const std::vector<std::string> extensions = {".txt", ".pdf", ".jpg", ".odt", ".png", ".csv", ".md", ".zip"};

std::string tree() {
  const char* override = std::getenv("FILENAME_SEARCH_BENCH_TREE");
  return override ? override : FILENAME_SEARCH_BENCH_TREE;
}

void touch(const fs::path& file) { std::ofstream{file}; }

// A fixed pseudo-random tree; names never pair "quarterly" with "budget" except the planted hits.
void generateTree(const fs::path& root) {
  if (fs::exists(root / treeVersion)) return;
  fs::remove_all(root);
  std::mt19937 random(20240601);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int top = 0; top < topFolders; ++top) {
    for (int sub = 0; sub < subFolders; ++sub) {
      const fs::path folder = root / ("area-" + std::to_string(top)) / (pick(words) + "-" + std::to_string(sub));
      fs::create_directories(folder);
      for (int i = 0; i < filesPerFolder; ++i) {
        std::string first = pick(words), second = pick(words);
        if ((first == "quarterly" && second == "budget") || (first == "budget" && second == "quarterly"))
          second = "notes";
        touch(folder / (first + "-" + second + "-" + std::to_string(i) + pick(extensions)));
      }
    }
    fs::create_directories(root / ("area-" + std::to_string(top)) / ".cache");
    touch(root / ("area-" + std::to_string(top)) / ".cache" / "quarterly-budget.tmp");
  }
  for (int hit = 0; hit < 5; ++hit)
    touch(root / ("area-" + std::to_string(hit * 4)) / ("Quarterly Budget " + std::to_string(2020 + hit) + ".ods"));
  touch(root / treeVersion);
}

// Runs a program with its output discarded and waits for it.
void run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("could not run " + arguments[0]);
}

class TreeFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    root = tree();
    generateTree(root);
  }
  std::string root;
};

BENCHMARK_DEFINE_F(TreeFixture, FilenameSearchTwoWords)(benchmark::State& state) {
  quorvel::GlibScheduler scheduler;
  auto makeQuery = [&] { return std::make_unique<quorvel::WalkFilenameQuery>(scheduler, std::vector{root}); };
  std::size_t hits = 0;
  for (auto _ : state) {
    auto snapshot = quorvel::runFilenameSearch("quarterly budget", scheduler, makeQuery);
    if (snapshot.state != quorvel::FilenameSearchSnapshot::State::finished) state.SkipWithError("not finished");
    hits = snapshot.paths.size();
  }
  state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK_DEFINE_F(TreeFixture, FdfindTwoWords)(benchmark::State& state) {
  for (auto _ : state) run({"fdfind", "--ignore-case", "quarterly", "--and", "budget", root});
}

BENCHMARK_DEFINE_F(TreeFixture, FindInameTwoWords)(benchmark::State& state) {
  for (auto _ : state)
    run({"find", root, "-name", ".*", "-prune", "-o", "-iname", "*quarterly*", "-iname", "*budget*", "-print"});
}

// Real time: the work happens on a worker thread or in a child process. Each takes a few tenths of a
// second, so a longer minimum time keeps the figures steady on a busy machine.
BENCHMARK_REGISTER_F(TreeFixture, FilenameSearchTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_REGISTER_F(TreeFixture, FdfindTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_REGISTER_F(TreeFixture, FindInameTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
