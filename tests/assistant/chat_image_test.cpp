#include "assistant/chat_image.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "assistant/ai_failure.h"
#include "png_maker.h"

namespace quorvel {
namespace {

using testing::makePNG;
using testing::PngShape;

bool admitted(const std::string& bytes) {
  try {
    ChatImage image(bytes);
    return true;
  } catch (const AIFailure& failure) {
    EXPECT_EQ(failure, AIFailure::image());
    EXPECT_EQ(std::string(failure.what()),
              "Use one valid PNG screenshot up to 8 MB and 16 million pixels. Start a new chat to change images.");
    return false;
  }
}

TEST(ChatImageTest, KeepsTheBytesUnchanged) {
  const std::string png = makePNG({.width = 3, .height = 2});
  ChatImage image(png);
  EXPECT_EQ(image.png(), png);
}

struct ShapeCase {
  const char* name;
  PngShape shape;
  bool accepted;
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ChatImageShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ChatImageShapeTest, AdmitsOnlyOneImageWithinTheLimits) {
  EXPECT_EQ(admitted(makePNG(GetParam().shape)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChatImageShapeTest,
    ::testing::Values(ShapeCase{"one_pixel", {.width = 1, .height = 1}, true},
                      ShapeCase{"interlaced", {.width = 33, .height = 17, .interlaced = true}, true},
                      ShapeCase{"square_at_the_area_limit", {.width = 4'000, .height = 4'000}, true},
                      ShapeCase{"widest_under_the_area_limit", {.width = 8'192, .height = 1'953}, true},
                      ShapeCase{"widest_over_the_area_limit", {.width = 8'192, .height = 2'000}, false},
                      ShapeCase{"too_wide", {.width = 8'193, .height = 1}, false},
                      ShapeCase{"too_tall", {.width = 1, .height = 8'193}, false},
                      ShapeCase{"area_in_one_row", {.width = 16'000'000, .height = 1}, false},
                      ShapeCase{"animation_of_one_frame", {.width = 4, .height = 4, .animationFrames = 1}, true},
                      ShapeCase{"animation_of_two_frames", {.width = 4, .height = 4, .animationFrames = 2}, false},
                      ShapeCase{"exactly_8_MB", {.width = 64, .height = 64, .exactBytes = 8'000'000}, true},
                      ShapeCase{"one_byte_over_8_MB", {.width = 64, .height = 64, .exactBytes = 8'000'001}, false}),
    [](const auto& test) { return std::string(test.param.name); });

long peakResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(ChatImageTest, ADeclaredChunkLengthCostsNothingBeforeTheRefusal) {
  // Each file is a 1-pixel image with a metadata chunk after the header that claims 100 MB but
  // holds a few bytes. Measured in a child, so the peak is this admission's alone.
  const std::string image = makePNG({.width = 1, .height = 1});
  const std::size_t afterHeader = 8 + 25;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const long before = peakResidentKilobytes();
    bool allRefused = true;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "iCCP", "eXIf", "pCAL", "sCAL", "acTL", "prVt"}) {
      std::string png = image.substr(0, afterHeader) + std::string("\x05\xf5\xe1\x00", 4) + type + "key\0value";
      try {
        ChatImage::admit(png);
        allRefused = false;
      } catch (const AIFailure&) {
      }
    }
    const bool small = peakResidentKilobytes() - before < 32 * 1024;
    ::_exit(allRefused && small ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(ChatImageTest, RefusesWhatIsNotAWholePNG) {
  const std::string png = makePNG({.width = 40, .height = 40, .noise = true});
  ASSERT_TRUE(admitted(png));

  EXPECT_FALSE(admitted(""));
  EXPECT_FALSE(admitted(png.substr(0, 7)));
  EXPECT_FALSE(admitted("GIF89a" + png.substr(6)));
  const std::string jpegStart("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  EXPECT_FALSE(admitted(jpegStart + std::string(200, '\0')));

  // Cut inside the pixel data, and one byte of the pixel data changed.
  EXPECT_FALSE(admitted(png.substr(0, png.size() / 2)));
  std::string corrupt = png;
  corrupt[png.size() / 2] ^= 0x55;
  EXPECT_FALSE(admitted(corrupt));
  // The signature alone, then nothing a decoder can use.
  EXPECT_FALSE(admitted(png.substr(0, 8) + std::string(100, 'x')));
}

TEST(ChatImageTest, DataURLIsStandardBase64WithPaddingOnOneLine) {
  for (std::uint32_t width : {1u, 2u, 3u, 50u}) {
    ChatImage image(makePNG({.width = width, .height = 30, .noise = true}));
    const std::string url = image.dataURL();
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(url.substr(0, prefix.size()), prefix);
    const std::string encoded = url.substr(prefix.size());
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const std::size_t padding = (3 - image.png().size() % 3) % 3;
    EXPECT_EQ(encoded.size() - encoded.find_last_not_of('='), padding + 1);

    gsize length = 0;
    guchar* decoded = g_base64_decode(encoded.c_str(), &length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), length), image.png());
    g_free(decoded);
  }
}

TEST(ChatImageTest, DataURLOfKnownBytes) {
  // The 8-byte signature and the IHDR chunk head encode to a fixed prefix.
  ChatImage image(makePNG({}));
  EXPECT_EQ(image.dataURL().substr(0, 22 + 24), "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAA");
}

}  // namespace
}  // namespace quorvel
