#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "assistant/region_capture.h"
#include "core/files.h"
#include "support/manual_scheduler.h"
#include "png_maker.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Kind = RegionCaptureFailure::Kind;

// The selection tool is a shell script. It is given the capture file; it notes the file, the
// folder's mode and its own process id in the test's folder before running its body.
class RegionCaptureTest : public ::testing::Test {
 protected:
  std::shared_ptr<RegionCapture> make(const std::string& body, RegionCapture::Permission permission = RegionCapture::alwaysAllowed,
                                      RegionCapture::Permission request = RegionCapture::alwaysAllowed) {
    const std::string notes = folder / "notes";
    const std::string source = folder / "source.png";
    return std::make_shared<RegionCapture>(scheduler, permission, request, [=](const std::string& file) {
      std::string script = "echo \"$1 $(stat -c %a \"$(dirname \"$1\")\") $$\" > " + notes + "; SOURCE=" + source + "; " + body;
      return RegionCapture::Invocation{"/bin/sh", {"-c", script, "tool", file}};
    });
  }

  void offer(const std::string& png) { std::ofstream(folder / "source.png", std::ios::binary) << png; }

  // Starts a capture; the outcome lands in outcomes.
  void start(RegionCapture& capture, CancellationToken token = {}) {
    capture.capture(token, [this](RegionCaptureOutcome outcome) { outcomes.push_back(std::move(outcome)); });
  }

  // Runs the main loop until the outcome of the one capture arrives.
  RegionCaptureOutcome outcome() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (outcomes.empty() && std::chrono::steady_clock::now() < deadline) {
      scheduler.waitForPost(50ms);
      scheduler.runPosted();
    }
    if (outcomes.size() != 1) throw std::runtime_error("expected exactly one outcome");
    return outcomes.front();
  }

  // What the tool noted: the capture file, its folder's mode, its process id.
  struct Notes {
    std::string file, mode;
    pid_t pid = 0;
  };
  Notes notes() {
    std::string text;
    for (int i = 0; i < 400 && text.empty(); ++i, std::this_thread::sleep_for(25ms)) text = files::read(folder / "notes").bytes;
    Notes n;
    std::istringstream(text) >> n.file >> n.mode >> n.pid;
    return n;
  }

  static bool gone(pid_t pid) {
    for (int i = 0; i < 400; ++i, std::this_thread::sleep_for(25ms)) {
      if (::kill(pid, 0) != 0) return true;
    }
    return false;
  }

  testing::TempFolder folder;
  ManualScheduler scheduler;
  std::vector<RegionCaptureOutcome> outcomes;
};

TEST_F(RegionCaptureTest, AWrittenPngIsAdmittedFromAPrivateFolderThatIsThenDeleted) {
  const std::string png = testing::makePNG({.width = 4, .height = 3});
  offer(png);
  auto capture = make("cp \"$SOURCE\" \"$1\"");
  start(*capture);
  EXPECT_TRUE(capture->open());
  auto result = outcome();
  ASSERT_TRUE(std::holds_alternative<std::optional<ChatImage>>(result));
  EXPECT_EQ(std::get<std::optional<ChatImage>>(result), ChatImage(png));

  auto noted = notes();
  const std::filesystem::path file(noted.file);
  EXPECT_EQ(file.filename(), "region.png");
  EXPECT_EQ(file.parent_path().parent_path(), std::filesystem::path(g_get_tmp_dir()));
  EXPECT_TRUE(file.parent_path().filename().string().starts_with("halvane-region-"));
  EXPECT_EQ(file.parent_path().filename().string().size(), 15u + 36u);
  EXPECT_EQ(noted.mode, "700");
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
  EXPECT_FALSE(capture->open());
}

struct ExitCase {
  std::string name;
  std::string body;
  std::optional<Kind> failure;  // absent: the selection was dismissed
};

class RegionCaptureExit : public RegionCaptureTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RegionCaptureExit, EndsAsTheContractSays) {
  offer(testing::makePNG({.width = 8'193, .height = 1}));
  auto capture = make(GetParam().body);
  start(*capture);
  auto result = outcome();
  if (GetParam().failure) {
    ASSERT_TRUE(std::holds_alternative<RegionCaptureFailure>(result));
    EXPECT_EQ(std::get<RegionCaptureFailure>(result), RegionCaptureFailure::of(*GetParam().failure));
  } else {
    ASSERT_TRUE(std::holds_alternative<std::optional<ChatImage>>(result));
    EXPECT_FALSE(std::get<std::optional<ChatImage>>(result));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(notes().file).parent_path()));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, RegionCaptureExit,
    ::testing::Values(ExitCase{"DismissedExitsOne", "exit 1", std::nullopt},
                      ExitCase{"NoFileExitsZero", "exit 0", std::nullopt},
                      ExitCase{"OtherStatus", "exit 2", Kind::capture},
                      ExitCase{"KilledBySignal", "kill -KILL $$", Kind::capture},
                      ExitCase{"WiderThanTheLimit", "cp \"$SOURCE\" \"$1\"", Kind::image},
                      ExitCase{"OverEightMillionBytes", "head -c 8000001 /dev/zero > \"$1\"", Kind::image},
                      ExitCase{"NotAPng", "echo hello > \"$1\"", Kind::image},
                      ExitCase{"NotARegularFile", "mkdir \"$1\"", Kind::image}),
    [](const auto& test) { return test.param.name; });

TEST_F(RegionCaptureTest, ASelectionLeftOpenEndsAfterSixtySeconds) {
  auto capture = make("exec sleep 600");
  start(*capture);
  const auto noted = notes();
  scheduler.advance(RegionCapture::timeLimit - 1ms);
  EXPECT_TRUE(outcomes.empty());
  scheduler.advance(1ms);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<RegionCaptureFailure>(outcomes[0]), RegionCaptureFailure::of(Kind::capture));
  EXPECT_TRUE(gone(noted.pid));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(noted.file).parent_path()));
  // The tool's exit after the time-out reports nothing more; a new capture is accepted.
  scheduler.waitForPost(200ms);
  scheduler.runPosted();
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST_F(RegionCaptureTest, OneSelectionAtATimeAndCancelEndsIt) {
  auto capture = make("exec sleep 600");
  start(*capture);
  const auto noted = notes();
  std::vector<RegionCaptureOutcome> second;
  capture->capture({}, [&](RegionCaptureOutcome o) { second.push_back(std::move(o)); });
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(std::get<RegionCaptureFailure>(second[0]), RegionCaptureFailure::of(Kind::busy));
  EXPECT_TRUE(capture->open());

  capture->cancel();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Cancelled>(outcomes[0]));
  EXPECT_TRUE(gone(noted.pid));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(noted.file).parent_path()));
  capture->cancel();  // nothing open: nothing happens
  scheduler.waitForPost(200ms);
  scheduler.runPosted();
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(RegionCaptureTest, CancellingTheCallersTokenEndsTheSelection) {
  auto capture = make("exec sleep 600");
  CancellationToken token;
  start(*capture, token);
  const auto noted = notes();
  std::thread([token] { token.cancel(); }).join();  // from another thread, as a request would
  EXPECT_TRUE(std::holds_alternative<Cancelled>(outcome()));
  EXPECT_TRUE(gone(noted.pid));

  outcomes.clear();
  start(*capture, token);  // already cancelled: ends at once, nothing started
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Cancelled>(outcomes[0]));
  EXPECT_FALSE(capture->open());
}

TEST_F(RegionCaptureTest, RefusedPermissionIsAskedOnceAndCreatesNothing) {
  int requests = 0;
  auto capture = make("exit 0", [] { return false; }, [&] { return ++requests, false; });
  start(*capture);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<RegionCaptureFailure>(outcomes[0]), RegionCaptureFailure::of(Kind::permission));
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "notes"));
}

TEST_F(RegionCaptureTest, AToolThatCannotStartIsACaptureFailure) {
  auto capture = std::make_shared<RegionCapture>(scheduler, RegionCapture::alwaysAllowed, RegionCapture::alwaysAllowed,
                                                 [](const std::string&) {
                                                   return RegionCapture::Invocation{"/nonexistent/tool", {}};
                                                 });
  start(*capture);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<RegionCaptureFailure>(outcomes[0]), RegionCaptureFailure::of(Kind::capture));
  EXPECT_FALSE(capture->open());
}

// slurp and grim stand-ins on PATH: slurp answers as the user's selection would, grim notes its
// arguments in the file it is given.
TEST(RegionCaptureWlroots, SlurpsRegionGoesToGrimAndTheFileStaysOneArgument) {
  struct Case {
    const char* name;
    const char* slurp;
    const char* fileName;
    int status;
    std::optional<std::string> written;  // absent: no file
  };
  for (const Case& c : std::vector<Case>{
           {"selected", "echo '10,20 30x40'", "region.png", 0, "-g|10,20 30x40|"},
           {"dismissed", "echo 'selection cancelled' >&2; exit 1", "region.png", 1, std::nullopt},
           {"a hostile name", "echo '1,2 3x4'", "a b\"$(touch pwned)\"'.png", 0, "-g|1,2 3x4|"},
       }) {
    testing::TempFolder folder;
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directory(bin);
    std::ofstream(bin / "slurp") << "#!/bin/sh\n" << c.slurp << "\n";
    std::ofstream(bin / "grim") << "#!/bin/sh\nfor a; do printf '%s|' \"$a\"; done > \"$3\"\n";
    std::filesystem::permissions(bin / "slurp", std::filesystem::perms::owner_all);
    std::filesystem::permissions(bin / "grim", std::filesystem::perms::owner_all);
    const std::string file = folder / c.fileName;

    const auto tool = RegionCapture::wlrootsTool(file);
    std::vector<char*> argv{const_cast<char*>(tool.executable.c_str())};
    for (const auto& argument : tool.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string path = "PATH=" + bin.string() + ":/usr/bin:/bin";
    char* envp[] = {const_cast<char*>(path.c_str()), nullptr};
    gint status = 0;
    ASSERT_TRUE(g_spawn_sync(folder.path().c_str(), argv.data(), envp, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr,
                             nullptr, nullptr, &status, nullptr))
        << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name;
    if (c.written) {
      EXPECT_EQ(files::read(file).bytes, *c.written + file + "|") << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned")) << c.name;
  }
}

TEST(RegionCaptureSession, TheSessionTypeChoosesTheTool) {
  struct Case {
    const char* gdkBackend;
    const char* waylandDisplay;
    bool wayland;
  };
  for (const Case& c : std::vector<Case>{
           {nullptr, "wayland-0", true},
           {"", "wayland-0", true},
           {"*", "wayland-0", true},
           {"wayland,x11", nullptr, true},
           {"x11", "wayland-0", false},  // GTK on XWayland: maim sees its display
           {nullptr, "", false},
           {nullptr, nullptr, false},
       }) {
    EXPECT_EQ(RegionCapture::waylandSession(c.gdkBackend, c.waylandDisplay), c.wayland)
        << (c.gdkBackend ? c.gdkBackend : "(unset)") << " " << (c.waylandDisplay ? c.waylandDisplay : "(unset)");
  }
}

}  // namespace
}  // namespace quorvel
