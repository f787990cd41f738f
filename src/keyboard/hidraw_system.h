#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// One hidraw node as the system describes it.
struct HidrawNode {
  std::string path;                     // the device file, /dev/hidrawN
  std::string hidID;                    // the HID_ID property: "BUS:VENDOR:PRODUCT" in hexadecimal
  std::optional<std::string> product;   // the product name, when the device gives one
  std::vector<std::uint8_t> reportDescriptor;
};

// The device manager and device files behind the HID device service; udev and /dev in the program.
class HidrawSystem {
 public:
  virtual ~HidrawSystem() = default;

  // Every hidraw node present now.
  virtual std::vector<HidrawNode> nodes() = 0;
  // A non-blocking read-write descriptor for the node's device file, or a negative errno.
  virtual int openNode(const std::string& path) = 0;
  // A descriptor that becomes readable when nodes come or go, or -1 when hot-plug events are unavailable.
  virtual int monitorDescriptor() = 0;
  // Called when the monitor descriptor is readable: the path of a removed node, or absent for any
  // other event.
  virtual std::optional<std::string> takeRemoval() = 0;
};

}  // namespace quorvel
