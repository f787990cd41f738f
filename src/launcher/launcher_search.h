#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/application_catalog.h"
#include "launcher/launcher_result.h"

namespace quorvel {

// Turns one query into at most ten launcher rows. Pure but for the `exists` callback.
struct LauncherSearch {
  using ExistsTest = std::function<bool(const std::string& path)>;

  static constexpr std::size_t rowLimit = 10;
  static constexpr std::string_view googleHost = "www.google.com";
  static constexpr std::string_view duckDuckGoHost = "duckduckgo.com";

  static std::vector<LauncherResult> results(std::string_view query, const ApplicationCatalog& applications,
                                             const std::vector<std::string>& files,
                                             const std::optional<std::string>& webEngine,
                                             const ExistsTest& exists = fileExists);

  // A typed absolute or home-relative path, standardized; absent for anything else.
  static std::optional<std::string> pathURL(std::string_view typed);
  // The engine's search address for the query; absent for a blank query or an unknown engine.
  static std::optional<std::string> webURL(std::string_view engine, std::string_view query);
  // The path with the home folder shown as "~".
  static std::string displayPath(std::string_view path);

  static bool fileExists(const std::string& path);
};

}  // namespace quorvel
