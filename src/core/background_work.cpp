#include "core/background_work.h"

#include <system_error>
#include <thread>

#include "core/log.h"

namespace quorvel {

bool LifetimeGuard::Token::held() const {
  std::lock_guard guard(state_->lock);
  return !state_->revoked;
}

void LifetimeGuard::Token::whileHeld(const std::function<void()>& action) const {
  std::lock_guard guard(state_->lock);
  if (!state_->revoked) action();
}

void LifetimeGuard::revoke() {
  {
    std::lock_guard guard(state_->lock);
    state_->revoked = true;
  }
  state_ = std::make_shared<State>();
}

namespace background_detail {

bool startThread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error& error) {
    logLine(std::string("could not start a worker thread: ") + error.what());
    return false;
  }
}

}  // namespace background_detail
}  // namespace quorvel
