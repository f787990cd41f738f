#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/cancellation_token.h"
#include "assistant/chat_image.h"
#include "core/scheduler.h"

namespace quorvel {

// Why a capture produced no image; message is the sentence the user is shown.
struct RegionCaptureFailure {
  enum class Kind {
    permission,  // screen capture not allowed
    capture,     // the tool could not run, failed, or ran out of time
    busy,        // a selection is already open
    image,       // the file is not an admissible screenshot (the AI service's image failure)
    fileSystem,  // the private folder or the file could not be made or read
  };

  Kind kind;
  std::string message;

  static RegionCaptureFailure of(Kind kind);
  static RegionCaptureFailure fileSystem(std::string description);

  bool operator==(const RegionCaptureFailure&) const = default;
};

// An image, absent when the user dismissed the selection, a failure, or the cancellation.
using RegionCaptureOutcome = std::variant<std::optional<ChatImage>, RegionCaptureFailure, Cancelled>;

// Lets the user select a screen region with an interactive tool run as a child process, and admits
// the PNG it writes. One selection at a time; it gives up after 60 seconds. Main loop only.
class RegionCapture {
 public:
  struct Invocation {
    std::string executable;
    std::vector<std::string> arguments;
  };
  using Permission = std::function<bool()>;
  // The tool invocation that writes the capture to the given file. Contract: exit 0 after writing a
  // PNG there; exit 0 or 1 without writing it when the user dismisses the selection.
  using Command = std::function<Invocation(const std::string& file)>;
  using Completion = std::function<void(RegionCaptureOutcome)>;

  static constexpr Milliseconds timeLimit{60'000};
  static constexpr std::size_t maximumFileBytes = 8'000'000;

  // "maim -s -q <file>": X11's interactive region selection.
  static Invocation selectionTool(const std::string& file);
  // "<Resources>/libexec/quorvel-portal-screenshot <file>": the desktop portal's interactive
  // screenshot, for Wayland.
  static Invocation portalTool(const std::string& file);
  // portalTool in a Wayland session, else selectionTool; read from the environment at start-up.
  static Command toolForSession();
  // GDK's first backend choice decides; without one, a set WAYLAND_DISPLAY does.
  static bool waylandSession(const char* gdkBackend, const char* waylandDisplay);
  // This desktop has no screen-capture permission to ask for.
  static bool alwaysAllowed() { return true; }

  explicit RegionCapture(Scheduler& scheduler, Permission permission = alwaysAllowed,
                         Permission requestPermission = alwaysAllowed, Command command = selectionTool);
  ~RegionCapture();
  RegionCapture(const RegionCapture&) = delete;
  RegionCapture& operator=(const RegionCapture&) = delete;

  // Opens a selection in a fresh 0700 folder "halvane-region-<UUID>" under g_get_tmp_dir(); the
  // folder is gone on every outcome. completion runs on the main loop exactly once (at once for
  // `busy`, the permission refusal and an already cancelled token).
  void capture(CancellationToken cancellation, Completion completion);
  // Ends the open selection, if any, with Cancelled: the tool is terminated and the folder deleted.
  void cancel();

  bool open() const { return selection_ != nullptr; }

 private:
  struct Selection;

  void launch();
  void finished(const std::shared_ptr<Selection>& selection, int exitStatus);
  // Ends the open selection with the outcome: stops the tool, deletes the folder, then completes.
  void end(RegionCaptureOutcome outcome);

  Scheduler& scheduler_;
  Permission permission_;
  Permission requestPermission_;
  Command command_;
  std::shared_ptr<Selection> selection_;
};

}  // namespace quorvel
