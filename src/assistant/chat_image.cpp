#include "assistant/chat_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "assistant/ai_failure.h"
#include "assistant/base64.h"

namespace quorvel {
namespace {

struct MemoryReader {
  const std::string* bytes;
  std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->bytes->size() - reader->offset < length) png_error(png, "truncated");
  std::memcpy(out, reader->bytes->data() + reader->offset, length);
  reader->offset += length;
}

// Refusals are reported as the image failure; libpng's own texts would only clutter the log.
[[noreturn]] void stopDecoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// An animated PNG holds more than one image; its "acTL" chunk gives the frame count.
png_uint_32 frameCount(png_structp png, png_infop info) {
  png_unknown_chunkp chunks = nullptr;
  const int count = png_get_unknown_chunks(png, info, &chunks);
  for (int i = 0; i < count; ++i) {
    if (std::memcmp(chunks[i].name, "acTL", 4) == 0 && chunks[i].size >= 4) return png_get_uint_32(chunks[i].data);
  }
  return 1;
}

// Decodes the whole image with libpng. No C++ object with a destructor lives in this frame across
// setjmp, so libpng's longjmp on error skips nothing.
bool decodes(const std::string& bytes, std::vector<png_byte>& row) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopDecoding, ignoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{&bytes, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  // Nothing held in memory may exceed what the file itself can hold.
  png_set_chunk_malloc_max(png, ChatImage::maximumBytes);
  png_set_user_limits(png, ChatImage::maximumSide, ChatImage::maximumSide);
  png_set_chunk_cache_max(png, 128);
  // Other chunks this libpng does not know are skipped unread; only the animation control is kept.
  static const png_byte animationControl[] = {'a', 'c', 'T', 'L', '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, animationControl, 1);
  // Metadata that is never used is skipped unread too: libpng reports a declared length over the
  // limit above only as a warning, then allocates and clears that much for these chunks.
  static const png_byte unusedMetadata[] = "tEXt\0zTXt\0iTXt\0sPLT\0iCCP\0eXIf\0pCAL\0sCAL";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unusedMetadata, 8);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const bool withinLimits = frameCount(png, info) == 1 && width >= 1 && height >= 1 && width <= ChatImage::maximumSide &&
                            height <= ChatImage::maximumSide &&
                            std::uint64_t{width} * height <= ChatImage::maximumPixels;
  if (!withinLimits) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }

  // One reused row buffer is enough to run every row of every pass through the decoder.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

void ChatImage::admit(const std::string& png) {
  static constexpr unsigned char signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (png.size() > maximumBytes) throw AIFailure::image();
  if (png.size() < sizeof signature || std::memcmp(png.data(), signature, sizeof signature) != 0) {
    throw AIFailure::image();
  }
  std::vector<png_byte> row;
  if (!decodes(png, row)) throw AIFailure::image();
}

ChatImage::ChatImage(std::string png) {
  admit(png);
  png_ = std::make_shared<const std::string>(std::move(png));
}

std::string ChatImage::dataURL() const {
  std::string url;
  appendDataURL(url);
  return url;
}

void ChatImage::appendDataURL(std::string& out) const {
  out += "data:image/png;base64,";
  appendBase64(out, *png_);
}

}  // namespace quorvel
