#pragma once

#include <functional>
#include <string>

namespace quorvel {

// What the launcher needs from the desktop to open and reveal locations. Locations are addresses:
// file addresses (file:///...) for applications and files, web addresses for web rows.
class LauncherOpening {
 public:
  virtual ~LauncherOpening() = default;

  // Opens the location. Calls the completion exactly once, later, on the main loop, with true on success.
  virtual void open(const std::string& location, std::function<void(bool)> completion) = 0;
  // Shows the location selected in the file browser, or at least opens its folder. Calls the completion
  // like open() does: false when nothing could show it.
  virtual void reveal(const std::string& location, std::function<void(bool)> completion) = 0;
};

}  // namespace quorvel
