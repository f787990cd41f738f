// Ranking runs on every keystroke: 1,000 or 10,000 applications, the nine commands and 100 files. The
// applications' catalog is built once, as the scan does; what is timed is one call per keystroke.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launcher/launcher_search.h"

namespace {

const char* const words[] = {"Text",   "Editor",  "Music",  "Player", "Photo", "Viewer",  "Mail",    "Client",
                             "System", "Monitor", "Office", "Writer", "Disk",  "Usage",   "Network", "Manager",
                             "Caf\xC3\xA9", "Termin", "Video", "Studio", "Map",  "Notes", "Paint",  "Clock"};

struct Fixture {
  quorvel::ApplicationCatalog apps;
  std::vector<std::string> files;

  explicit Fixture(std::size_t count) {
    const std::size_t n = std::size(words);
    std::vector<quorvel::ApplicationEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = std::string(words[i % n]) + " " + words[(i / n + i) % n] + " " + std::to_string(i);
      entries.push_back({"/usr/share/applications/app" + std::to_string(i) + ".desktop", name});
    }
    apps = quorvel::ApplicationCatalog(entries);
    for (std::size_t i = 0; i < 100; ++i)
      files.push_back("/home/user/Documents/" + std::string(words[i % n]) + "-notes-" + std::to_string(i) + ".txt");
  }
};

const Fixture& fixture(std::size_t count) {
  static const Fixture small(1000);
  static const Fixture large(10000);
  return count == 1000 ? small : large;
}

void rank(benchmark::State& state, const std::string& query) {
  const auto& f = fixture(static_cast<std::size_t>(state.range(0)));
  const std::optional<std::string> engine = "Google";
  auto exists = [](const std::string&) { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::LauncherSearch::results(query, f.apps, f.files, engine, exists));
}

}  // namespace

BENCHMARK_CAPTURE(rank, one_letter, std::string("e"))->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rank, two_words, std::string("text edit"))->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rank, forty_characters, std::string("music player studio notes viewer monitor"))
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
