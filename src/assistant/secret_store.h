#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// A store of secrets addressed by (service, account). Calls block and may come from any thread.
// Implementations never write a secret to a file of their own or to the log.
class SecretStore {
 public:
  enum class Status { ok, notFound, failed };

  struct Lookup {
    Status status = Status::notFound;
    std::string secret;  // the stored bytes when status is ok
  };

  virtual ~SecretStore() = default;

  virtual Lookup find(std::string_view service, std::string_view account) = 0;
  // Replaces the secret of an existing item, or adds the item when there is none: ok or failed.
  virtual Status save(std::string_view service, std::string_view account, std::string_view secret) = 0;
  // ok when an item was deleted, notFound when there was none.
  virtual Status remove(std::string_view service, std::string_view account) = 0;
};

}  // namespace quorvel
