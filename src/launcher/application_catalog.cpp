#include "launcher/application_catalog.h"

#include <unordered_set>

#include "core/text.h"

namespace quorvel {

ApplicationCatalog::ApplicationCatalog(const std::vector<ApplicationEntry>& applications) {
  entries_.reserve(applications.size());
  std::unordered_set<std::string_view> seen(applications.size());
  for (const auto& app : applications) {
    if (!seen.insert(app.path).second) continue;
    std::string folded = text::folded(app.name);
    const std::uint64_t letters = letterMask(folded);
    entries_.push_back({letters, app, std::move(folded), text::localizedStandardSortKey(app.name)});
  }
}

std::uint64_t ApplicationCatalog::letterMask(std::string_view folded) {
  std::uint64_t mask = 0;
  for (const char c : folded) mask |= std::uint64_t{1} << (static_cast<unsigned char>(c) % 64);
  return mask;
}

}  // namespace quorvel
