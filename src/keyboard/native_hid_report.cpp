#include "keyboard/native_hid_report.h"

namespace quorvel::NativeHIDReport {

std::optional<std::vector<std::uint8_t>> output(std::span<const std::uint8_t> payload) {
  if (payload.size() != payloadLength) return std::nullopt;
  std::uint8_t checksum = 0;
  for (std::size_t i = 0; i + 1 < payloadLength; ++i) checksum ^= payload[i];
  if (payload[payloadLength - 1] != checksum) return std::nullopt;
  std::vector<std::uint8_t> report;
  report.reserve(payloadLength + 1);
  report.push_back(NativeHIDReport::reportID);
  report.insert(report.end(), payload.begin(), payload.end());
  return report;
}

std::optional<std::vector<std::uint8_t>> input(std::uint32_t number, std::span<const std::uint8_t> bytes) {
  if (number != NativeHIDReport::reportID) return std::nullopt;
  if (bytes.size() == payloadLength) return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  if (bytes.size() == payloadLength + 1 && bytes[0] == NativeHIDReport::reportID) {
    return std::vector<std::uint8_t>(bytes.begin() + 1, bytes.end());
  }
  return std::nullopt;
}

}  // namespace quorvel::NativeHIDReport
