#include "keyboard/foreground_toplevels.h"

#include <cstdint>
#include <cstring>

namespace quorvel {
namespace {

// zwlr_foreign_toplevel_handle_v1.state's "activated".
constexpr std::uint32_t activatedState = 2;

}  // namespace

void ForegroundToplevels::appID(Handle toplevel, std::string id) { toplevels_[toplevel].pendingAppID = std::move(id); }

void ForegroundToplevels::states(Handle toplevel, const void* values, std::size_t bytes) {
  bool activated = false;
  for (std::size_t offset = 0; offset + sizeof(std::uint32_t) <= bytes; offset += sizeof(std::uint32_t)) {
    std::uint32_t state;
    std::memcpy(&state, static_cast<const char*>(values) + offset, sizeof state);
    activated = activated || state == activatedState;
  }
  toplevels_[toplevel].pendingActivated = activated;
}

std::optional<std::string> ForegroundToplevels::done(Handle toplevel) {
  auto& known = toplevels_[toplevel];
  if (known.pendingAppID) known.appID = std::move(*known.pendingAppID);
  if (known.pendingActivated) known.activated = *known.pendingActivated;
  known.pendingAppID.reset();
  known.pendingActivated.reset();
  if (known.activated) front_ = toplevel;
  else if (front_ == toplevel) front_ = nullptr;

  auto now = front();
  // No toplevel activated (a layer surface such as the launcher has the keyboard) leaves the last one.
  if (!now || now == reported_) return std::nullopt;
  reported_ = now;
  return now;
}

void ForegroundToplevels::closed(Handle toplevel) {
  toplevels_.erase(toplevel);
  if (front_ == toplevel) front_ = nullptr;
}

std::optional<std::string> ForegroundToplevels::front() const {
  const auto found = toplevels_.find(front_);
  if (!front_ || found == toplevels_.end() || found->second.appID.empty()) return std::nullopt;
  return found->second.appID;
}

}  // namespace quorvel
