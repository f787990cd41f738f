#pragma once

#include <memory>
#include <string>

#include "keyboard/hidraw_system.h"

namespace quorvel {

// hidraw nodes played by another program, for end-to-end runs where no keyboard is attached:
// `folder`/devices.json lists the nodes ([{"path", "hidID", "product", "descriptor": [bytes]}]) and
// each node's path is a packet socket that answers as the device file would. No hot-plug events; a
// closed socket shows as the device's removal.
std::unique_ptr<HidrawSystem> makeScriptedHidrawSystem(std::string folder);

}  // namespace quorvel
