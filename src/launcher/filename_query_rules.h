#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rules every file-name backend shares, whatever finds its candidates.
namespace quorvel::filename_rules {

// A backend reads at most this many candidates per run.
constexpr std::size_t candidateLimit = 100;

// Tokens in the case- and diacritic-insensitive form that names are compared in.
std::vector<std::string> foldedTokens(const std::vector<std::string>& tokens);
// True when every folded token occurs in the name, in any order.
bool nameMatches(std::string_view name, const std::vector<std::string>& foldedTokens);
// True when any component of the absolute path begins with ".".
bool hasHiddenComponent(std::string_view path);
// True when the absolute path is the standardized folder or lies anywhere inside it.
bool liesInside(std::string_view path, std::string_view folder);
// A candidate is kept unless it is hidden or no longer exists.
bool keepsCandidate(const std::string& path);
// Scopes as absolute standardized folders, duplicates and blanks dropped.
std::vector<std::string> normalizedScopes(const std::vector<std::string>& scopes);

}  // namespace quorvel::filename_rules
