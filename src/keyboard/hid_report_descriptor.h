#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quorvel {

// What the device service needs from a HID report descriptor.
struct ReportDescriptorSummary {
  // The usage page of the first top-level application collection; absent when there is none or the
  // descriptor ends inside an item before it.
  std::optional<std::uint32_t> primaryUsagePage;
  // True when the descriptor declares report IDs: each report then starts with its number.
  bool numberedReports = false;

  bool operator==(const ReportDescriptorSummary&) const = default;
};

ReportDescriptorSummary summarizeReportDescriptor(std::span<const std::uint8_t> descriptor);

// Vendor-defined usage pages: 0xFF00 to 0xFFFF.
bool isVendorDefinedUsagePage(std::uint32_t page);

}  // namespace quorvel
