#pragma once

#include <exception>
#include <string>

namespace quorvel {

// The failures of the AI service that the user sees, each with one fixed sentence.
// Thrown by the synchronous operations and carried by a chat turn's outcome.
class AIFailure : public std::exception {
 public:
  enum class Kind { status, configuration, storage, missingKey, network, response, tooLong, conversationLimit, image };

  static AIFailure status(int code) { return AIFailure(Kind::status, code); }
  static AIFailure configuration() { return AIFailure(Kind::configuration); }
  static AIFailure storage() { return AIFailure(Kind::storage); }
  static AIFailure missingKey() { return AIFailure(Kind::missingKey); }
  static AIFailure network() { return AIFailure(Kind::network); }
  static AIFailure response() { return AIFailure(Kind::response); }
  static AIFailure tooLong() { return AIFailure(Kind::tooLong); }
  static AIFailure conversationLimit() { return AIFailure(Kind::conversationLimit); }
  static AIFailure image() { return AIFailure(Kind::image); }

  Kind kind() const { return kind_; }
  // The HTTP status of a `status` failure; 0 for every other kind.
  int statusCode() const { return statusCode_; }
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  bool operator==(const AIFailure& other) const {
    return kind_ == other.kind_ && statusCode_ == other.statusCode_;
  }

 private:
  explicit AIFailure(Kind kind, int statusCode = 0);

  Kind kind_;
  int statusCode_;
  std::string message_;
};

}  // namespace quorvel
