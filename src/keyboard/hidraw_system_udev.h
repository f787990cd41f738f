#pragma once

#include <memory>

#include "keyboard/hidraw_system.h"

namespace quorvel {

// hidraw nodes from udev, their device files opened directly, removals from a udev monitor.
// Without udev it lists nothing and reports no removals.
std::unique_ptr<HidrawSystem> makeUdevHidrawSystem();

}  // namespace quorvel
