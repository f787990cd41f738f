// The real selection tool on a private X server, driven by an xdotool drag.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "assistant/region_capture.h"
#include "support/manual_scheduler.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(RegionCaptureX11, ADraggedRegionIsAdmittedAndTheFolderRemoved) {
  ASSERT_TRUE(std::getenv("DISPLAY")) << "run through tests/e2e/with_xvfb.sh";
  ManualScheduler scheduler;
  auto capture = std::make_shared<RegionCapture>(scheduler);
  std::optional<RegionCaptureOutcome> outcome;
  capture->capture({}, [&](RegionCaptureOutcome o) { outcome = std::move(o); });

  // The tool grabs the pointer some time after it starts: drag until the capture ends. It reads the
  // pointer once a frame, so each step of the drag is held long enough to be seen.
  std::atomic<bool> done{false};
  std::thread dragger([&] {
    while (!done) {
      [[maybe_unused]] const int status = std::system(
          "xdotool mousemove 100 100 sleep 0.1 mousedown 1 sleep 0.1 mousemove 200 180 sleep 0.1 "
          "mousemove 300 250 sleep 0.1 mouseup 1 >/dev/null 2>&1");
      std::this_thread::sleep_for(300ms);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!outcome && std::chrono::steady_clock::now() < deadline) {
    scheduler.waitForPost(100ms);
    scheduler.runPosted();
  }
  done = true;
  dragger.join();
  if (!outcome) capture->cancel();

  ASSERT_TRUE(outcome);
  ASSERT_TRUE(std::holds_alternative<std::optional<ChatImage>>(*outcome));
  const auto& image = std::get<std::optional<ChatImage>>(*outcome);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->png().substr(1, 3), "PNG");
  for (const auto& entry : std::filesystem::directory_iterator(g_get_tmp_dir())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("halvane-region-")) << entry.path();
  }
}

}  // namespace
}  // namespace quorvel
