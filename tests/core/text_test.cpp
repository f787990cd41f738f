#include <gtest/gtest.h>

#include "core/text.h"

namespace quorvel {

TEST(Text, CountsUserPerceivedCharacters) {
  struct Case {
    std::string text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"\r\n", 1},
      {"Cafe\xCC\x81", 4},                             // e + combining acute
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", 1},  // emoji joined by ZWJ
      {"\xE4\xBD\xA0\xE5\xA5\xBD", 2},                 // two CJK characters
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 1},         // flag
  };
  for (const auto& c : cases) EXPECT_EQ(text::characterCount(c.text), c.count) << c.text;
}

TEST(Text, PrefixAndDropKeepWholeCharacters) {
  std::string s = "e\xCC\x81tude";  // é as two code points
  EXPECT_EQ(text::prefixCharacters(s, 1), "e\xCC\x81");
  EXPECT_EQ(text::dropCharacters(s, 1), "tude");
  EXPECT_EQ(text::prefixCharacters("ab", 10), "ab");
  EXPECT_EQ(text::dropCharacters("ab", 10), "");
}

TEST(Text, TrimsAndSplitsOnUnicodeWhitespace) {
  EXPECT_EQ(text::trimmed(" \t\n hello world \r\n"), "hello world");
  EXPECT_EQ(text::trimmed("\xC2\xA0x\xE3\x80\x80"), "x");  // no-break space, ideographic space
  EXPECT_EQ(text::trimmed("   "), "");
  EXPECT_EQ(text::words("  a  b\tc\xE2\x80\x83" "d "), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(text::words(" \n ").empty());
}

TEST(Text, FoldingIgnoresCaseAndDiacritics) {
  EXPECT_EQ(text::folded("Caf\xC3\xA9"), "cafe");
  EXPECT_EQ(text::folded("CAFE\xCC\x81"), "cafe");
  EXPECT_EQ(text::folded("\xC3\x85ngstr\xC3\xB6m"), "angstrom");
  EXPECT_EQ(text::folded("Stra\xC3\x9F" "e"), "strasse");
  EXPECT_EQ(text::lowercased("ASK Why"), "ask why");
}

TEST(Text, LocalizedComparisons) {
  EXPECT_LT(text::localizedCaseInsensitiveCompare("Alpha.app", "beta.app"), 0);
  EXPECT_LT(text::localizedCaseInsensitiveCompare("beta.app", "Gamma.app"), 0);
  EXPECT_EQ(text::localizedCaseInsensitiveCompare("Notes.app", "notes.app"), 0);

  EXPECT_LT(text::localizedStandardCompare("File 2", "File 10"), 0);
  EXPECT_LT(text::localizedStandardCompare("calculator", "Calendar"), 0);
  EXPECT_NE(text::localizedStandardCompare("Mail", "mail"), 0);  // a total order still separates case
}

}  // namespace quorvel
