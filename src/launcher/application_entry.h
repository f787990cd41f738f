#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// An installed application: its desktop entry file, and the name and icon that entry gives it.
struct ApplicationEntry {
  std::string path;
  std::string name;
  std::string icon{};  // the entry's Icon line; empty: none
  bool operator==(const ApplicationEntry&) const = default;
};

// A desktop entry file, by its extension in any case: such a path is an application, not a document.
bool isDesktopEntryPath(std::string_view path);

}  // namespace quorvel
