#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace quorvel {

// The application in front as a Wayland compositor's foreign toplevel management tells it: each toplevel's
// app id and states arrive in pieces and hold from its next "done"; the activated toplevel is in front.
class ForegroundToplevels {
 public:
  using Handle = const void*;

  void appID(Handle toplevel, std::string id);
  // The state event's array: 32-bit state values in the host's byte order.
  void states(Handle toplevel, const void* values, std::size_t bytes);
  // Applies what arrived since the toplevel's last "done"; the app id in front when that changed.
  std::optional<std::string> done(Handle toplevel);
  void closed(Handle toplevel);

  // The app id of the activated toplevel, if it has one.
  std::optional<std::string> front() const;

 private:
  struct Toplevel {
    std::string appID;
    bool activated = false;
    std::optional<std::string> pendingAppID;
    std::optional<bool> pendingActivated;
  };

  std::map<Handle, Toplevel> toplevels_;
  Handle front_ = nullptr;
  std::optional<std::string> reported_;
};

}  // namespace quorvel
