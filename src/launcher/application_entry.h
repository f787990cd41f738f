#pragma once

#include <string>

namespace quorvel {

// An installed application: its desktop entry file and the name that entry gives it.
struct ApplicationEntry {
  std::string path;
  std::string name;
  bool operator==(const ApplicationEntry&) const = default;
};

}  // namespace quorvel
