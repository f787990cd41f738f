#include "keyboard/profile_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::FileSizeLimit;
using testing::ScopedEnv;
using testing::TempFolder;

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

KeyboardProfiles editorDocument() {
  KeyboardProfiles profiles;
  profiles.enabled = true;
  profiles.defaultLayer = 1;
  profiles.applications = {{"mac:bundle:org.example.Editor", "Editor", 2},
                           {"mac:path:/opt/Tool", "Tool", std::nullopt}};
  return profiles;
}

TEST(ProfileStore, MissingFileGivesDefaults) {
  TempFolder folder;
  ProfileStore store(folder / "keyboard-profiles.json");
  EXPECT_FALSE(store.loadError());
  EXPECT_EQ(store.revision(), 0);
  EXPECT_EQ(store.profiles(), KeyboardProfiles{});
  EXPECT_EQ(store.dictionary(), nlohmann::json::parse(
                                    R"({"version":1,"enabled":false,"defaultLayer":0,"applications":[]})"));
  EXPECT_FALSE(std::filesystem::exists(folder / "keyboard-profiles.json"));
}

TEST(ProfileStore, RevisionsGuardEverySave) {
  TempFolder folder;
  const std::string file = folder / "nested/deeper/keyboard-profiles.json";
  ProfileStore store(file);

  ASSERT_FALSE(store.save(editorDocument(), 0));
  EXPECT_EQ(store.revision(), 1);
  EXPECT_EQ(store.profiles(), editorDocument());
  const std::string saved = contents(file);
  EXPECT_EQ(saved.find('\n'), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(saved), editorDocument().toJSON());
  EXPECT_EQ(store.dictionary(), editorDocument().toJSON());
  EXPECT_FALSE(nlohmann::json::parse(saved)["applications"][1].contains("layer"));

  KeyboardProfiles other;
  other.defaultLayer = 7;
  KeyboardProfiles broken = other;
  broken.defaultLayer = 255;
  struct Case {
    const char* name;
    KeyboardProfiles profiles;
    std::int64_t revision;
    ProfileStore::Failure failure;
  } refused[] = {
      {"second save from the same start", other, 0, ProfileStore::Failure::stale},
      {"future revision", other, 2, ProfileStore::Failure::stale},
      {"stale and invalid", broken, 0, ProfileStore::Failure::stale},
      {"invalid document", broken, 1, ProfileStore::Failure::invalid},
  };
  for (const auto& c : refused) {
    auto error = store.save(c.profiles, c.revision);
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->failure, c.failure) << c.name;
    EXPECT_EQ(error->text, failureText(c.failure)) << c.name;
    EXPECT_EQ(store.revision(), 1) << c.name;
    EXPECT_EQ(store.profiles(), editorDocument()) << c.name;
    EXPECT_EQ(contents(file), saved) << c.name;
  }

  ASSERT_FALSE(store.save(other, 1));
  EXPECT_EQ(store.revision(), 2);

  ProfileStore restarted(file);
  EXPECT_EQ(restarted.revision(), 0);
  EXPECT_FALSE(restarted.loadError());
  EXPECT_EQ(restarted.profiles(), other);
}

TEST(ProfileStore, DamagedFileIsLoggedKeptAndNeverSavedOver) {
  const std::string good = R"({"version":1,"enabled":true,"defaultLayer":0,"applications":[]})";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"version 2", R"({"version":2,"enabled":true,"defaultLayer":0,"applications":[]})"},
      {"not JSON", "{\"version\":1,"},
      {"empty", ""},
      {"nested too deep", R"({"version":1,"enabled":true,"defaultLayer":0,"applications":[],"x":)" +
                              std::string(100, '[') + std::string(100, ']') + "}"},
      {"wrong shape", R"({"version":1,"enabled":"yes","defaultLayer":0,"applications":[]})"},
      {"larger than the limit", good + std::string(files::maximumStoreBytes, ' ')},
      {"breaking a rule",
       R"({"version":1,"enabled":true,"defaultLayer":0,"applications":[{"id":"mac:bundle:a","name":"A"},{"id":"mac:bundle:a","name":"B"}]})"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string file = folder / "keyboard-profiles.json";
    writeFile(file, c.bytes);
    testing::LogCapture log;
    ProfileStore store(file);
    EXPECT_TRUE(store.loadError()) << c.name;
    EXPECT_TRUE(log.logged({"keyboard profiles", file, "left as it is"})) << c.name;
    EXPECT_EQ(store.profiles(), KeyboardProfiles{}) << c.name;
    auto error = store.save(KeyboardProfiles{}, 0);
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->failure, ProfileStore::Failure::damaged) << c.name;
    EXPECT_EQ(store.revision(), 0) << c.name;
    EXPECT_EQ(contents(file), c.bytes) << c.name;
  }

  TempFolder folder;
  std::filesystem::create_directory(folder / "keyboard-profiles.json");
  ProfileStore unreadable(folder / "keyboard-profiles.json");
  EXPECT_TRUE(unreadable.loadError());
  ASSERT_TRUE(unreadable.save(KeyboardProfiles{}, 0));

  writeFile(folder / "good.json", good);
  ProfileStore healthy(folder / "good.json");
  EXPECT_FALSE(healthy.loadError());
  EXPECT_TRUE(healthy.profiles().enabled);
}

TEST(ProfileStore, FailedWriteLeavesFileAndState) {
  TempFolder folder;
  const std::string file = folder / "keyboard-profiles.json";
  ProfileStore store(file);
  ASSERT_FALSE(store.save(KeyboardProfiles{}, 0));
  const std::string before = contents(file);

  {
    FileSizeLimit limit(before.size() + 10);
    auto error = store.save(editorDocument(), 1);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->failure);
    EXPECT_FALSE(error->text.empty());
  }
  EXPECT_EQ(store.revision(), 1);
  EXPECT_EQ(store.profiles(), KeyboardProfiles{});
  EXPECT_EQ(contents(file), before);
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) entries += entry.exists();
  EXPECT_EQ(entries, 1u) << "the temporary file was left behind";

  ASSERT_FALSE(store.save(editorDocument(), 1));
  EXPECT_EQ(store.revision(), 2);
}

TEST(ProfileStore, FolderThatCannotBeCreatedIsAnError) {
  TempFolder folder;
  writeFile(folder / "blocker", "a file where a folder should be");
  ProfileStore store(folder / "blocker/keyboard-profiles.json");
  auto error = store.save(editorDocument(), 0);
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->failure);
  EXPECT_EQ(store.revision(), 0);
  EXPECT_EQ(store.profiles(), KeyboardProfiles{});
}

TEST(ProfileStore, FileLocationFollowsTheAuditRoot) {
  TempFolder folder;
  ScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
  {
    ScopedEnv audit("HALVANE_AUDIT_ROOT", (folder / "run7").c_str());
    EXPECT_EQ(ProfileStore::defaultFile(), folder / "run7/keyboard-profiles.json");
  }
  {
    ScopedEnv audit("HALVANE_AUDIT_ROOT", nullptr);
    EXPECT_EQ(ProfileStore::defaultFile(), folder / "data/HalvaneNative/keyboard-profiles.json");
  }
  {
    ScopedEnv audit("HALVANE_AUDIT_ROOT", "");
    EXPECT_EQ(ProfileStore::defaultFile(), folder / "data/HalvaneNative/keyboard-profiles.json");
  }
}

}  // namespace
}  // namespace quorvel
