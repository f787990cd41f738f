#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <filesystem>
#include <functional>

#include "assistant/ai_service.h"
#include "assistant/secret_store_libsecret.h"
#include "assistant_printers.h"
#include "core/files.h"
#include "support/manual_scheduler.h"
#include "core/uuid.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

// The failure an operation raises, if any.
std::optional<AIFailure> failureOf(const std::function<void()>& operation) {
  try {
    operation();
    return std::nullopt;
  } catch (const AIFailure& failure) {
    return failure;
  }
}

// The AI service over the session's real Secret Service (run_in_keyring.sh starts one).
class KeyStoreTest : public ::testing::Test {
 protected:
  std::optional<std::string> keyFor(const std::string& endpoint) const { return service.key({endpoint, "m"}); }
  std::string settingsFile() const { return files::read(service.file()).bytes; }

  // Fresh accounts for each test, so that items saved by other tests never meet these.
  const std::string endpointA = "https://a.example.com/" + randomUUID();
  const std::string endpointB = "https://b.example.com/" + randomUUID();
  testing::TempFolder folder;
  ManualScheduler scheduler;
  AIService service{scheduler, std::make_shared<LibsecretSecretStore>(), folder / "HalvaneNative/ai-settings.json"};
};

TEST_F(KeyStoreTest, SavesUpdatesAndKeepsTheKeyPerEndpointOutsideTheFile) {
  EXPECT_EQ(keyFor(endpointA), std::nullopt);

  service.save({endpointA, "m"}, std::string("sk-first"));
  EXPECT_EQ(keyFor(endpointA), "sk-first");
  service.save({endpointA, "m"}, std::string("sk-second"));
  EXPECT_EQ(keyFor(endpointA), "sk-second");
  // An empty or absent key leaves the stored key alone.
  service.save({endpointA, "other-model"}, std::string());
  service.save({endpointA, "m"}, std::nullopt);
  EXPECT_EQ(keyFor(endpointA), "sk-second");

  // The account is the endpoint exactly as stored.
  EXPECT_EQ(keyFor(endpointA + "/"), std::nullopt);
  service.save({endpointB, "m"}, std::nullopt);
  EXPECT_EQ(keyFor(endpointB), std::nullopt);
  service.save({endpointB, "m"}, std::string("sk-b"));
  EXPECT_EQ(keyFor(endpointB), "sk-b");
  EXPECT_EQ(keyFor(endpointA), "sk-second");

  // The item lives in the Secret Service: a separate store finds it under the service's name.
  LibsecretSecretStore separate;
  auto found = separate.find(service.secretService(), endpointB);
  EXPECT_EQ(found.status, SecretStore::Status::ok);
  EXPECT_EQ(found.secret, "sk-b");
  EXPECT_EQ(service.secretService(), "app.quorvel.Quorvel.native.ai");

  EXPECT_EQ(settingsFile(), R"({"endpoint":")" + endpointB + R"(","model":"m"})");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string content = files::read(entry.path()).bytes;
    EXPECT_EQ(content.find("sk-"), std::string::npos) << entry.path();
  }
}

TEST_F(KeyStoreTest, RemovesOnlyTheKeyOfTheSettingsInForceAndSucceedsWhenThereIsNone) {
  service.save({endpointA, "m"}, std::string("sk-a"));
  service.save({endpointB, "m"}, std::string("sk-b"));
  const std::string fileBefore = settingsFile();

  service.removeKey();
  EXPECT_EQ(keyFor(endpointB), std::nullopt);
  EXPECT_EQ(keyFor(endpointA), "sk-a");
  EXPECT_NO_THROW(service.removeKey());
  EXPECT_EQ(service.settings(), (AISettings{endpointB, "m"}));
  EXPECT_EQ(settingsFile(), fileBefore);
}

TEST_F(KeyStoreTest, KeysUpTo8192CharactersWithoutLineBreaksAreStoredExactly) {
  const std::string longest(8'192, 'k');
  service.save({endpointA, "m"}, longest);
  EXPECT_EQ(keyFor(endpointA), longest);

  const std::string unicode = "ключ-🔑-\xCC\x81";
  service.save({endpointA, "m"}, unicode);
  EXPECT_EQ(keyFor(endpointA), unicode);

  for (const std::string& refused : {std::string(8'193, 'k'), std::string("sk-\nnext"), std::string("sk-\r")}) {
    try {
      service.save({endpointB, "m"}, refused);
      ADD_FAILURE() << "accepted a key of " << refused.size() << " bytes";
    } catch (const AIFailure& failure) {
      EXPECT_EQ(failure, AIFailure::configuration());
    }
  }
  EXPECT_EQ(keyFor(endpointB), std::nullopt);
  EXPECT_EQ(service.settings().endpoint, endpointA);
}

TEST_F(KeyStoreTest, StoredBytesThatAreNotUTF8AreAMissingKey) {
  LibsecretSecretStore store;
  ASSERT_EQ(store.save(service.secretService(), endpointA, "sk-\xFF\xFE"), SecretStore::Status::ok);
  try {
    keyFor(endpointA);
    ADD_FAILURE() << "read a key that is not UTF-8";
  } catch (const AIFailure& failure) {
    EXPECT_EQ(failure, AIFailure::missingKey());
  }
}

// Runs on a session bus without a Secret Service (see CMakeLists.txt).
TEST_F(KeyStoreTest, WithoutASecretServiceNoKeyIsSavedAndNoneCanBe) {
  EXPECT_EQ(keyFor("http://localhost:11434/v1"), std::nullopt);
  EXPECT_EQ(failureOf([&] { service.removeKey(); }), std::nullopt);
  EXPECT_EQ(failureOf([&] { service.save({endpointA, "m"}, std::string("sk-a")); }), AIFailure::storage());
  EXPECT_EQ(failureOf([&] { service.save({endpointA, "m"}, std::nullopt); }), std::nullopt);
  EXPECT_EQ(service.settings(), (AISettings{endpointA, "m"}));
}

// Runs in a keyring of its own (see CMakeLists.txt): it locks the default collection for good.
TEST_F(KeyStoreTest, ALockedKeyringIsAStorageOrMissingKeyFailureNeverAnAbsentKey) {
  service.save({endpointA, "m"}, std::string("sk-a"));

  GError* error = nullptr;
  SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_TRUE(secrets) << error->message;
  SecretCollection* collection =
      secret_collection_for_alias_sync(secrets, "default", SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_TRUE(collection) << error->message;
  GList* objects = g_list_append(nullptr, collection);
  ASSERT_EQ(secret_service_lock_sync(secrets, objects, nullptr, nullptr, &error), 1);
  g_list_free(objects);
  g_object_unref(collection);
  g_object_unref(secrets);

  EXPECT_EQ(failureOf([&] { keyFor(endpointA); }), AIFailure::missingKey());
  EXPECT_EQ(failureOf([&] { service.save({endpointA, "m"}, std::string("sk-new")); }), AIFailure::storage());
  EXPECT_EQ(failureOf([&] { service.removeKey(); }), AIFailure::storage());
  EXPECT_EQ(service.settings(), (AISettings{endpointA, "m"}));
}

}  // namespace
}  // namespace quorvel
