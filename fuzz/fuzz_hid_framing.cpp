// Keyboard reports: the report descriptor summary, incoming reports and outgoing framing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "keyboard/hid_report_descriptor.h"
#include "keyboard/native_hid_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  (void)quorvel::summarizeReportDescriptor(bytes);
  if (size == 0) return 0;
  // The first byte picks the report number the device claims.
  (void)quorvel::NativeHIDReport::input(bytes[0], bytes.subspan(1));
  if (auto report = quorvel::NativeHIDReport::output(bytes.subspan(1))) {
    if (report->size() != quorvel::NativeHIDReport::payloadLength + 1) __builtin_trap();
    auto back = quorvel::NativeHIDReport::input(quorvel::NativeHIDReport::reportID, *report);
    if (!back || !std::equal(back->begin(), back->end(), bytes.begin() + 1)) __builtin_trap();
  }
  return 0;
}
