#include "assistant/base64.h"

namespace quorvel {

void appendBase64(std::string& out, std::string_view bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  std::size_t at = out.size();
  out.resize(at + (bytes.size() + 2) / 3 * 4);
  char* write = out.data() + at;
  for (std::size_t i = 0; i < whole; i += 3) {
    const unsigned group = unsigned{in[i]} << 16 | unsigned{in[i + 1]} << 8 | in[i + 2];
    *write++ = alphabet[group >> 18];
    *write++ = alphabet[group >> 12 & 63];
    *write++ = alphabet[group >> 6 & 63];
    *write++ = alphabet[group & 63];
  }
  const std::size_t left = bytes.size() - whole;
  if (left > 0) {
    const unsigned group = unsigned{in[whole]} << 16 | (left == 2 ? unsigned{in[whole + 1]} << 8 : 0u);
    *write++ = alphabet[group >> 18];
    *write++ = alphabet[group >> 12 & 63];
    *write++ = left == 2 ? alphabet[group >> 6 & 63] : '=';
    *write++ = '=';
  }
}

}  // namespace quorvel
