// The portal screenshot helper as RegionCapture's tool, against screenshot_portal.py on a private
// session bus (run through run_with_screenshot_portal.sh).
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "assistant/region_capture.h"
#include "support/manual_scheduler.h"
#include "png_maker.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Kind = RegionCaptureFailure::Kind;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string contents(const std::string& path) {
  std::ifstream stream(path);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

class RegionCapturePortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(environment("QUORVEL_TEST_PORTAL_ANSWERS").empty()) << "run through run_with_screenshot_portal.sh";
    std::ofstream(environment("QUORVEL_TEST_PORTAL_LOG"), std::ios::trunc);
    capture = std::make_shared<RegionCapture>(scheduler, RegionCapture::alwaysAllowed, RegionCapture::alwaysAllowed,
                                              [](const std::string& file) {
                                                return RegionCapture::Invocation{QUORVEL_PORTAL_SCREENSHOT, {file}};
                                              });
  }

  void answer(const std::string& line) { std::ofstream(environment("QUORVEL_TEST_PORTAL_ANSWERS")) << line << "\n"; }

  std::string log() const { return contents(environment("QUORVEL_TEST_PORTAL_LOG")); }

  // Waits a bounded time for the outcome, for the condition when one is given.
  bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      scheduler.waitForPost(50ms);
      scheduler.runPosted();
    }
    return condition();
  }

  RegionCaptureOutcome captured() {
    std::optional<RegionCaptureOutcome> outcome;
    capture->capture({}, [&](RegionCaptureOutcome o) { outcome = std::move(o); });
    if (!waitFor([&] { return outcome.has_value(); })) {
      capture->cancel();
      ADD_FAILURE() << "no outcome";
    }
    for (const auto& entry : std::filesystem::directory_iterator(g_get_tmp_dir())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("halvane-region-")) << entry.path();
    }
    return outcome.value_or(Cancelled{});
  }

  ManualScheduler scheduler;
  std::shared_ptr<RegionCapture> capture;
  testing::TempFolder folder;
};

TEST_F(RegionCapturePortalTest, TheScreenshotTheUserTookIsAdmitted) {
  // A name that needs escaping in the URI.
  const std::string png = testing::makePNG({.width = 5, .height = 4});
  const std::string source = folder / "Screenshot from today #1.png";
  std::ofstream(source, std::ios::binary) << png;
  gchar* uri = g_filename_to_uri(source.c_str(), nullptr, nullptr);
  answer(std::string("0 ") + uri);
  g_free(uri);

  const auto outcome = captured();
  ASSERT_TRUE(std::holds_alternative<std::optional<ChatImage>>(outcome));
  const auto& image = std::get<std::optional<ChatImage>>(outcome);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->png(), png);
  EXPECT_NE(log().find("interactive=True"), std::string::npos) << log();
  EXPECT_TRUE(std::filesystem::exists(source)) << "the user's own copy stays";
}

TEST_F(RegionCapturePortalTest, ADismissedSelectionGivesNoImage) {
  answer("1");
  const auto outcome = captured();
  ASSERT_TRUE(std::holds_alternative<std::optional<ChatImage>>(outcome));
  EXPECT_FALSE(std::get<std::optional<ChatImage>>(outcome));
}

// Answers that are not a screenshot the user took: the portal's own failure and URIs that do not
// name a local regular file of admissible size.
TEST_F(RegionCapturePortalTest, AnythingButALocalRegularFileIsACaptureFailure) {
  const std::string png = testing::makePNG({});
  std::ofstream(folder / "shot.png", std::ios::binary) << png;
  std::filesystem::create_symlink(folder / "shot.png", folder / "link.png");
  ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.png");
  std::ofstream(folder / "large.png", std::ios::binary)
      << testing::makePNG({.exactBytes = RegionCapture::maximumFileBytes + 1});
  const std::string root = "file://" + folder.path().string();

  for (const std::string& line : std::vector<std::string>{
           "2",
           "0",
           "0 https://example.com/shot.png",
           "0 file://elsewhere" + folder.path().string() + "/shot.png",
           "0 " + root + "/missing.png",
           "0 " + root + "/link.png",
           "0 " + root + "/fifo.png",
           "0 " + root + "/folder.png",
           "0 " + root + "/large.png",
       }) {
    SCOPED_TRACE(line);
    answer(line);
    const auto outcome = captured();
    ASSERT_TRUE(std::holds_alternative<RegionCaptureFailure>(outcome));
    EXPECT_EQ(std::get<RegionCaptureFailure>(outcome).kind, Kind::capture);
  }
}

TEST_F(RegionCapturePortalTest, CancellingClosesThePortalRequest) {
  answer("hold");
  std::optional<RegionCaptureOutcome> outcome;
  capture->capture({}, [&](RegionCaptureOutcome o) { outcome = std::move(o); });
  ASSERT_TRUE(waitFor([&] { return log().find("screenshot ") != std::string::npos; })) << log();

  capture->cancel();
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(std::holds_alternative<Cancelled>(*outcome));
  EXPECT_TRUE(waitFor([&] { return log().find("close /org/freedesktop/portal/desktop/request/") != std::string::npos; }))
      << log();
}

}  // namespace
}  // namespace quorvel
