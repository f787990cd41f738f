#include "assistant/ai_failure.h"

namespace quorvel {
namespace {

std::string messageFor(AIFailure::Kind kind, int statusCode) {
  switch (kind) {
    case AIFailure::Kind::status:
      return "The service returned an error (" + std::to_string(statusCode) +
             "). Check your API key, model and quota.";
    case AIFailure::Kind::configuration:
      return "Enter a valid endpoint and model in Settings. Use HTTPS, or HTTP for a local service.";
    case AIFailure::Kind::storage:
      return "Could not safely save or read service settings.";
    case AIFailure::Kind::missingKey:
      return "Could not read the API key. Save it again in Settings.";
    case AIFailure::Kind::network:
      return "Could not reach the service. Check the endpoint and your connection.";
    case AIFailure::Kind::response:
      return "The service did not return complete text. Try again.";
    case AIFailure::Kind::tooLong:
      return "Text is too long. Use 20,000 characters or fewer.";
    case AIFailure::Kind::conversationLimit:
      return "This conversation is full. Start a new chat to continue (20 turns or 100,000 characters).";
    case AIFailure::Kind::image:
      return "Use one valid PNG screenshot up to 8 MB and 16 million pixels. Start a new chat to change images.";
  }
  return {};
}

}  // namespace

AIFailure::AIFailure(Kind kind, int statusCode)
    : kind_(kind), statusCode_(kind == Kind::status ? statusCode : 0), message_(messageFor(kind, statusCode)) {}

}  // namespace quorvel
