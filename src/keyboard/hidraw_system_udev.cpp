#include "keyboard/hidraw_system_udev.h"

#include <fcntl.h>
#include <libudev.h>

#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/glib_ptr.h"
#include "core/log.h"

namespace quorvel {
namespace {

using Udev = GlibPtr<udev, udev_unref>;
using UdevDevice = GlibPtr<udev_device, udev_device_unref>;
using UdevEnumerate = GlibPtr<udev_enumerate, udev_enumerate_unref>;
using UdevMonitor = GlibPtr<udev_monitor, udev_monitor_unref>;

std::optional<std::string> nonEmpty(const char* value) {
  if (!value || value[0] == '\0') return std::nullopt;
  return std::string(value);
}

class UdevHidrawSystem final : public HidrawSystem {
 public:
  UdevHidrawSystem() : udev_(udev_new()) {
    if (!udev_) {
      logLine("udev is unavailable; no keyboards can be listed");
      return;
    }
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_.get()) < 0) {
      logLine("udev events are unavailable; keyboard removals go unnoticed until a report fails");
      monitor_.reset();
    }
  }

  std::vector<HidrawNode> nodes() override {
    std::vector<HidrawNode> found;
    if (!udev_) return found;
    UdevEnumerate enumerate(udev_enumerate_new(udev_.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0) {
      return found;
    }
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
      UdevDevice device(udev_device_new_from_syspath(udev_.get(), udev_list_entry_get_name(entry)));
      if (auto node = describe(device.get())) found.push_back(std::move(*node));
    }
    return found;
  }

  int openNode(const std::string& path) override {
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
  }

  int monitorDescriptor() override { return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1; }

  std::optional<std::string> takeRemoval() override {
    if (!monitor_) return std::nullopt;
    UdevDevice device(udev_monitor_receive_device(monitor_.get()));
    if (!device) return std::nullopt;
    const char* action = udev_device_get_action(device.get());
    if (!action || std::strcmp(action, "remove") != 0) return std::nullopt;
    return nonEmpty(udev_device_get_devnode(device.get()));
  }

 private:
  // The hid parent holds the identity and the report descriptor; a USB grandparent the product string.
  static std::optional<HidrawNode> describe(udev_device* device) {
    if (!device) return std::nullopt;
    auto path = nonEmpty(udev_device_get_devnode(device));
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    if (!path || !hid) return std::nullopt;
    HidrawNode node;
    node.path = *path;
    node.hidID = nonEmpty(udev_device_get_property_value(hid, "HID_ID")).value_or("");
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    node.product = usb ? nonEmpty(udev_device_get_sysattr_value(usb, "product")) : std::nullopt;
    if (!node.product) node.product = nonEmpty(udev_device_get_property_value(hid, "HID_NAME"));
    // sysfs exposes the descriptor to every user, so devices can be listed before they are opened.
    auto descriptor = files::read(std::string(udev_device_get_syspath(hid)) + "/report_descriptor");
    node.reportDescriptor.assign(descriptor.bytes.begin(), descriptor.bytes.end());
    return node;
  }

  Udev udev_;
  UdevMonitor monitor_;
};

}  // namespace

std::unique_ptr<HidrawSystem> makeUdevHidrawSystem() { return std::make_unique<UdevHidrawSystem>(); }

}  // namespace quorvel
