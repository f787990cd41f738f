#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "dictation_fixture.h"
#include "support/manual_scheduler.h"
#include "voice/dictation_runtime.h"
#include "voice/dictation_worker.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::DictationFixture;
using testing::ScopedEnv;

// Runs the main loop until the condition holds or 30 s have passed.
bool eventually(ManualScheduler& scheduler, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  scheduler.runPosted();
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    scheduler.waitForPost(std::chrono::milliseconds(50));
    scheduler.runPosted();
  }
  return condition();
}

// Whether the process is gone; a reaped one no longer answers to signals.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(DictationRuntime, LocatesProgramAndModels) {
  DictationFixture fixture;
  auto runtime = DictationRuntime::configured(fixture.folders());
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->executable, fixture.recogniser().string());
  EXPECT_EQ(runtime->models, fixture.modelsFolder().string());
  EXPECT_TRUE(runtime->available());

  ScopedEnv models("HALVANE_LOCAL_VOICE_MODELS", "/opt/voice-models");
  EXPECT_EQ(DictationRuntime::configured(fixture.folders())->models, "/opt/voice-models");
  EXPECT_FALSE(DictationRuntime::configured({std::nullopt, "/data", {}}));
  EXPECT_FALSE(DictationRuntime::configured({"/resources", std::nullopt, {}}));
}

// Models installed for the whole machine are found along the shared data folders, in their order, when
// the user's own folder lacks any of them.
TEST(DictationRuntime, FindsModelsInTheSharedDataFolders) {
  DictationFixture fixture;
  const std::string machine = fixture.file("data").string();  // holds Halvane/local-voice
  const std::string user = fixture.file("user").string();
  fs::create_directories(fs::path(user) / "Halvane" / "local-voice" / "en-us");
  AppFolders folders{fixture.folders().resources, user, {"/nonexistent", machine, fixture.file("later").string()}};
  auto runtime = DictationRuntime::configured(folders);
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->models, fixture.modelsFolder().string());
  EXPECT_TRUE(runtime->available());

  // Nowhere complete: the user's folder is named, and dictation is unavailable.
  fs::remove(fixture.modelsFolder() / dictationModelFiles[0].name);
  runtime = DictationRuntime::configured(folders);
  EXPECT_EQ(runtime->models, (fs::path(user) / "Halvane" / "local-voice").string());
  EXPECT_FALSE(runtime->available());
}

TEST(DictationRuntime, UnavailableWhenAnythingIsOff) {
  const auto& first = dictationModelFiles[0];
  std::vector<std::function<void(DictationFixture&)>> breakages = {
      [](DictationFixture& f) { fs::permissions(f.recogniser(), fs::perms::owner_read | fs::perms::owner_write); },
      [](DictationFixture& f) { fs::remove(f.recogniser()); },
      [&](DictationFixture& f) { fs::remove(f.modelsFolder() / first.name); },
      [&](DictationFixture& f) { fs::resize_file(f.modelsFolder() / first.name, first.size + 1); },
      [&](DictationFixture& f) {
        fs::remove(f.modelsFolder() / first.name);
        fs::create_directory(f.modelsFolder() / first.name);
      },
  };
  for (std::size_t i = 0; i < breakages.size(); ++i) {
    DictationFixture fixture;
    breakages[i](fixture);
    EXPECT_FALSE(DictationRuntime::configured(fixture.folders())->available()) << "breakage " << i;
  }
}

TEST(DictationRuntime, BuildsTheRecogniserCommandLine) {
  DictationRuntime runtime{"/r/asr_infer", "/models"};
  auto arguments = runtime.arguments("/tmp/x/input.wav");
  ASSERT_EQ(arguments.size(), 11u);
  EXPECT_EQ(arguments[0], "--vae-model");
  EXPECT_EQ(arguments[1], "/models/" + std::string(dictationAcousticModel));
  EXPECT_EQ(arguments[2], "--lm-model");
  EXPECT_EQ(arguments[3], "/models/" + std::string(dictationLanguageModel));
  EXPECT_EQ(arguments[4], "--audio");
  EXPECT_EQ(arguments[5], "/tmp/x/input.wav");
  EXPECT_EQ(arguments[6], "-t");
  int threads = std::stoi(arguments[7]);
  EXPECT_GE(threads, 1);
  EXPECT_LE(threads, 4);
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + 8, arguments.end()),
            (std::vector<std::string>{"--max-tokens", "256", "--greedy"}));
}

TEST(DictationWorker, RunsTheRecogniserInAPrivateFolder) {
  DictationFixture fixture;
  fixture.setRecogniser("echo \"$@\" > \"" + fixture.file("arguments").string() + "\"\ncat \"$6\" | wc -c\n");
  auto runtime = *DictationRuntime::configured(fixture.folders());
  ManualScheduler scheduler;
  DictationWorker worker(scheduler, runtime, "RIFF-wave-bytes");
  fs::path folder = worker.directory();
  EXPECT_EQ(folder.parent_path(), fixture.temporaryFolder());
  EXPECT_TRUE(folder.filename().string().starts_with("halvane-dictation-"));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

  bool exited = false;
  worker.launch([&] { exited = true; });
  ASSERT_TRUE(eventually(scheduler, [&] { return exited; }));
  EXPECT_EQ(worker.readText(), "15\n");
  std::string arguments;
  std::getline(std::ifstream(fixture.file("arguments")), arguments);
  EXPECT_EQ(arguments, "--vae-model " + runtime.models + "/en-us --lm-model " + runtime.models +
                           "/en-us.lm.bin --audio " + (folder / "input.wav").string() + " -t " +
                           runtime.arguments("")[7] + " --max-tokens 256 --greedy");
  worker.cleanUp();
  EXPECT_FALSE(fs::exists(folder));
}

TEST(DictationWorker, ReadTextRefusesFailedRunsAndBadOutput) {
  DictationFixture fixture;
  std::string big = "head -c 262145 /dev/zero | tr '\\0' a";
  std::string exact = "head -c 262144 /dev/zero | tr '\\0' a";
  for (auto [body, accepted] : std::vector<std::pair<std::string, bool>>{
           {"echo fine; exit 3", false}, {"printf '\\377\\376'", false}, {big, false}, {exact, true}}) {
    fixture.setRecogniser(body);
    ManualScheduler scheduler;
    DictationWorker worker(scheduler, *DictationRuntime::configured(fixture.folders()), "wave");
    bool exited = false;
    worker.launch([&] { exited = true; });
    ASSERT_TRUE(eventually(scheduler, [&] { return exited; }));
    EXPECT_EQ(worker.readText().has_value(), accepted) << body;
  }
}

TEST(DictationWorker, StopTerminatesThenKillsAndRemovesTheFolder) {
  DictationFixture fixture;
  const auto pidFile = fixture.file("pid").string();
  struct Case {
    std::string body;
    bool ignoresTerminate;
  };
  for (const auto& c : {Case{"exec sleep 600", false}, Case{"trap '' TERM\nexec sleep 600", true}}) {
    fixture.setRecogniser("echo $$ > " + pidFile + "\n" + c.body);
    ManualScheduler scheduler;
    auto worker = std::make_unique<DictationWorker>(scheduler, *DictationRuntime::configured(fixture.folders()), "wave");
    fs::path folder = worker->directory();
    bool exited = false;
    worker->launch([&] { exited = true; });
    pid_t pid = 0;
    ASSERT_TRUE(eventually(scheduler, [&] { return (std::ifstream(pidFile) >> pid) && pid > 0; }));
    worker->stop();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(worker->readText());
    worker.reset();
    // Terminated at once, or killed once 100 ms have passed, even with the worker gone.
    if (c.ignoresTerminate) {
      scheduler.runPosted();
      EXPECT_FALSE(processGone(pid)) << c.body;
    }
    scheduler.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(eventually(scheduler, [&] { return processGone(pid); })) << c.body;
    EXPECT_FALSE(exited) << "a stopped worker reports no exit";
    fs::remove(pidFile);
  }
}

TEST(DictationWorker, FailedLaunchRemovesTheFolder) {
  DictationFixture fixture;
  auto runtime = *DictationRuntime::configured(fixture.folders());
  runtime.executable = fixture.file("missing-program").string();
  ManualScheduler scheduler;
  DictationWorker worker(scheduler, runtime, "wave");
  EXPECT_THROW(worker.launch([] {}), std::runtime_error);
  EXPECT_TRUE(fixture.workerFolders().empty());
}

TEST(DictationWorker, CreationFailsWithoutATemporaryFolder) {
  DictationFixture fixture;
  ScopedEnv tmp("TMPDIR", fixture.file("no-such-folder").c_str());
  ManualScheduler scheduler;
  EXPECT_THROW(DictationWorker(scheduler, *DictationRuntime::configured(fixture.folders()), "wave"), std::runtime_error);
}

}  // namespace
}  // namespace quorvel
