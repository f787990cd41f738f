#pragma once

#include <string>

namespace quorvel {

// Where the chat service lives and which model it runs.
struct AISettings {
  std::string endpoint;  // base address as the user typed it
  std::string model;

  // The request address: the endpoint with "chat/completions" appended as a path component.
  // Throws AIFailure::configuration when the endpoint or the model is not acceptable.
  std::string validatedURL() const;

  bool operator==(const AISettings&) const = default;
};

}  // namespace quorvel
