#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

// Records the lines the program logs while it lives, and still prints them. GLib takes one log writer
// per process: the first capture installs it, and it stays.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // Whether one line holds every fragment.
  bool logged(std::initializer_list<std::string_view> fragments) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace quorvel::testing
