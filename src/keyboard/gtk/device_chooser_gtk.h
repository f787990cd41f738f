#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "keyboard/keyboard_bridge.h"

typedef struct _GtkWindow GtkWindow;

namespace quorvel {

// The modal device choice as a message dialog over `parent`: "Cancel" first, then one button per
// device. done runs once with the chosen device's index, or absent.
void showDeviceChoice(GtkWindow* parent, const DeviceChoice& choice,
                      std::function<void(std::optional<std::size_t>)> done);

}  // namespace quorvel
