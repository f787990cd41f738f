#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// One run of a file-name lookup: every token must occur in a hit's name, case- and diacritic-insensitively.
class FilenameQuery {
 public:
  // Absolute paths, or absent when the lookup failed.
  using Completion = std::function<void(std::optional<std::vector<std::string>> locations)>;

  virtual ~FilenameQuery() = default;

  // True when the run started; the completion is then called at most once, on the main loop.
  virtual bool start(std::vector<std::string> tokens, Completion completion) = 0;
  // After it the completion is never called.
  virtual void cancel() = 0;
};

using FilenameQueryFactory = std::function<std::unique_ptr<FilenameQuery>()>;

}  // namespace quorvel
