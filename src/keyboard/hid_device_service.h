#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keyboard/hidraw_system.h"

namespace quorvel {

// A hidraw node of the supported keyboard with a vendor-defined primary usage page.
struct HidDevice {
  std::string path;
  std::optional<std::string> product;
  bool numberedReports = false;  // reports start with their report number

  bool operator==(const HidDevice&) const = default;
};

// The HID side of the keyboard bridge: lists the supported keyboard's vendor interfaces, keeps one of
// them open, writes output reports to it and delivers its input reports and removals on the default
// GLib main context. Main thread only.
class HidDeviceService {
 public:
  static constexpr std::size_t maximumInputReport = 1024;

  // (report number, report bytes as read: including the number when the device numbers its reports)
  std::function<void(std::uint32_t, std::span<const std::uint8_t>)> onInputReport;
  // The path of a hidraw node that went away (any node; the listener compares it with its device).
  std::function<void(const std::string&)> onRemoval;

  // Watches for removals from construction on.
  HidDeviceService(std::unique_ptr<HidrawSystem> system, std::uint16_t vendorID, std::uint16_t productID);
  ~HidDeviceService();
  HidDeviceService(const HidDeviceService&) = delete;
  HidDeviceService& operator=(const HidDeviceService&) = delete;

  // The service over udev and /dev for the keyboard named by the build settings (over the scripted
  // nodes of the folder $QUORVEL_SCRIPTED_HIDRAW instead when that is set, for end-to-end runs).
  static std::unique_ptr<HidDeviceService> standard();

  // The matching nodes present now, in the system's order.
  std::vector<HidDevice> devices();

  // Opens the device and starts delivering its input reports. Opening again replaces the earlier
  // descriptor only once the new one is open; on failure nothing changes.
  bool open(const HidDevice& device);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Writes one output report whose first byte is its report number. 0, or a negative errno.
  std::int32_t sendOutputReport(std::span<const std::uint8_t> report);

 private:
  static gboolean deviceReady(gint fd, GIOCondition condition, gpointer self);
  static gboolean monitorReady(gint fd, GIOCondition condition, gpointer self);
  gboolean readReports(GIOCondition condition);
  void deviceGone();

  std::unique_ptr<HidrawSystem> system_;
  std::uint16_t vendorID_;
  std::uint16_t productID_;
  guint monitorWatch_ = 0;

  HidDevice device_;
  int fd_ = -1;
  guint deviceWatch_ = 0;
  std::uint64_t openings_ = 0;  // tells a read loop that its descriptor was replaced or closed
  std::uint8_t buffer_[maximumInputReport + 1] = {};  // one more byte shows an oversized report
};

// The vendor and product numbers in a HID_ID property ("0003:000016C0:000005DF"), absent if malformed.
struct HidIdentity {
  std::uint32_t vendorID = 0;
  std::uint32_t productID = 0;
};
std::optional<HidIdentity> parseHidID(const std::string& hidID);

}  // namespace quorvel
