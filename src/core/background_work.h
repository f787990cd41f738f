#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "core/scheduler.h"

namespace quorvel {

// The one way an owner tells the callbacks it handed out (to the main loop or to another thread) that it
// no longer wants them: it keeps a guard and drops it, or revokes it to silence what is in flight.
class LifetimeGuard {
  struct State {
    std::mutex lock;
    bool revoked = false;
  };

 public:
  // What a callback carries: a weak view of the guard, safe to test from any thread.
  class Token {
   public:
    // True until the guard is revoked or destroyed.
    bool held() const;
    // Runs `action` only while the guard is held, and keeps the guard from being revoked until it returns.
    void whileHeld(const std::function<void()>& action) const;

   private:
    friend class LifetimeGuard;
    explicit Token(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  LifetimeGuard() = default;
  ~LifetimeGuard() { revoke(); }
  LifetimeGuard(const LifetimeGuard&) = delete;
  LifetimeGuard& operator=(const LifetimeGuard&) = delete;

  // Silences every callback wrapped so far; callbacks wrapped later run again.
  void revoke();
  Token token() const { return Token(state_); }

  // A main-loop callback that does nothing once this guard is revoked or gone.
  template <typename Function>
  auto wrap(Function function) const {
    return [token = token(), function = std::move(function)](auto&&... arguments) mutable {
      if (token.held()) function(std::forward<decltype(arguments)>(arguments)...);
    };
  }

  // A callback for any thread that hands its arguments to `function` on the main loop, where it runs only
  // while this guard is held. Once the guard is revoked or gone it touches nothing, not even the scheduler.
  template <typename Function>
  auto onMainLoop(Scheduler& scheduler, Function function) const {
    return [&scheduler, token = token(), function = std::move(function)](auto... arguments) {
      token.whileHeld([&] {
        scheduler.post([token, function, ... arguments = std::move(arguments)]() mutable {
          if (token.held()) function(std::move(arguments)...);
        });
      });
    };
  }

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

namespace background_detail {
// Starts `body` on a thread that is never joined; false (and a log line) when no thread could start.
bool startThread(std::function<void()> body);
}  // namespace background_detail

// Runs blocking `work` on a thread of its own and hands its result to `deliver` on the main loop, unless
// the guard was revoked first. The thread is never waited for (work stuck in the kernel must not hold up the
// main loop); once the guard is revoked it touches nothing but its own captures, not even the scheduler.
// False when no thread could start; `deliver` is then never called.
template <typename Result>
bool runOffMainLoop(Scheduler& scheduler, const LifetimeGuard& guard, std::function<Result()> work,
                    std::function<void(Result)> deliver) {
  return background_detail::startThread(
      [work = std::move(work), deliver = guard.onMainLoop(scheduler, std::move(deliver))]() mutable { deliver(work()); });
}

}  // namespace quorvel
