#include "assistant/secret_store_libsecret.h"

#include <libsecret/secret.h>

#include <string>

#include "core/build_config.h"
#include "core/glib_ptr.h"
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

// Logs the operation and the service's error text; never the secret.
void logFailure(const char* operation, const GError* error) {
  logLine(std::string("Secret Service ") + operation + " failed: " + (error ? error->message : "items are locked"));
}

// The connection to the Secret Service and the attributes of one (service, account) item.
class ItemAddress {
 public:
  ItemAddress(std::string_view service, std::string_view account) : service_(service), account_(account) {
    attributes_.reset(secret_attributes_build(keySchema(), "service", service_.c_str(), "account", account_.c_str(),
                                                nullptr));
  }
  ItemAddress(const ItemAddress&) = delete;
  ItemAddress& operator=(const ItemAddress&) = delete;

  // A connection of its own rather than libsecret's shared one: calls come from the main loop and
  // from chat turns' threads.
  SecretService* connect(GError** error) {
    connection_.reset(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, error));
    if (!connection_) {
      g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
      busMissing_ = !bus;
    }
    return connection_.get();
  }
  bool busMissing() const { return busMissing_; }
  GHashTable* attributes() const { return attributes_.get(); }

  // The matching items, locked ones included; asks the service to unlock them where it can.
  GList* search(SecretSearchFlags extra, GError** error) {
    if (!connect(error)) return nullptr;
    auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | extra);
    return secret_service_search_sync(connection_.get(), keySchema(), attributes_.get(), flags, nullptr, error);
  }

 private:
  std::string service_;
  std::string account_;
  GlibPtr<GHashTable, g_hash_table_unref> attributes_;
  GObjectPtr<SecretService> connection_;
  bool busMissing_ = false;
};

// No session bus, or nothing on it that provides secrets: no key can have been saved, which is how a
// local service without a key is used on a desktop without a keyring.
bool serviceAbsent(const ItemAddress& address, const GError* error) {
  return address.busMissing() || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

}  // namespace

// A locked collection hides its items from ordinary look-ups; here a locked match is a failure, not
// "not found", so that a request never silently goes out without its key.
SecretStore::Lookup LibsecretSecretStore::find(std::string_view service, std::string_view account) {
  ItemAddress address(service, account);
  g_autoptr(GError) error = nullptr;
  g_autolist(SecretItem) items = address.search(SECRET_SEARCH_LOAD_SECRETS, &error);
  if (error) {
    const bool absent = serviceAbsent(address, error);
    logFailure("look-up", error);
    return {absent ? Status::notFound : Status::failed, {}};
  }
  Lookup result{items ? Status::failed : Status::notFound, {}};
  for (GList* each = items; each; each = each->next) {
    auto* item = static_cast<SecretItem*>(each->data);
    g_autoptr(SecretValue) value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
    if (!value) continue;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    result = {Status::ok, std::string(bytes, length)};
    break;
  }
  if (result.status == Status::failed) logFailure("look-up", nullptr);
  return result;
}

SecretStore::Status LibsecretSecretStore::save(std::string_view service, std::string_view account,
                                               std::string_view secret) {
  ItemAddress address(service, account);
  g_autoptr(GError) error = nullptr;
  SecretService* connection = address.connect(&error);
  bool stored = false;
  if (connection) {
    const std::string label = std::string(build::appName) + " key for " + std::string(account);
    g_autoptr(SecretValue) value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    // An item with the same attributes in the collection is replaced: an update, else an addition.
    stored = secret_service_store_sync(connection, keySchema(), address.attributes(), SECRET_COLLECTION_DEFAULT,
                                       label.c_str(), value, nullptr, &error);
  }
  if (!stored || error) {
    logFailure("store", error);
    return Status::failed;
  }
  return Status::ok;
}

SecretStore::Status LibsecretSecretStore::remove(std::string_view service, std::string_view account) {
  ItemAddress address(service, account);
  g_autoptr(GError) error = nullptr;
  g_autolist(SecretItem) items = address.search(SECRET_SEARCH_NONE, &error);
  Status status = items ? Status::ok : Status::notFound;
  for (GList* each = items; each && !error; each = each->next) {
    auto* item = static_cast<SecretItem*>(each->data);
    if (secret_item_get_locked(item) || !secret_item_delete_sync(item, nullptr, &error)) status = Status::failed;
  }
  if (error || status == Status::failed) {
    const bool absent = serviceAbsent(address, error);
    logFailure("removal", error);
    return absent ? Status::notFound : Status::failed;
  }
  return status;
}

}  // namespace quorvel
