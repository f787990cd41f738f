#include "launcher/filename_query_rules.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/paths.h"
#include "core/text.h"

namespace quorvel::filename_rules {
namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII needle in any name, without building a folded copy of the name.
bool containsAsciiFolded(std::string_view name, std::string_view needle) {
  if (needle.size() > name.size()) return false;
  const std::size_t last = name.size() - needle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    std::size_t j = 0;
    while (j < needle.size() && asciiLower(name[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> foldedTokens(const std::vector<std::string>& tokens) {
  std::vector<std::string> out;
  out.reserve(tokens.size());
  for (const auto& token : tokens) {
    std::string folded = text::folded(token);
    if (!folded.empty()) out.push_back(std::move(folded));
  }
  return out;
}

bool nameMatches(std::string_view name, const std::vector<std::string>& foldedTokens) {
  if (isAscii(name)) {
    // An ASCII name folds to lower-case ASCII, which no token with other characters can occur in.
    return std::all_of(foldedTokens.begin(), foldedTokens.end(), [&](const std::string& token) {
      return isAscii(token) && containsAsciiFolded(name, token);
    });
  }
  const std::string folded = text::folded(name);
  return std::all_of(foldedTokens.begin(), foldedTokens.end(),
                     [&](const std::string& token) { return folded.find(token) != std::string::npos; });
}

bool hasHiddenComponent(std::string_view path) {
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '.' && (i == 0 || path[i - 1] == '/')) return true;
  return false;
}

bool liesInside(std::string_view path, std::string_view folder) {
  if (folder == "/") return true;
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool keepsCandidate(const std::string& path) {
  struct stat info;
  return !hasHiddenComponent(path) && ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> normalizedScopes(const std::vector<std::string>& scopes) {
  std::vector<std::string> out;
  for (const auto& scope : scopes) {
    if (scope.empty() || scope.front() != '/') continue;
    std::string folder = paths::standardized(scope);
    if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(std::move(folder));
  }
  return out;
}

}  // namespace quorvel::filename_rules
