// The clipboard history file: whatever decodes must encode and decode to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "clipboard/clipboard_history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = quorvel::decodeClipboardHistory(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!decoded) return 0;
  if (quorvel::decodeClipboardHistory(quorvel::encodeClipboardHistory(*decoded)) != decoded) std::abort();
  return 0;
}
