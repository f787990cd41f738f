#include <gtest/gtest.h>

#include "core/preference_handles.h"
#include "core/build_config.h"
#include "core/preference_keys.h"
#include "support/temp_folder.h"

namespace quorvel {

class PreferenceHandlesTest : public ::testing::Test {
 protected:
  testing::TempFolder config;
  testing::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
  testing::ScopedEnv home{"HOME", "/home/ada"};
};

TEST_F(PreferenceHandlesTest, DefaultsWithNothingStored) {
  testing::ScopedEnv audit{"HALVANE_AUDIT_ROOT", nullptr};
  auto store = chooseStore(PreferenceHandle::workspace);
  EXPECT_EQ(store->name(), build::appIdentifier);
  EXPECT_EQ(preferences::appearance(*store), "system");
  EXPECT_EQ(preferences::searchFolders(*store), (std::vector<std::string>{"/home/ada"}));
  EXPECT_EQ(preferences::webSearchEngine(*store), "Google");
  EXPECT_FALSE(preferences::showWebSearch(*store));
  EXPECT_FALSE(preferences::launcherWebEngine(*store));
  EXPECT_EQ(preferences::snippets(*store), nlohmann::json::array());
  EXPECT_EQ(preferences::speechLanguage(*store), "en-US");
  EXPECT_FALSE(preferences::setupCompleted(*store));
}

TEST_F(PreferenceHandlesTest, WrongTypesReadAsDefaults) {
  auto store = PreferenceStore::suite("wrong.types");
  store->set(preference_keys::showWebSearch, "true");
  store->set(preference_keys::searchFolders, nlohmann::json::array({"/a", 3}));
  store->set(preference_keys::snippets, nlohmann::json::object());
  store->set(preference_keys::webSearchEngine, 7);
  EXPECT_FALSE(preferences::showWebSearch(*store));
  EXPECT_EQ(preferences::searchFolders(*store), (std::vector<std::string>{"/home/ada"}));
  EXPECT_EQ(preferences::snippets(*store), nlohmann::json::array());
  EXPECT_EQ(preferences::webSearchEngine(*store), "Google");

  store->set(preference_keys::showWebSearch, true);
  store->set(preference_keys::webSearchEngine, "DuckDuckGo");
  EXPECT_EQ(preferences::launcherWebEngine(*store), "DuckDuckGo");
  // Snippets come back as stored, unchecked.
  store->set(preference_keys::snippets, nlohmann::json::array({1, "x"}));
  EXPECT_EQ(preferences::snippets(*store), nlohmann::json::array({1, "x"}));
}

TEST_F(PreferenceHandlesTest, TypedWritesReadBackFromTheFileAfterRestart) {
  const std::string file = config / "typed.json";
  {
    PreferenceStore store("typed", file);
    preferences::setAppearance(store, "dark");
    preferences::setPalette(store, "ocean");
    preferences::setSearchFolders(store, {"/srv/a", "/srv/b"});
    preferences::setWebSearchEngine(store, "DuckDuckGo");
    preferences::setShowWebSearch(store, true);
    preferences::setSnippets(store, nlohmann::json::array({{{"id", "1"}}}));
    preferences::setSpeechLanguage(store, "zh-CN");
    preferences::setSetupCompleted(store, true);
  }
  PreferenceStore reopened("typed", file);
  EXPECT_EQ(preferences::appearance(reopened), "dark");
  EXPECT_EQ(preferences::palette(reopened), "ocean");
  EXPECT_EQ(preferences::searchFolders(reopened), (std::vector<std::string>{"/srv/a", "/srv/b"}));
  EXPECT_EQ(preferences::launcherWebEngine(reopened), "DuckDuckGo");
  EXPECT_EQ(preferences::snippets(reopened), nlohmann::json::array({{{"id", "1"}}}));
  EXPECT_EQ(preferences::speechLanguage(reopened), "zh-CN");
  EXPECT_TRUE(preferences::setupCompleted(reopened));
}

TEST_F(PreferenceHandlesTest, AuditRootGivesEachHandleItsOwnSuite) {
  testing::ScopedEnv audit{"HALVANE_AUDIT_ROOT", "/var/tmp/a/b/"};
  const std::string id = build::appIdentifier;
  EXPECT_EQ(chooseStore(PreferenceHandle::workspace)->name(), id + ".audit.preferences.b");
  EXPECT_EQ(chooseStore(PreferenceHandle::web)->name(), id + ".audit.web.b");
  EXPECT_EQ(chooseStore(PreferenceHandle::setup)->name(), id + ".audit.setup.b");

  preferences::setSetupCompleted(*chooseStore(PreferenceHandle::setup), true);
  EXPECT_TRUE(preferences::setupCompleted(*chooseStore(PreferenceHandle::setup)));
  EXPECT_FALSE(preferences::setupCompleted(*PreferenceStore::standard()));
}

}  // namespace quorvel
