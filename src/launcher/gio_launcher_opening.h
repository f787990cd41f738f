#pragma once

#include <optional>
#include <string>

#include "core/scheduler.h"
#include "launcher/launcher_opening.h"

namespace quorvel {

// Opens through the desktop with GIO: desktop entries are launched, files and web addresses go to their
// default handlers, and reveal asks the session's file manager (org.freedesktop.FileManager1), opening the
// containing folder when no file manager answers; it fails when that folder cannot be opened either.
class GioLauncherOpening final : public LauncherOpening {
 public:
  // documentApplication: a desktop entry that opens every file instead of its default handler.
  explicit GioLauncherOpening(Scheduler& scheduler,
                                    std::optional<std::string> documentApplication = std::nullopt);

  void open(const std::string& location, std::function<void(bool)> completion) override;
  void reveal(const std::string& location, std::function<void(bool)> completion) override;

 private:
  Scheduler& scheduler_;
  const std::optional<std::string> documentApplication_;
};

}  // namespace quorvel
