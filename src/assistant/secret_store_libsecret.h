#pragma once

#include "assistant/secret_store.h"

namespace quorvel {

// Items of the desktop's Secret Service (gnome-keyring, KWallet, ...) in its default collection,
// with the attributes "service" and "account".
class LibsecretSecretStore final : public SecretStore {
 public:
  Lookup find(std::string_view service, std::string_view account) override;
  Status save(std::string_view service, std::string_view account, std::string_view secret) override;
  Status remove(std::string_view service, std::string_view account) override;
};

}  // namespace quorvel
