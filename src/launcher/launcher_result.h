#pragma once

#include <optional>
#include <string>
#include <variant>

#include "launcher/launcher_command.h"

namespace quorvel {

// One row of the launcher.
struct LauncherResult {
  // An application's desktop entry file, and its Icon line when the scan read it.
  struct Application {
    std::string path;
    std::string icon;  // empty: none known
    bool operator==(const Application&) const = default;
  };
  struct File {
    std::string path;
    bool operator==(const File&) const = default;
  };
  struct Web {
    std::string address;
    bool operator==(const Web&) const = default;
  };
  struct Command {
    LauncherCommand::ID id;
    std::optional<std::string> draft;
    bool operator==(const Command&) const = default;
  };
  using Destination = std::variant<Application, File, Web, Command>;

  std::string title;
  std::string detail;
  std::string symbol;
  Destination destination;

  // Identity across refreshes, and the last ranking tie-break.
  std::string stableID() const;
  // The short label at the row's right edge.
  std::string kind() const;
};

}  // namespace quorvel
