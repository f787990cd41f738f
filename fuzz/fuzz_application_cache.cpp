// The application scan's cache file: the input is decoded as applications.json, and what decodes is
// encoded again and must decode to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/application_scan_cache_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> languages{"en_US", "en", "C"};
  const auto cache = quorvel::decodeApplicationScanCache(text, languages);
  if (!cache) return 0;
  const auto again = quorvel::decodeApplicationScanCache(quorvel::encodeApplicationScanCache(*cache, languages), languages);
  // JSON text is UTF-8, so nothing read needs repair on the way out.
  if (!again || again->entries != cache->entries) std::abort();
  return 0;
}
