#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel {

// Shift+Space for the whole desktop: grabbed on the X root window for as long as the object lives.
// `status` is 0 when the grab holds, else the X error (BadAccess when another program owns the keys) or
// `notOnX11`. The action runs on the main loop. Main loop only.
class GlobalShortcut {
 public:
  // No X display (a Wayland session): `quorvel --toggle` bound to a desktop shortcut stands in.
  static constexpr std::int32_t notOnX11 = -1;

  explicit GlobalShortcut(std::function<void()> invoke);
  ~GlobalShortcut();
  GlobalShortcut(const GlobalShortcut&) = delete;
  GlobalShortcut& operator=(const GlobalShortcut&) = delete;

  std::int32_t status() const { return status_; }

 private:
  // The X specifics live with the adapter, so this header needs no toolkit.
  struct XGrab;

  std::int32_t status_ = 0;
  std::unique_ptr<XGrab> grab_;
};

}  // namespace quorvel
