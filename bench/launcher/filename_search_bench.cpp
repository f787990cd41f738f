// Time until a two-word file-name search answers, over generated trees of 200,000 and 1,000,000 files, with a
// cold cache and a warm one, beside fdfind and plocate asked the same question in the same run (both words
// in the name, any case, hidden entries skipped). Our search runs twice: walking, and through plocate's
// database of the tree. Trees and databases are kept in /tmp between runs, one per size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/glib_scheduler.h"
#include "launcher/filename_query_plocate.h"
#include "launcher/filename_query_walk.h"
#include "launcher/filename_search_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int subFolders = 50;
constexpr int filesPerFolder = 200;  // each top folder holds 50 × 200 = 10,000 files
constexpr const char* treeVersion = "tree-v1-complete";

// Common words make most names near misses; "quarterly" and "budget" meet in a handful of names only.
const std::vector<std::string> words = {"report", "notes", "draft", "photo", "invoice", "summary", "budget",
                                        "meeting", "project", "backup", "scan", "letter", "plan", "quarterly",
                                        "final", "review", "Résumé", "archive", "data", "export"};
const std::vector<std::string> extensions = {".txt", ".pdf", ".jpg", ".odt", ".png", ".csv", ".md", ".zip"};

fs::path cacheFolder() {
  const char* override = std::getenv("FILENAME_SEARCH_BENCH_CACHE");
  return override ? override : "/tmp/quorvel-filename-search-bench";
}
fs::path treeOf(std::int64_t files) { return cacheFolder() / ("tree-" + std::to_string(files)); }
fs::path databaseOf(std::int64_t files) { return cacheFolder() / ("tree-" + std::to_string(files) + ".plocate.db"); }

void touch(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) throw std::runtime_error("could not create " + file.string());
  ::close(descriptor);
}

// A fixed pseudo-random tree; names never pair "quarterly" with "budget" except the planted hits.
void generateTree(const fs::path& root, std::int64_t files) {
  if (fs::exists(root / treeVersion)) return;
  fs::remove_all(root);
  std::mt19937 random(20240601);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const int topFolders = static_cast<int>(files / (subFolders * filesPerFolder));
  for (int top = 0; top < topFolders; ++top) {
    const fs::path area = root / ("area-" + std::to_string(top));
    for (int sub = 0; sub < subFolders; ++sub) {
      const fs::path folder = area / (pick(words) + "-" + std::to_string(sub));
      fs::create_directories(folder);
      for (int i = 0; i < filesPerFolder; ++i) {
        std::string first = pick(words), second = pick(words);
        if ((first == "quarterly" && second == "budget") || (first == "budget" && second == "quarterly"))
          second = "notes";
        touch(folder / (first + "-" + second + "-" + std::to_string(i) + pick(extensions)));
      }
    }
    fs::create_directories(area / ".cache");
    touch(area / ".cache" / "quarterly-budget.tmp");
  }
  for (int hit = 0; hit < 5; ++hit)
    touch(root / ("area-" + std::to_string(hit * topFolders / 5)) /
          ("Quarterly Budget " + std::to_string(2020 + hit) + ".ods"));
  touch(root / treeVersion);
}

// Runs a program with its output discarded and answers its exit status.
int run(const std::vector<std::string>& arguments) {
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
  if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status))
    throw std::runtime_error("could not run " + arguments[0]);
  return WEXITSTATUS(status);
}

// The database the backend would accept: rebuilt when the backend's own freshness rule refuses it.
void buildDatabase(const fs::path& root, const fs::path& database) {
  if (quorvel::PlocateFilenameQuery::isFresh(database, {root}, std::chrono::system_clock::now())) return;
  if (run({"updatedb", "--database-root", root, "--output", database, "--prunepaths=", "--prunefs=",
           "--prunenames=", "--prune-bind-mounts", "no"}) != 0)
    throw std::runtime_error("updatedb failed");
}

double loadAverage() {
  double load = -1;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// Empties the page, dentry and inode caches; false when this process may not.
bool dropCaches() {
  ::sync();
  std::ofstream control("/proc/sys/vm/drop_caches");
  control << "3" << std::flush;
  return static_cast<bool>(control);
}

enum class Cache { cold, warm };

// Times `search` per iteration, after emptying the caches when cold; the load is that at the end.
template <typename Search>
void measure(benchmark::State& state, Cache cache, Search search) {
  const std::int64_t files = state.range(0);
  const fs::path root = treeOf(files);
  try {
    generateTree(root, files);
    buildDatabase(root, databaseOf(files));
  } catch (const std::exception& failure) {
    state.SkipWithError(failure.what());
    return;
  }
  if (cache == Cache::warm) search(state, root);
  for (auto _ : state) {
    if (cache == Cache::cold) {
      state.PauseTiming();
      const bool dropped = dropCaches();
      state.ResumeTiming();
      if (!dropped) {
        state.SkipWithError("cannot drop the caches (needs root and a writable /proc/sys/vm/drop_caches)");
        break;
      }
    }
    search(state, root);
  }
  state.counters["load1"] = loadAverage();
}

void expectFinished(benchmark::State& state, const quorvel::FilenameSearchSnapshot& snapshot) {
  if (snapshot.state != quorvel::FilenameSearchSnapshot::State::finished) state.SkipWithError("not finished");
  state.counters["hits"] = static_cast<double>(snapshot.paths.size());
}

void walk(benchmark::State& state, const fs::path& root) {
  quorvel::GlibScheduler scheduler;
  auto makeQuery = [&] { return std::make_unique<quorvel::WalkFilenameQuery>(scheduler, std::vector{root.string()}); };
  expectFinished(state, quorvel::runFilenameSearch("quarterly budget", scheduler, makeQuery));
}

void plocateBackend(benchmark::State& state, const fs::path& root) {
  quorvel::GlibScheduler scheduler;
  const std::string database = databaseOf(state.range(0));
  auto makeQuery = [&] {
    return std::make_unique<quorvel::PlocateFilenameQuery>(scheduler, std::vector{root.string()}, database);
  };
  expectFinished(state, quorvel::runFilenameSearch("quarterly budget", scheduler, makeQuery));
}

void fdfind(benchmark::State& state, const fs::path& root) {
  if (run({"fdfind", "--ignore-case", "quarterly", "--and", "budget", root}) != 0) state.SkipWithError("fdfind failed");
}

void plocate(benchmark::State& state, const fs::path& root) {
  // Exit status 1 only says nothing matched.
  if (run({"plocate", "--database", databaseOf(state.range(0)), "--ignore-case", "--basename", "quarterly",
           "budget"}) > 1)
    state.SkipWithError("plocate failed");
  static_cast<void>(root);
}

void WalkCold(benchmark::State& state) { measure(state, Cache::cold, walk); }
void WalkWarm(benchmark::State& state) { measure(state, Cache::warm, walk); }
void PlocateBackendCold(benchmark::State& state) { measure(state, Cache::cold, plocateBackend); }
void PlocateBackendWarm(benchmark::State& state) { measure(state, Cache::warm, plocateBackend); }
void FdfindCold(benchmark::State& state) { measure(state, Cache::cold, fdfind); }
void FdfindWarm(benchmark::State& state) { measure(state, Cache::warm, fdfind); }
void PlocateCold(benchmark::State& state) { measure(state, Cache::cold, plocate); }
void PlocateWarm(benchmark::State& state) { measure(state, Cache::warm, plocate); }

// Real time: the work happens on worker threads or in a child process. A cold run takes seconds, so a few
// of them suffice; warm runs take a longer minimum time to keep the figures steady on a busy machine.
#define COLD(name) BENCHMARK(name)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
#define WARM(name) BENCHMARK(name)->Arg(200'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)
COLD(WalkCold);
COLD(FdfindCold);
COLD(PlocateBackendCold);
COLD(PlocateCold);
WARM(WalkWarm);
WARM(FdfindWarm);
WARM(PlocateBackendWarm);
WARM(PlocateWarm);

}  // namespace

BENCHMARK_MAIN();
