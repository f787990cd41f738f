// The typed query as the expression plocate narrows its candidates with: input is a token, a newline, a name.
#include <regex.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "launcher/filename_query_plocate.h"
#include "launcher/filename_query_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  if (split == std::string::npos || input.find('\0') != std::string::npos) return 0;
  const std::string token = input.substr(0, split), name = input.substr(split + 1);
  const auto folded = quorvel::filename_rules::foldedTokens({token});
  if (folded.empty()) return 0;
  const auto patterns = quorvel::PlocateFilenameQuery::patterns(folded);
  if (patterns.size() != folded.size()) __builtin_trap();
  // plocate compiles it as an extended, case-insensitive expression in the C locale it is run in.
  regex_t expression;
  if (regcomp(&expression, patterns.front().c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) __builtin_trap();
  // Never narrower than the rules: an ASCII name they accept is a candidate.
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && quorvel::filename_rules::nameMatches(name, folded) &&
      regexec(&expression, name.c_str(), 0, nullptr, 0) != 0)
    __builtin_trap();
  regfree(&expression);
  return 0;
}
