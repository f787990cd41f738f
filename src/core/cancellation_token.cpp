#include "core/cancellation_token.h"

#include <map>
#include <mutex>
#include <vector>

namespace quorvel {

struct CancellationState {
  std::mutex lock;
  bool cancelled = false;
  std::uint64_t nextID = 1;
  std::map<std::uint64_t, std::function<void()>> handlers;
};

CancellationRegistration::CancellationRegistration(std::shared_ptr<CancellationState> state, std::uint64_t id)
    : state_(std::move(state)), id_(id) {}

CancellationRegistration::~CancellationRegistration() { reset(); }

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    reset();
    state_ = std::move(other.state_);
    id_ = other.id_;
  }
  return *this;
}

void CancellationRegistration::reset() {
  if (!state_) return;
  std::function<void()> removed;
  {
    std::lock_guard guard(state_->lock);
    auto found = state_->handlers.find(id_);
    if (found != state_->handlers.end()) {
      removed = std::move(found->second);
      state_->handlers.erase(found);
    }
  }
  state_.reset();
  // `removed` is destroyed here, outside the lock, in case its captures do work when released.
}

CancellationToken::CancellationToken() : state_(std::make_shared<CancellationState>()) {}

void CancellationToken::cancel() const {
  std::vector<std::function<void()>> toRun;
  {
    std::lock_guard guard(state_->lock);
    if (state_->cancelled) return;
    state_->cancelled = true;
    for (auto& [id, handler] : state_->handlers) toRun.push_back(std::move(handler));
    state_->handlers.clear();
  }
  for (auto& handler : toRun) handler();
}

bool CancellationToken::isCancelled() const {
  std::lock_guard guard(state_->lock);
  return state_->cancelled;
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> handler) const {
  {
    std::lock_guard guard(state_->lock);
    if (!state_->cancelled) {
      std::uint64_t id = state_->nextID++;
      state_->handlers.emplace(id, std::move(handler));
      return CancellationRegistration(state_, id);
    }
  }
  handler();
  return {};
}

}  // namespace quorvel
