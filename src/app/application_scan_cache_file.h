#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application_scan.h"

namespace quorvel {

// The application scan's cache between runs: one JSON file of every entry file read, keyed by path and
// stamp, so that a start reads this file and parses only the entries that changed since. Names are
// localized, so the file is only good for the languages it was written under.

// "applications.json" in the program's folder of the user's cache folder.
std::string applicationScanCacheFile();

std::string encodeApplicationScanCache(const ApplicationScanCache& cache, const std::vector<std::string>& languages);
// Absent when the text is not such a cache, or one for other languages.
std::optional<ApplicationScanCache> decodeApplicationScanCache(std::string_view text,
                                                               const std::vector<std::string>& languages);

// This process's languages, most preferred first, as the entries' names were chosen for.
std::vector<std::string> processLanguages();

// An empty cache when the file is missing, too large, damaged (logged) or for other languages.
ApplicationScanCache loadApplicationScanCache(const std::string& file);
// Written atomically; a failure is logged and costs only the next start's parsing.
void saveApplicationScanCache(const std::string& file, const ApplicationScanCache& cache);

// Scans `folders`, parsing only the entries `cache` does not hold as they are now, and writes the cache
// back to `file` when the scan changed it.
std::vector<ApplicationEntry> scanApplicationsCached(const std::vector<std::string>& folders, const std::string& file,
                                                     ApplicationScanCache& cache);

}  // namespace quorvel
