#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launcher/launcher_opening.h"

namespace quorvel::testing {

// Records what the controller asks of the desktop; the test answers when it likes.
class ScriptedOpening final : public LauncherOpening {
 public:
  void open(const std::string& location, std::function<void(bool)> completion) override {
    opened.push_back(location);
    completions.push_back(std::move(completion));
  }
  void reveal(const std::string& location, std::function<void(bool)> completion) override {
    revealed.push_back(location);
    completions.push_back(std::move(completion));
  }

  std::vector<std::string> opened;
  std::vector<std::string> revealed;
  // For opens and reveals alike, in the order they were asked.
  std::vector<std::function<void(bool)>> completions;
};

}  // namespace quorvel::testing
