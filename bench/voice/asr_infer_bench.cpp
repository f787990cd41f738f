// The local recogniser beside the stock PocketSphinx tool on the same 24 kHz waves: wall time per run
// and the real-time factor (wall time / audio length), both including model loading, and the child's
// processor time, which a busy machine disturbs less than the wall time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "voice/dictation_wave.h"
#include "voice/recordings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
const std::string models = QUORVEL_SPHINX_MODEL_DIR;

struct Recording {
  std::string wave;  // file path
  double seconds;
};

// The recording as the dictation wave (0.35 s of silence either side), written once per run.
Recording prepare(const std::string& name) {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("quorvel-asr-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path;
  }();
  auto samples = quorvel::testing::resampledTo24k(quorvel::testing::readRaw(quorvel::testing::recording(name)));
  std::string wave = quorvel::dictationWave(quorvel::testing::pcmBytes(samples));
  fs::path path = folder / (name + ".wav");
  std::ofstream(path, std::ios::binary) << wave;
  return {path.string(), static_cast<double>(samples.size() + 2 * 8400) / 24000};
}

struct Cost {
  double wall = 0;  // seconds
  double cpu = 0;   // user and system seconds of the child
};

// Runs a program with its output discarded.
Cost run(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  struct rusage usage {};
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) ::wait4(pid, &status, 0, &usage);
  auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {elapsed, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void measure(benchmark::State& state, const std::string& name, bool stock) {
  Recording recording = prepare(name);
  double factors = 0, cpu = 0;
  for (auto _ : state) {
    Cost cost = stock ? run({"pocketsphinx_continuous", "-infile", recording.wave, "-samprate", "24000",
                                  "-nfft", "1024", "-hmm", models + "/en-us", "-lm", models + "/en-us.lm.bin",
                                  "-dict", models + "/cmudict-en-us.dict"})
                           : run({QUORVEL_ASR_INFER, "--vae-model", models + "/en-us", "--lm-model",
                                  models + "/en-us.lm.bin", "--audio", recording.wave, "-t", "2", "--max-tokens",
                                  "256", "--greedy"});
    state.SetIterationTime(cost.wall);
    factors += cost.wall / recording.seconds;
    cpu += cost.cpu;
  }
  state.counters["audio_s"] = recording.seconds;
  state.counters["real_time_factor"] = benchmark::Counter(factors, benchmark::Counter::kAvgIterations);
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void registerAll() {
  for (const char* name : {"goforward.raw", "numbers.raw", "something.raw"}) {
    for (bool stock : {false, true}) {
      std::string label = std::string(stock ? "pocketsphinx_continuous/" : "asr_infer/") + name;
      benchmark::RegisterBenchmark(label.c_str(), [name, stock](benchmark::State& state) {
        measure(state, name, stock);
      })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
