// Ranking runs on every keystroke: 1,000 applications, the nine commands and 100 files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "launcher/launcher_search.h"

namespace {

const char* const words[] = {"Text",   "Editor",  "Music",  "Player", "Photo", "Viewer",  "Mail",    "Client",
                             "System", "Monitor", "Office", "Writer", "Disk",  "Usage",   "Network", "Manager",
                             "Caf\xC3\xA9", "Termin", "Video", "Studio", "Map",  "Notes", "Paint",  "Clock"};

struct Fixture {
  std::vector<quorvel::ApplicationEntry> apps;
  std::vector<std::string> files;

  Fixture() {
    const std::size_t n = std::size(words);
    for (std::size_t i = 0; i < 1000; ++i) {
      std::string name = std::string(words[i % n]) + " " + words[(i / n + i) % n] + " " + std::to_string(i);
      apps.push_back({"/usr/share/applications/app" + std::to_string(i) + ".desktop", name});
    }
    for (std::size_t i = 0; i < 100; ++i)
      files.push_back("/home/user/Documents/" + std::string(words[i % n]) + "-notes-" + std::to_string(i) + ".txt");
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void rank(benchmark::State& state, const std::string& query) {
  const auto& f = fixture();
  const std::optional<std::string> engine = "Google";
  auto exists = [](const std::string&) { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(quorvel::LauncherSearch::results(query, f.apps, f.files, engine, exists));
}

}  // namespace

BENCHMARK_CAPTURE(rank, one_letter, std::string("e"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rank, two_words, std::string("text edit"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(rank, forty_characters, std::string("music player studio notes viewer monitor"))
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
