#include "bridge/page_reply.h"

namespace quorvel {

struct PageReply::State {
  Sink sink;
  bool answered = false;

  ~State() {
    if (!answered && sink) {
      sink(PageAnswer{nlohmann::json{{"ok", false}, {"error", "Window closed."}}, std::nullopt});
    }
  }
};

PageReply::PageReply(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void PageReply::ok(nlohmann::json fields) const {
  nlohmann::json result{{"ok", true}};
  result.update(fields);
  deliver(PageAnswer{std::move(result), std::nullopt});
}

void PageReply::fail(const std::string& message) const {
  deliver(PageAnswer{nlohmann::json{{"ok", false}, {"error", message}}, std::nullopt});
}

void PageReply::answer(nlohmann::json result) const { deliver(PageAnswer{std::move(result), std::nullopt}); }

void PageReply::error(const std::string& text) const { deliver(PageAnswer{std::nullopt, text}); }

void PageReply::refuse() const { error("unauthorized"); }

bool PageReply::answered() const { return state_->answered; }

void PageReply::deliver(PageAnswer answer) const {
  if (state_->answered) return;
  state_->answered = true;
  if (state_->sink) state_->sink(std::move(answer));
}

}  // namespace quorvel
