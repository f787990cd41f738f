#include "core/text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

#include "core/files.h"

namespace quorvel::text {
namespace {

icu::UnicodeString toUnicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& u) {
  std::string out;
  u.toUTF8String(out);
  return out;
}

struct GraphemeWalk {
  std::size_t count = 0;   // clusters passed
  std::size_t offset = 0;  // byte offset just past them
};

// Walks at most `limit` grapheme clusters from the start of s.
GraphemeWalk walkGraphemes(std::string_view s, std::size_t limit) {
  UErrorCode status = U_ZERO_ERROR;
  thread_local std::unique_ptr<icu::BreakIterator> breaker(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
  GraphemeWalk walk;
  if (U_SUCCESS(status) && breaker) {
    breaker->setText(ut, status);
    breaker->first();
    for (int32_t position; walk.count < limit && (position = breaker->next()) != icu::BreakIterator::DONE;) {
      ++walk.count;
      walk.offset = static_cast<std::size_t>(position);
    }
  } else {
    walk = {s.size(), s.size()};
  }
  utext_close(ut);
  return walk;
}

std::size_t graphemeBoundary(std::string_view s, std::size_t n) { return n == 0 ? 0 : walkGraphemes(s, n).offset; }

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

std::unique_ptr<icu::Collator> makeCollator(bool numeric, UColAttributeValue strength) {
  UErrorCode status = U_ZERO_ERROR;
  // The C/POSIX locale collates by code point; people expect the root order there.
  const icu::Locale& user = icu::Locale::getDefault();
  const icu::Locale& locale = std::string_view(user.getVariant()) == "POSIX" ? icu::Locale::getRoot() : user;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  collator->setAttribute(UCOL_STRENGTH, strength, status);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, status);
  return collator;
}

int compareWith(const icu::Collator& collator, std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = collator.compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

const icu::Collator& standardCollator() {
  thread_local std::unique_ptr<icu::Collator> collator = makeCollator(true, UCOL_TERTIARY);
  return *collator;
}

}  // namespace

std::size_t characterCount(std::string_view s) {
  if (isAscii(s)) {
    // CR LF is one character; everything else in ASCII is one each.
    std::size_t count = s.size();
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == '\r' && s[i + 1] == '\n') --count;
    return count;
  }
  return walkGraphemes(s, SIZE_MAX).count;
}

std::string prefixCharacters(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, graphemeBoundary(s, n)));
}

std::string dropCharacters(std::string_view s, std::size_t n) {
  return std::string(s.substr(graphemeBoundary(s, n)));
}

bool isWhitespace(char32_t c) {
  return u_isUWhiteSpace(static_cast<UChar32>(c)) || c == 0x85;
}

std::string trimmed(std::string_view s) {
  auto n = static_cast<int32_t>(s.size());
  int32_t begin = 0;
  while (begin < n) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s.data(), next, n, c);
    if (c < 0 || !isWhitespace(static_cast<char32_t>(c))) break;
    begin = next;
  }
  int32_t end = n;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(s.data(), 0, previous, c);
    if (c < 0 || !isWhitespace(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return std::string(s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::vector<std::string> words(std::string_view s) {
  std::vector<std::string> out;
  auto n = static_cast<int32_t>(s.size());
  int32_t i = 0;
  int32_t start = -1;
  while (i < n) {
    int32_t at = i;
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    bool space = c >= 0 && isWhitespace(static_cast<char32_t>(c));
    if (space && start >= 0) {
      out.emplace_back(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
      start = -1;
    } else if (!space && start < 0) {
      start = at;
    }
  }
  if (start >= 0) out.emplace_back(s.substr(static_cast<std::size_t>(start)));
  return out;
}

std::string lowercased(std::string_view s) {
  if (isAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u = toUnicode(s);
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string folded(std::string_view s) {
  if (isAscii(s)) return lowercased(s);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return lowercased(s);
  icu::UnicodeString decomposed = nfd->normalize(toUnicode(s), status);
  icu::UnicodeString bare;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
    i += U16_LENGTH(c);
  }
  bare.toLower(icu::Locale::getDefault());
  bare.foldCase();
  return toUtf8(nfc->normalize(bare, status));
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
  thread_local std::unique_ptr<icu::Collator> collator = makeCollator(false, UCOL_SECONDARY);
  return compareWith(*collator, a, b);
}

int localizedStandardCompare(std::string_view a, std::string_view b) {
  return compareWith(standardCollator(), a, b);
}

std::string localizedStandardSortKey(std::string_view s) {
  const icu::UnicodeString u = toUnicode(s);
  std::string key(64, '\0');
  int32_t needed = standardCollator().getSortKey(u, reinterpret_cast<uint8_t*>(key.data()),
                                                 static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(needed));
    needed = standardCollator().getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), needed);
  }
  key.resize(needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);  // drop the terminating zero
  return key;
}

std::size_t utf16Length(std::string_view s) {
  auto n = static_cast<int32_t>(s.size());
  std::size_t units = 0;
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    units += c > 0xFFFF ? 2 : 1;
  }
  return units;
}

bool isValidUtf8(std::string_view s) {
  auto n = static_cast<int32_t>(s.size());
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    if (c < 0) return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  auto result = files::read(path);
  if (result.status != files::ReadStatus::ok || !isValidUtf8(result.bytes)) return std::nullopt;
  return std::move(result.bytes);
}

std::string replacingAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(s.size());
  std::size_t start = 0;
  for (std::size_t at = s.find(from); !from.empty() && at != std::string_view::npos; at = s.find(from, start)) {
    result.append(s.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  result.append(s.substr(start));
  return result;
}

std::string inlineScript(std::string_view script) { return replacingAll(script, "</script", "<\\/script"); }

}  // namespace quorvel::text
