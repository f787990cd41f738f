#pragma once

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "keyboard/hidraw_system.h"

namespace quorvel::testing {

// Canned report descriptors: the vendor interface with report numbers, one without, and a boot keyboard.
using Descriptor = std::vector<std::uint8_t>;
inline const Descriptor vendorDescriptor = {0x06, 0x60, 0xFF, 0x09, 0x61, 0xA1, 0x01, 0x85, 0x03, 0x09, 0x62,
                                            0x95, 0x3F, 0x75, 0x08, 0x81, 0x02, 0x09, 0x63, 0x91, 0x02, 0xC0};
inline const Descriptor unnumberedVendorDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,
                                                      0x95, 0x40, 0x75, 0x08, 0x81, 0x02, 0xC0};
inline const Descriptor keyboardDescriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0,
                                              0x29, 0xE7, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};

// Stands in for udev and /dev: each opened node is one end of a packet socket pair, which keeps
// report boundaries as a hidraw file does; the monitor is a pipe with one byte per queued event.
class FixtureSystem final : public HidrawSystem {
 public:
  FixtureSystem() {
    EXPECT_EQ(::pipe2(monitor_, O_CLOEXEC | O_NONBLOCK), 0);
  }
  ~FixtureSystem() override {
    for (int fd : {monitor_[0], monitor_[1], peer}) {
      if (fd >= 0) ::close(fd);
    }
  }

  std::vector<HidrawNode> nodes() override { return present; }

  int openNode(const std::string& path) override {
    if (auto error = openErrors.find(path); error != openErrors.end()) return error->second;
    if (writeRefused.count(path)) return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -errno;
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    if (peer >= 0) ::close(peer);
    peer = pair[1];
    return pair[0];
  }

  int monitorDescriptor() override { return monitor_[0]; }

  std::optional<std::string> takeRemoval() override {
    ++removalReads;
    char byte;
    if (::read(monitor_[0], &byte, 1) != 1 || events_.empty()) return std::nullopt;
    auto event = events_.front();
    events_.pop_front();
    return event;
  }

  // Queues a monitor event: a removal of `path`, or absent for an addition or change.
  void emit(std::optional<std::string> path) {
    events_.push_back(std::move(path));
    EXPECT_EQ(::write(monitor_[1], "e", 1), 1);
  }

  void deviceSends(const std::vector<std::uint8_t>& report) const {
    ASSERT_EQ(::send(peer, report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
  }

  std::vector<std::uint8_t> deviceReceives() const {
    std::vector<std::uint8_t> buffer(4096);
    ssize_t length = ::recv(peer, buffer.data(), buffer.size(), MSG_DONTWAIT);
    buffer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return buffer;
  }

  // The monitor's source goes away: its descriptor reports a hang-up from now on.
  void breakMonitor() {
    ::close(monitor_[1]);
    monitor_[1] = -1;
  }

  void unplug() {
    ::close(peer);
    peer = -1;
  }

  std::vector<HidrawNode> present;
  std::map<std::string, int> openErrors;
  std::set<std::string> writeRefused;
  int peer = -1;
  int removalReads = 0;

 private:
  int monitor_[2] = {-1, -1};
  std::deque<std::optional<std::string>> events_;
};

// Runs the default main context until the condition holds or five seconds pass.
inline bool runUntil(const std::function<bool()>& condition) {
  bool expired = false;
  guint timeout = g_timeout_add_seconds(5, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired);
  while (!condition() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timeout);
  return condition();
}

// Dispatches whatever is ready now, without waiting.
inline void runReady() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace quorvel::testing
