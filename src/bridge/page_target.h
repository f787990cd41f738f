#pragma once

#include <string>

namespace quorvel {

// A web view as its page bridge sees it.
class PageTarget {
 public:
  virtual ~PageTarget() = default;

  // The identity that PageMessage::view carries for messages from this view.
  virtual const void* view() const = 0;
  // Runs script in the page without waiting for it; script errors are ignored.
  virtual void runScript(const std::string& script) = 0;
};

}  // namespace quorvel
