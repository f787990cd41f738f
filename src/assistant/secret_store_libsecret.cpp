#include "assistant/secret_store_libsecret.h"

#include <libsecret/secret.h>

#include <string>

#include "core/build_config.h"
#include "core/log.h"

namespace quorvel {
namespace {

const SecretSchema* keySchema() {
  static const std::string name = std::string(build::appIdentifier) + ".Password";
  static const SecretSchema schema = [] {
    SecretSchema made{};
    made.name = name.c_str();
    made.flags = SECRET_SCHEMA_NONE;
    made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return made;
  }();
  return &schema;
}

// The error text names the operation only; it never carries the secret.
void logFailure(const char* operation, GError* error) {
  logLine(std::string("Secret Service ") + operation + " failed: " + (error ? error->message : "unknown error"));
  g_clear_error(&error);
}

}  // namespace

SecretStore::Lookup LibsecretSecretStore::find(std::string_view service, std::string_view account) {
  const std::string serviceText(service), accountText(account);
  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(keySchema(), nullptr, &error, "service", serviceText.c_str(),
                                                          "account", accountText.c_str(), nullptr);
  if (error) {
    logFailure("look-up", error);
    return {Status::failed, {}};
  }
  if (!value) return {Status::notFound, {}};
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  Lookup found{Status::ok, std::string(bytes, length)};
  secret_value_unref(value);
  return found;
}

SecretStore::Status LibsecretSecretStore::save(std::string_view service, std::string_view account,
                                               std::string_view secret) {
  const std::string serviceText(service), accountText(account);
  const std::string label = std::string(build::appName) + " key for " + accountText;
  SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
  GError* error = nullptr;
  // Items with the same attributes in the collection are replaced, so this updates or adds.
  gboolean stored = secret_password_store_binary_sync(keySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value,
                                                      nullptr, &error, "service", serviceText.c_str(), "account",
                                                      accountText.c_str(), nullptr);
  secret_value_unref(value);
  if (!stored || error) {
    logFailure("store", error);
    return Status::failed;
  }
  return Status::ok;
}

SecretStore::Status LibsecretSecretStore::remove(std::string_view service, std::string_view account) {
  const std::string serviceText(service), accountText(account);
  GError* error = nullptr;
  gboolean removed = secret_password_clear_sync(keySchema(), nullptr, &error, "service", serviceText.c_str(),
                                                "account", accountText.c_str(), nullptr);
  if (error) {
    logFailure("removal", error);
    return Status::failed;
  }
  return removed ? Status::ok : Status::notFound;
}

}  // namespace quorvel
