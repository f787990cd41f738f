#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text rules shared by every subsystem; strings are UTF-8 throughout.
namespace quorvel::text {

// User-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view s);
// UTF-16 code units; an invalid byte counts as one.
std::size_t utf16Length(std::string_view s);
// The first n user-perceived characters, and what is left after them.
std::string prefixCharacters(std::string_view s, std::size_t n);
std::string dropCharacters(std::string_view s, std::size_t n);

// Unicode white space and line breaks, as a trimming and splitting set.
bool isWhitespace(char32_t c);
std::string trimmed(std::string_view s);
// Maximal runs of non-whitespace characters.
std::vector<std::string> words(std::string_view s);

// Locale-independent lowercasing.
std::string lowercased(std::string_view s);
// Case- and diacritic-insensitive form under the user's locale: "Café" and "cafe" fold alike.
std::string folded(std::string_view s);

// Negative, zero or positive, like strcmp, under the user's locale.
// Case-insensitive: strings differing only in case compare equal.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// File-browser order: case-insensitive first, digits by numeric value; a total order.
int localizedStandardCompare(std::string_view a, std::string_view b);
// Bytes whose plain ordering equals localizedStandardCompare's, for sorting many strings.
std::string localizedStandardSortKey(std::string_view s);

bool isValidUtf8(std::string_view s);

// A whole file read as UTF-8 text; absent when it cannot be read or is not valid UTF-8.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Every occurrence of `from` (not empty) replaced by `to`, left to right; replacements are not
// searched again.
std::string replacingAll(std::string_view s, std::string_view from, std::string_view to);

// A script made safe to inline in a <script> element: "</script" inside it would end the element
// early, so it is written "<\/script", which means the same to the script.
std::string inlineScript(std::string_view script);

}  // namespace quorvel::text
