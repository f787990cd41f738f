#include "keyboard/native_hid_report.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes withChecksum(Bytes first62) {
  first62.push_back(std::accumulate(first62.begin(), first62.end(), std::uint8_t{0},
                                    [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a ^ b); }));
  return first62;
}

TEST(NativeHIDReport, OutputFramesOnlyCheckedPayloadsOfExactLength) {
  Bytes zeros(63, 0);
  Bytes oneTwo(63, 0);
  oneTwo[0] = 1, oneTwo[1] = 2, oneTwo[62] = 3;
  Bytes oneTwoBadSum = oneTwo;
  oneTwoBadSum[62] = 0;
  Bytes busy(62);
  std::iota(busy.begin(), busy.end(), std::uint8_t{200});
  Bytes busyChecked = withChecksum(busy);

  struct Case {
    const char* name;
    Bytes payload;
    bool framed;
  } cases[] = {
      {"all zero", zeros, true},
      {"1 2 ... 3", oneTwo, true},
      {"1 2 ... 0", oneTwoBadSum, false},
      {"wrapping bytes with their XOR", busyChecked, true},
      {"62 bytes", Bytes(62, 0), false},
      {"64 bytes", Bytes(64, 0), false},
      {"empty", Bytes{}, false},
  };
  for (const auto& c : cases) {
    auto report = NativeHIDReport::output(c.payload);
    ASSERT_EQ(report.has_value(), c.framed) << c.name;
    if (!report) continue;
    Bytes expected = c.payload;
    expected.insert(expected.begin(), 3);
    EXPECT_EQ(*report, expected) << c.name;
  }
}

TEST(NativeHIDReport, InputTakesThePayloadWithOrWithoutTheReportNumber) {
  Bytes payload(63);
  std::iota(payload.begin(), payload.end(), std::uint8_t{1});
  Bytes numbered = payload;
  numbered.insert(numbered.begin(), 3);
  Bytes numberedZero = numbered;
  numberedZero[0] = 0;

  struct Case {
    const char* name;
    std::uint32_t reportID;
    Bytes bytes;
    std::optional<Bytes> payload;
  } cases[] = {
      {"63 bytes", 3, payload, payload},
      {"64 bytes starting with 3", 3, numbered, payload},
      {"64 bytes starting with 0", 3, numberedZero, std::nullopt},
      {"report number 4", 4, payload, std::nullopt},
      {"report number 3 + 256", 259, payload, std::nullopt},
      {"62 bytes", 3, Bytes(62, 0), std::nullopt},
      {"65 bytes", 3, Bytes(65, 3), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NativeHIDReport::input(c.reportID, c.bytes), c.payload) << c.name;
}

}  // namespace
}  // namespace quorvel
