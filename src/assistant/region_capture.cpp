#include "assistant/region_capture.h"

namespace quorvel {

struct RegionCapture::Selection {};

RegionCapture::Invocation RegionCapture::selectionTool(const std::string& file) {
  return {"maim", {"-s", "-q", file}};
}

RegionCapture::RegionCapture(Scheduler& scheduler, Permission permission, Permission requestPermission, Command command)
    : scheduler_(scheduler),
      permission_(std::move(permission)),
      requestPermission_(std::move(requestPermission)),
      command_(std::move(command)) {}

RegionCapture::~RegionCapture() = default;

void RegionCapture::capture(CancellationToken, Completion completion) { completion(Cancelled{}); }
void RegionCapture::cancel() {}

}  // namespace quorvel
