#include "keyboard/hid_device_service.h"

#include <gtest/gtest.h>

#include <numeric>

#include "keyboard/fixture_hidraw_system.h"

namespace quorvel {
namespace {

using testing::FixtureSystem;
using testing::keyboardDescriptor;
using testing::unnumberedVendorDescriptor;
using testing::vendorDescriptor;
using testing::runReady;
using testing::runUntil;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t vendor = 0x1209;
constexpr std::uint16_t product = 0x0001;

struct Received {
  std::uint32_t reportID;
  Bytes bytes;
};

class HidDeviceServiceTest : public ::testing::Test {
 protected:
  HidDeviceServiceTest() {
    auto owned = std::make_unique<FixtureSystem>();
    system = owned.get();
    system->present = {
        {"/dev/hidraw0", "0003:00001209:00000001", "Quorvel K1", keyboardDescriptor},
        {"/dev/hidraw1", "0003:00001209:00000001", "Quorvel K1", vendorDescriptor},
        {"/dev/hidraw2", "0003:0000046D:00000001", "Other", vendorDescriptor},
        {"/dev/hidraw3", "0005:00001209:00000001", std::nullopt, unnumberedVendorDescriptor},
        {"/dev/hidraw4", "0003:00001209:00000002", "Sibling model", vendorDescriptor},
        {"/dev/hidraw5", "0003:00001209:00000001", "No descriptor", {}},
        {"/dev/hidraw6", "garbage", "Unknown", vendorDescriptor},
    };
    service = std::make_unique<HidDeviceService>(std::move(owned), vendor, product);
    service->onInputReport = [this](std::uint32_t id, std::span<const std::uint8_t> bytes) {
      received.push_back({id, Bytes(bytes.begin(), bytes.end())});
    };
    service->onRemoval = [this](const std::string& path) { removed.push_back(path); };
  }

  HidDevice numbered() const { return {"/dev/hidraw1", "Quorvel K1", true}; }
  HidDevice unnumbered() const { return {"/dev/hidraw3", std::nullopt, false}; }

  FixtureSystem* system = nullptr;
  std::unique_ptr<HidDeviceService> service;
  std::vector<Received> received;
  std::vector<std::string> removed;
};

TEST_F(HidDeviceServiceTest, ListsOnlyTheKeyboardsVendorInterfaces) {
  EXPECT_EQ(service->devices(), (std::vector<HidDevice>{numbered(), unnumbered()}));
}

TEST(HidID, Parsing) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> identity;
  } cases[] = {
      {"0003:000016C0:000005DF", std::pair{0x16C0u, 0x05DFu}},
      {"0005:1209:0001", std::pair{0x1209u, 0x0001u}},
      {"0003:1209", std::nullopt},
      {"0003:12G9:0001", std::nullopt},
      {"0003:1209:0001:", std::nullopt},
      {"0003::0001", std::nullopt},
      {"0003:1234567890:0001", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parseHidID(c.text);
    ASSERT_EQ(parsed.has_value(), c.identity.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(std::pair(parsed->vendorID, parsed->productID), *c.identity) << c.text;
    }
  }
}

TEST_F(HidDeviceServiceTest, InputReportsArriveWithTheirNumber) {
  ASSERT_TRUE(service->open(numbered()));
  Bytes framed(64);
  std::iota(framed.begin(), framed.end(), std::uint8_t{3});
  Bytes largest(1024, 3);
  system->deviceSends(framed);
  system->deviceSends(Bytes(1025, 3));  // too long: dropped
  system->deviceSends(Bytes(4000, 3));
  system->deviceSends(largest);
  ASSERT_TRUE(runUntil([&] { return received.size() >= 2; }));
  runReady();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].reportID, 3u);
  EXPECT_EQ(received[0].bytes, framed);
  EXPECT_EQ(received[1].bytes, largest);
}

TEST_F(HidDeviceServiceTest, UnnumberedReportsComeAsReportZero) {
  ASSERT_TRUE(service->open(unnumbered()));
  system->deviceSends(Bytes(64, 3));
  ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0].reportID, 0u);
  EXPECT_EQ(received[0].bytes.size(), 64u);
}

TEST_F(HidDeviceServiceTest, SendWritesTheReportAndReturnsTheStatus) {
  Bytes report(64, 0);
  report[0] = 3;
  EXPECT_EQ(service->sendOutputReport(report), -ENODEV);

  ASSERT_TRUE(service->open(numbered()));
  EXPECT_EQ(service->sendOutputReport(report), 0);
  EXPECT_EQ(system->deviceReceives(), report);

  system->writeRefused.insert(numbered().path);
  ASSERT_TRUE(service->open(numbered()));
  EXPECT_EQ(service->sendOutputReport(report), -EBADF);
}

TEST_F(HidDeviceServiceTest, FailedOpenChangesNothing) {
  system->openErrors[numbered().path] = -EACCES;
  EXPECT_FALSE(service->open(numbered()));
  EXPECT_FALSE(service->isOpen());

  ASSERT_TRUE(service->open(unnumbered()));
  EXPECT_FALSE(service->open(numbered()));
  ASSERT_TRUE(service->isOpen());
  system->deviceSends(Bytes(63, 1));
  ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
}

TEST_F(HidDeviceServiceTest, RemovalsAreReportedAndCloseTheOpenDevice) {
  ASSERT_TRUE(service->open(numbered()));
  system->emit(std::nullopt);
  system->emit("/dev/hidraw7");
  ASSERT_TRUE(runUntil([&] { return removed.size() == 1; }));
  EXPECT_EQ(removed[0], "/dev/hidraw7");
  EXPECT_TRUE(service->isOpen());

  system->emit(numbered().path);
  ASSERT_TRUE(runUntil([&] { return removed.size() == 2; }));
  EXPECT_EQ(removed[1], numbered().path);
  EXPECT_FALSE(service->isOpen());
}

TEST_F(HidDeviceServiceTest, BrokenMonitorIsDropped) {
  system->breakMonitor();
  for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_LE(system->removalReads, 1) << "the hang-up keeps waking the loop";
  EXPECT_TRUE(removed.empty());
}

TEST_F(HidDeviceServiceTest, HangUpOfTheDeviceFileCountsAsRemoval) {
  ASSERT_TRUE(service->open(numbered()));
  system->unplug();
  ASSERT_TRUE(runUntil([&] { return !removed.empty(); }));
  EXPECT_EQ(removed, std::vector<std::string>{numbered().path});
  EXPECT_FALSE(service->isOpen());
}

TEST_F(HidDeviceServiceTest, ListenerMayCloseWhileReportsAreWaiting) {
  service->onInputReport = [this](std::uint32_t id, std::span<const std::uint8_t> bytes) {
    received.push_back({id, Bytes(bytes.begin(), bytes.end())});
    service->close();
  };
  ASSERT_TRUE(service->open(numbered()));
  system->deviceSends(Bytes(64, 3));
  system->deviceSends(Bytes(64, 3));
  ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
  runReady();
  EXPECT_EQ(received.size(), 1u);
  EXPECT_FALSE(service->isOpen());
  EXPECT_TRUE(removed.empty());
}

}  // namespace
}  // namespace quorvel
