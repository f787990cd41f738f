#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/background_work.h"
#include "core/scheduler.h"
#include "launcher/launcher_opening.h"
#include "launcher/launcher_result.h"

namespace quorvel {

// Opens the launcher's application, file and web rows: one attempt at a time, each with a lease and a time
// limit, reported through a small state machine. Command rows never come here. Main loop only.
class LauncherActions {
 public:
  struct State {
    enum class Kind { idle, opening, opened, failed };
    Kind kind = Kind::idle;
    std::string message;  // set for failed only

    static State idle() { return {Kind::idle, {}}; }
    static State opening() { return {Kind::opening, {}}; }
    static State opened() { return {Kind::opened, {}}; }
    static State failed(std::string_view message) { return {Kind::failed, std::string(message)}; }
    bool operator==(const State&) const = default;
  };
  using Destination = LauncherResult::Destination;
  using ExistsTest = std::function<bool(const std::string& path)>;
  using Completion = std::function<void(bool)>;

  static constexpr Milliseconds defaultTimeout{10000};
  static constexpr std::string_view noLongerExistsMessage =
      "This item no longer exists. Search again or choose another result.";
  static constexpr std::string_view didNotFinishMessage =
      "Opening did not finish. Check the target app before trying again.";
  static constexpr std::string_view couldNotOpenMessage =
      "Could not open this item. Check its default application and try again.";

  // Opens through the desktop (GioLauncherOpening) and the file system.
  explicit LauncherActions(Scheduler& scheduler);
  LauncherActions(Scheduler& scheduler, std::shared_ptr<LauncherOpening> backend, ExistsTest exists,
                  Milliseconds timeout = defaultTimeout);
  ~LauncherActions();
  LauncherActions(const LauncherActions&) = delete;
  LauncherActions& operator=(const LauncherActions&) = delete;

  // True when an attempt was started. Disallowed locations and command rows are refused silently.
  bool open(const Destination& destination);
  // Shows an existing file or application in the file browser, as an attempt like open(): it ends in
  // opened, or failed with the could-not-open message when neither the browser nor its folder opened.
  // True when an attempt was started.
  bool reveal(const Destination& destination);
  // Abandons the current attempt and returns to idle without telling the listener.
  void cancel();

  const State& state() const { return state_; }
  // The destination of the current or last attempt.
  const std::optional<Destination>& target() const { return target_; }
  // The single listener (the panel), called on every state change but cancel().
  std::function<void(const State&)> changed;

  // The address a destination opens: file addresses for applications and files, the web address for web
  // rows, nothing for commands.
  static std::optional<std::string> url(const Destination& destination);
  // Local file addresses, and https addresses on the web-search hosts; nothing else.
  static bool isAllowed(std::string_view location);

 private:
  // Publishes opening and hands the backend a completion bound to a fresh attempt with a deadline.
  void startAttempt(const std::function<void(Completion)>& ask);
  void finish(const std::string& attempt, bool success, std::string_view message);
  // A new lease, so that answers to the current attempt are ignored, and no deadline.
  void endAttempt();
  void publish(State state);

  Scheduler& scheduler_;
  std::shared_ptr<LauncherOpening> backend_;
  ExistsTest exists_;
  Milliseconds timeout_;
  std::string lease_;
  TaskHandle deadline_;
  State state_;
  std::optional<Destination> target_;
  // Callbacks handed out do nothing once the controller is gone.
  LifetimeGuard guard_;
};

}  // namespace quorvel
