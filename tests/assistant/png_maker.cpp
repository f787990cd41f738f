#include "png_maker.h"

#include <png.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace quorvel::testing {
namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

[[noreturn]] void raise(png_structp, png_const_charp message) { throw std::runtime_error(message); }
void ignoreWarning(png_structp, png_const_charp) {}

void putUint32(std::vector<png_byte>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<png_byte>(value >> shift));
}

std::string encode(const PngShape& shape, std::size_t paddingBytes) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, raise, ignoreWarning);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_write_fn(png, &out, appendToString, flushNothing);
    const int colorType = shape.noise ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, shape.width, shape.height, 8, colorType,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (shape.noise) png_set_compression_level(png, 0);

    std::vector<png_byte> animation, padding(paddingBytes, 0);
    std::vector<png_unknown_chunk> chunks;
    if (shape.animationFrames) {
      putUint32(animation, *shape.animationFrames);
      putUint32(animation, 0);
      png_unknown_chunk chunk{};
      std::copy_n("acTL", 5, reinterpret_cast<char*>(chunk.name));
      chunk.data = animation.data();
      chunk.size = animation.size();
      chunk.location = PNG_HAVE_IHDR;
      chunks.push_back(chunk);
    }
    if (paddingBytes > 0 || shape.exactBytes > 0) {
      png_unknown_chunk chunk{};
      std::copy_n("prVt", 5, reinterpret_cast<char*>(chunk.name));
      chunk.data = padding.data();
      chunk.size = padding.size();
      chunk.location = PNG_AFTER_IDAT;
      chunks.push_back(chunk);
    }
    if (!chunks.empty()) {
      png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
      png_set_unknown_chunks(png, info, chunks.data(), static_cast<int>(chunks.size()));
    }

    png_write_info(png, info);
    const std::size_t rowBytes = std::size_t{shape.width} * (shape.noise ? 3 : 1);
    std::vector<png_byte> row(rowBytes, 0);
    std::mt19937 random(7);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
      for (std::uint32_t y = 0; y < shape.height; ++y) {
        if (shape.noise) {
          for (auto& byte : row) byte = static_cast<png_byte>(random());
        }
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, info);
  } catch (...) {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string makePNG(const PngShape& shape) {
  if (shape.exactBytes == 0) return encode(shape, 0);
  // An empty private chunk first, to learn how many bytes the padding chunk's data must add.
  const std::size_t withEmptyChunk = encode(shape, 0).size();
  if (withEmptyChunk > shape.exactBytes) throw std::runtime_error("image larger than the requested size");
  return encode(shape, shape.exactBytes - withEmptyChunk);
}

}  // namespace quorvel::testing
