// A script message as the web view hands it over: the stamped envelope's JSON text, escapes of lone
// surrogates and all, read and then admitted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/page_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int view = 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto message = quorvel::readStampedMessage(text, &view)) (void)quorvel::admitPageMessage(*message, &view, true);
  return 0;
}
