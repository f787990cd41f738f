#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assistant/ai_service.h"
#include "assistant/secret_store_libsecret.h"
#include "assistant/ai_settings_file.h"
#include "core/files.h"
#include "support/log_capture.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

std::string contentOf(const std::string& path) { return files::read(path).bytes; }

void write(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << content;
}

class AISettingsFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  ManualScheduler scheduler;
  std::string file = folder / "HalvaneNative/ai-settings.json";
};

TEST_F(AISettingsFileTest, AMissingFileIsNotDamageAndTheFirstSaveCreatesFolderAndFile) {
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), file);
  EXPECT_FALSE(service.damaged());
  EXPECT_EQ(service.settings(), (AISettings{"", ""}));

  AISettings saved{"https://api.example.com/v1", " gpt-4o "};
  service.save(saved, std::nullopt);
  EXPECT_EQ(service.settings(), saved);
  EXPECT_EQ(contentOf(file), R"({"endpoint":"https://api.example.com/v1","model":" gpt-4o "})");

  AIService reloaded(scheduler, std::make_shared<LibsecretSecretStore>(), file);
  EXPECT_FALSE(reloaded.damaged());
  EXPECT_EQ(reloaded.settings(), saved);
}

TEST_F(AISettingsFileTest, ReadsEscapedSlashesAndIgnoresUnknownMembers) {
  write(file, R"({"model":"m","endpoint":"https:\/\/api.example.com\/v1","extra":[1,2]})");
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), file);
  EXPECT_FALSE(service.damaged());
  EXPECT_EQ(service.settings(), (AISettings{"https://api.example.com/v1", "m"}));
}

TEST_F(AISettingsFileTest, AFileThatCannotBeReadIsLoggedAndNeverOverwritten) {
  const std::string valid = R"({"endpoint":"https://api.example.com/v1","model":"m"})";
  const std::string nestedTooDeep = R"({"endpoint":"https://api.example.com/v1","model":"m","extra":)" +
                                    std::string(100, '[') + std::string(100, ']') + "}";
  for (const std::string& content :
       {std::string(R"({"endpoint":"x"})"), std::string(R"({"endpoint":"x","model":7})"), std::string("[]"),
        std::string("{"), std::string("\xFF"), nestedTooDeep,
        valid + std::string(files::maximumStoreBytes - valid.size() + 1, ' ')}) {
    SCOPED_TRACE(content.substr(0, 100));
    write(file, content);
    testing::LogCapture log;
    AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), file);
    EXPECT_TRUE(service.damaged());
    EXPECT_TRUE(log.logged({"AI settings", file, "left as it is"}));
    EXPECT_EQ(service.settings(), (AISettings{"", ""}));
    try {
      service.save({"https://api.example.com/v1", "m"}, std::nullopt);
      ADD_FAILURE() << "saved over a damaged file";
    } catch (const AIFailure& failure) {
      EXPECT_EQ(failure, AIFailure::storage());
      EXPECT_EQ(std::string(failure.what()), "Could not safely save or read service settings.");
    }
    EXPECT_EQ(contentOf(file), content);
  }
}

TEST_F(AISettingsFileTest, AFolderInPlaceOfTheFileIsDamage) {
  std::filesystem::create_directories(file);
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), file);
  EXPECT_TRUE(service.damaged());
}

TEST_F(AISettingsFileTest, RefusedSettingsAndKeysLeaveEverythingAsItWas) {
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), file);
  AISettings saved{"https://api.example.com/v1", "m"};
  service.save(saved, std::nullopt);

  const std::optional<std::string> refusedKeys[] = {std::string(8'193, 'k'), std::string("sk-a\nb"),
                                                    std::string("sk-a\rb"), std::string("\n")};
  for (const auto& key : refusedKeys) {
    EXPECT_THROW(service.save({"https://other.example.com/v1", "m"}, key), AIFailure);
  }
  EXPECT_THROW(service.save({"http://other.example.com/v1", "m"}, std::nullopt), AIFailure);
  EXPECT_THROW(service.save({"https://other.example.com/v1", " "}, std::nullopt), AIFailure);
  EXPECT_EQ(service.settings(), saved);
  EXPECT_EQ(contentOf(file), R"({"endpoint":"https://api.example.com/v1","model":"m"})");
}

TEST_F(AISettingsFileTest, AWriteFailureIsTheFileSystemsAndKeepsTheSettingsInForce) {
  write(folder / "blocker", "a file where a folder should be");
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), folder / "blocker/ai-settings.json");
  try {
    service.save({"https://api.example.com/v1", "m"}, std::string());
    ADD_FAILURE() << "saved into a file";
  } catch (const SettingsFileError& error) {
    EXPECT_NE(std::string(error.what()), "");
  }
  EXPECT_EQ(service.settings(), (AISettings{"", ""}));
}

TEST_F(AISettingsFileTest, AReloadTakesAnEditMadeOutsideAndTellsOnlyOfAChange) {
  write(file, R"({"endpoint":"https://one.example/v1","model":"m1"})");
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), file);
  int told = 0;
  service.settingsChanged = [&] { ++told; };

  for (const char* unreadable : {"{\"endpoint\":\"https://two", "[]"}) {
    write(file, unreadable);
    service.reload();
  }
  EXPECT_EQ(service.settings(), (AISettings{"https://one.example/v1", "m1"}));
  EXPECT_EQ(told, 0);

  write(file, R"({"endpoint":"https://two.example/v1","model":"m2"})");
  service.reload();
  service.reload();
  EXPECT_EQ(service.settings(), (AISettings{"https://two.example/v1", "m2"}));
  EXPECT_EQ(told, 1);

  service.save(AISettings{"https://two.example/v1", "m3"}, std::nullopt);
  EXPECT_EQ(told, 2);
}

TEST(AISettingsFileLocationTest, IsInTheAuditRootWhenSetElseInTheUserDataFolder) {
  ScopedEnv data("XDG_DATA_HOME", "/home/someone/.data");
  {
    ScopedEnv audit("HALVANE_AUDIT_ROOT", nullptr);
    EXPECT_EQ(aiSettingsFileForEnvironment(), "/home/someone/.data/HalvaneNative/ai-settings.json");
  }
  ScopedEnv audit("HALVANE_AUDIT_ROOT", "/x/y/run1");
  EXPECT_EQ(aiSettingsFileForEnvironment(), "/x/y/run1/ai-settings.json");
  EXPECT_EQ(defaultAISettingsFile(), "/home/someone/.data/HalvaneNative/ai-settings.json");
}

}  // namespace
}  // namespace quorvel
