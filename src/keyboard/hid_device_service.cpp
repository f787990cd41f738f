#include "keyboard/hid_device_service.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "core/log.h"
#include "keyboard/device_ids.h"
#include "keyboard/hid_report_descriptor.h"
#include "keyboard/hidraw_system_scripted.h"
#include "keyboard/hidraw_system_udev.h"

namespace quorvel {
namespace {

std::optional<std::uint32_t> hexField(const std::string& text, std::size_t from, std::size_t to) {
  if (from >= to || to - from > 8) return std::nullopt;
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(text.data() + from, text.data() + to, value, 16);
  if (error != std::errc() || end != text.data() + to) return std::nullopt;
  return value;
}

}  // namespace

std::optional<HidIdentity> parseHidID(const std::string& hidID) {
  const auto first = hidID.find(':');
  const auto second = first == std::string::npos ? first : hidID.find(':', first + 1);
  if (second == std::string::npos || !hexField(hidID, 0, first)) return std::nullopt;
  auto vendor = hexField(hidID, first + 1, second);
  auto product = hexField(hidID, second + 1, hidID.size());
  if (!vendor || !product) return std::nullopt;
  return HidIdentity{*vendor, *product};
}

HidDeviceService::HidDeviceService(std::unique_ptr<HidrawSystem> system, std::uint16_t vendorID,
                                   std::uint16_t productID)
    : system_(std::move(system)), vendorID_(vendorID), productID_(productID) {
  const int monitor = system_->monitorDescriptor();
  if (monitor >= 0) {
    monitorWatch_ = g_unix_fd_add(monitor, G_IO_IN, &HidDeviceService::monitorReady, this);
  }
}

std::unique_ptr<HidDeviceService> HidDeviceService::standard() {
  // End-to-end runs have no keyboard: a scripted one stands in, named by the environment.
  if (const char* scripted = std::getenv("QUORVEL_SCRIPTED_HIDRAW"); scripted && *scripted)
    return std::make_unique<HidDeviceService>(makeScriptedHidrawSystem(scripted), keyboardVendorID, keyboardProductID);
  return std::make_unique<HidDeviceService>(makeUdevHidrawSystem(), keyboardVendorID, keyboardProductID);
}

HidDeviceService::~HidDeviceService() {
  close();
  if (monitorWatch_) g_source_remove(monitorWatch_);
}

std::vector<HidDevice> HidDeviceService::devices() {
  std::vector<HidDevice> matching;
  for (const auto& node : system_->nodes()) {
    auto identity = parseHidID(node.hidID);
    if (!identity || identity->vendorID != vendorID_ || identity->productID != productID_) continue;
    auto summary = summarizeReportDescriptor(node.reportDescriptor);
    if (!summary.primaryUsagePage || !isVendorDefinedUsagePage(*summary.primaryUsagePage)) continue;
    matching.push_back({node.path, node.product, summary.numberedReports});
  }
  return matching;
}

bool HidDeviceService::open(const HidDevice& device) {
  const int fd = system_->openNode(device.path);
  if (fd < 0) return false;
  close();
  fd_ = fd;
  device_ = device;
  ++openings_;
  deviceWatch_ = g_unix_fd_add(fd_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                               &HidDeviceService::deviceReady, this);
  return true;
}

void HidDeviceService::close() {
  if (fd_ < 0) return;
  g_source_remove(deviceWatch_);
  deviceWatch_ = 0;
  ::close(fd_);
  fd_ = -1;
  ++openings_;
}

std::int32_t HidDeviceService::sendOutputReport(std::span<const std::uint8_t> report) {
  if (fd_ < 0) return -ENODEV;
  ssize_t written;
  do {
    written = ::write(fd_, report.data(), report.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return -errno;
  return static_cast<std::size_t>(written) == report.size() ? 0 : -EIO;
}

gboolean HidDeviceService::deviceReady(gint, GIOCondition condition, gpointer self) {
  return static_cast<HidDeviceService*>(self)->readReports(condition);
}

gboolean HidDeviceService::readReports(GIOCondition condition) {
  const std::uint64_t opening = openings_;
  if (!(condition & G_IO_IN)) {
    deviceGone();
    return G_SOURCE_REMOVE;
  }
  // Each read returns one report; take all that are waiting.
  while (true) {
    const ssize_t length = ::read(fd_, buffer_, sizeof buffer_);
    if (length < 0 && errno == EINTR) continue;
    if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (length <= 0) {
      deviceGone();
      return G_SOURCE_REMOVE;
    }
    if (static_cast<std::size_t>(length) > maximumInputReport) continue;
    const std::uint32_t number = device_.numberedReports ? buffer_[0] : 0;
    if (onInputReport) onInputReport(number, std::span<const std::uint8_t>(buffer_, std::size_t(length)));
    // The listener may have closed or reopened the device.
    if (openings_ != opening) return G_SOURCE_REMOVE;
  }
}

void HidDeviceService::deviceGone() {
  const std::string path = device_.path;
  close();
  if (onRemoval) onRemoval(path);
}

gboolean HidDeviceService::monitorReady(gint, GIOCondition condition, gpointer self) {
  auto* service = static_cast<HidDeviceService*>(self);
  if (!(condition & G_IO_IN)) {
    // A broken monitor would wake the loop forever; removals of an open device still show as hang-ups.
    logLine("keyboard hot-plug events stopped");
    service->monitorWatch_ = 0;
    return G_SOURCE_REMOVE;
  }
  auto removed = service->system_->takeRemoval();
  if (!removed) return G_SOURCE_CONTINUE;
  if (service->isOpen() && *removed == service->device_.path) service->close();
  if (service->onRemoval) service->onRemoval(*removed);
  return G_SOURCE_CONTINUE;
}

}  // namespace quorvel
