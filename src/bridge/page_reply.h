#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvel {

// What a page request receives: a result object, or no result and an error text (which the page sees
// as a rejected promise).
struct PageAnswer {
  std::optional<nlohmann::json> result;
  std::optional<std::string> error;

  bool operator==(const PageAnswer&) const = default;
};

// Answers one page request exactly once. Copies share the request: the first answer is delivered,
// later ones are ignored. A request whose last copy goes away unanswered is answered "Window closed."
// so the page never waits for ever.
class PageReply {
 public:
  using Sink = std::function<void(PageAnswer)>;

  explicit PageReply(Sink sink);

  // {"ok": true} merged with fields (an object).
  void ok(nlohmann::json fields = nlohmann::json::object()) const;
  // {"ok": false, "error": message}.
  void fail(const std::string& message) const;
  // The result exactly as given (any JSON value, null included).
  void answer(nlohmann::json result) const;
  // No result, the error text: the page's promise is rejected with it.
  void error(const std::string& text) const;
  // No result, error "unauthorized": the message was not admitted.
  void refuse() const;

  bool answered() const;

 private:
  struct State;
  void deliver(PageAnswer answer) const;

  std::shared_ptr<State> state_;
};

}  // namespace quorvel
