#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Framing of the keyboard's vendor reports. The payload's meaning is agreed between the editor page
// and the firmware; here it is only framed and checked.
namespace quorvel::NativeHIDReport {

// The only report number used in either direction.
inline constexpr std::uint8_t reportID = 3;
// Payload bytes per report, excluding the report number.
inline constexpr std::size_t payloadLength = 63;

// The 64-byte output report (report number, then the payload), or absent unless the payload has
// exactly 63 bytes and its last byte is the XOR of the others.
std::optional<std::vector<std::uint8_t>> output(std::span<const std::uint8_t> payload);

// The 63 payload bytes of an input report numbered 3: the buffer itself when it has 63 bytes, or
// what follows the report number when the device included it (64 bytes starting with 3).
// Incoming checksums are not verified.
std::optional<std::vector<std::uint8_t>> input(std::uint32_t reportID, std::span<const std::uint8_t> bytes);

}  // namespace quorvel::NativeHIDReport
