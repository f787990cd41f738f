#include "keyboard/hid_report_descriptor.h"

namespace quorvel {
namespace {

// Short item prefix: tag in the high nibble, type in bits 2-3, data size code in bits 0-1.
constexpr std::uint8_t typeMain = 0, typeGlobal = 1, typeLocal = 2;
constexpr std::uint8_t tagCollection = 0xA, tagEndCollection = 0xC;
constexpr std::uint8_t tagUsagePage = 0x0, tagReportID = 0x8;
constexpr std::uint8_t tagUsage = 0x0;
constexpr std::uint32_t applicationCollection = 0x01;
constexpr std::uint8_t longItemPrefix = 0xFE;

}  // namespace

ReportDescriptorSummary summarizeReportDescriptor(std::span<const std::uint8_t> descriptor) {
  ReportDescriptorSummary summary;
  std::uint32_t usagePage = 0;
  bool haveUsagePage = false;
  std::optional<std::uint32_t> extendedUsagePage;  // from a 4-byte usage, which names its own page
  int depth = 0;

  std::size_t at = 0;
  while (at < descriptor.size()) {
    const std::uint8_t prefix = descriptor[at];
    if (prefix == longItemPrefix) {
      if (at + 1 >= descriptor.size()) break;
      at += 3 + descriptor[at + 1];
      continue;
    }
    const std::size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
    if (at + 1 + size > descriptor.size()) break;
    std::uint32_t data = 0;
    for (std::size_t i = 0; i < size; ++i) data |= std::uint32_t{descriptor[at + 1 + i]} << (8 * i);
    const std::uint8_t type = (prefix >> 2) & 0x3;
    const std::uint8_t tag = prefix >> 4;
    at += 1 + size;

    if (type == typeGlobal && tag == tagUsagePage) {
      usagePage = data;
      haveUsagePage = true;
    } else if (type == typeGlobal && tag == tagReportID) {
      summary.numberedReports = true;
    } else if (type == typeLocal && tag == tagUsage) {
      extendedUsagePage = size == 4 ? std::optional(data >> 16) : std::nullopt;
    } else if (type == typeMain) {
      if (tag == tagCollection) {
        if (depth == 0 && data == applicationCollection && !summary.primaryUsagePage) {
          if (extendedUsagePage) summary.primaryUsagePage = extendedUsagePage;
          else if (haveUsagePage) summary.primaryUsagePage = usagePage;
        }
        ++depth;
      } else if (tag == tagEndCollection && depth > 0) {
        --depth;
      }
      extendedUsagePage.reset();  // local items end with each main item
    }
  }
  return summary;
}

bool isVendorDefinedUsagePage(std::uint32_t page) { return page >= 0xFF00 && page <= 0xFFFF; }

}  // namespace quorvel
