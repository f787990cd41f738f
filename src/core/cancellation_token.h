#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace quorvel {

// The outcome of an operation that was cancelled; never one of the failures the user is shown.
struct Cancelled {
  bool operator==(const Cancelled&) const = default;
};

struct CancellationState;

// Removes its cancellation handler when destroyed.
class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(std::shared_ptr<CancellationState> state, std::uint64_t id);
  ~CancellationRegistration();
  CancellationRegistration(CancellationRegistration&& other) noexcept;
  CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;

 private:
  void reset();

  std::shared_ptr<CancellationState> state_;
  std::uint64_t id_ = 0;
};

// The handle of one cancellable asynchronous operation (a chat turn, a capture). The owner keeps a
// copy and calls cancel(); the operation checks isCancelled() and installs handlers that stop its
// work in flight. Copies share one state. Every member is safe to call from any thread.
class CancellationToken {
 public:
  CancellationToken();

  // Idempotent. Runs each installed handler once, on the calling thread, outside any lock.
  void cancel() const;
  bool isCancelled() const;

  // Runs handler when the token is cancelled, or at once (on this thread) when it already is.
  // The handler stays installed until the registration is destroyed.
  [[nodiscard]] CancellationRegistration onCancel(std::function<void()> handler) const;

 private:
  std::shared_ptr<CancellationState> state_;
};

}  // namespace quorvel
