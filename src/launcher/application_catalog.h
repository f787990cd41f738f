#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/application_entry.h"

namespace quorvel {

// The installed applications as the ranking reads them on every keystroke: each path once (the first
// entry for it wins), with the folded name and the collation key of its title worked out here, once,
// instead of per query. Building costs a few microseconds per entry; do it where the list is made.
class ApplicationCatalog {
 public:
  struct Entry {
    std::uint64_t letters;  // letterMask of the folded name
    ApplicationEntry application;
    std::string foldedName;
    // Bytes ordered like the localized standard comparison of the name.
    std::string titleKey;
  };

  ApplicationCatalog() = default;
  // Implicit: a plain list is a catalog, worked out on the spot.
  ApplicationCatalog(const std::vector<ApplicationEntry>& applications);  // NOLINT(google-explicit-constructor)

  // One bit per byte value (64 apart share one): a text holds every byte of a part of it, so a name whose
  // mask lacks a bit of the query's cannot match it.
  static std::uint64_t letterMask(std::string_view folded);

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace quorvel
