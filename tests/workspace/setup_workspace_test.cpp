#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/preference_handles.h"
#include "core/preference_keys.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"
#include "workspace/setup_workspace.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr char pageAddress[] = "file:///opt/quorvel/Resources/Setup/index.html";

// The guide's web view, recording the scripts run in it.
class RecordingPage final : public WorkspacePage {
 public:
  const void* view() const override { return this; }
  void runScript(const std::string& script) override { scripts.push_back(script); }
  std::vector<std::string> scripts;
};

class SetupWorkspaceTest : public ::testing::Test {
 protected:
  SetupWorkspaceTest() {
    setup.setPage(&page);
    setup.finished = [this] { calls.push_back("finished"); };
    setup.openDevices = [this] { calls.push_back("openDevices"); };
    setup.appearanceChanged = [this](const std::string& mode) { calls.push_back("appearance " + mode); };
  }

  void post(json body, std::string address = pageAddress, bool mainFrame = true) {
    setup.receive(PageMessage{std::move(body), mainFrame, &page, std::move(address)});
  }
  void send(const std::string& action, json value) { post(json{{"action", action}, {"value", value}}); }
  void send(const std::string& action) { post(json{{"action", action}}); }

  testing::TempFolder config;
  testing::ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().c_str()};
  std::shared_ptr<PreferenceStore> progressStore = PreferenceStore::suite("setup.progress");
  std::shared_ptr<PreferenceStore> preferences = PreferenceStore::suite("setup.preferences");
  std::vector<NativePalette> palettes{{"violet", "Violet", "#a99aff", "#6650bd"},
                                      {"ocean", "Ocean", "#6cb6ff", "#1f6fc5"}};
  RecordingPage page;
  SetupWorkspace setup{SetupProgress(*progressStore), *preferences, palettes, pageAddress};
  std::vector<std::string> calls;
};

TEST_F(SetupWorkspaceTest, FinishesOnlyOnTheLastStepAndOnlyOnce) {
  send("step", 3);
  send("finish");
  send("devices");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(SetupProgress(*progressStore).completed());

  for (const json& ignored : {json(5), json(-1), json(2.5), json("4"), json()}) send("step", ignored);
  EXPECT_EQ(setup.step(), 3);

  send("step", 4);
  setup.finished = [this] {
    // The flag is written before the callback, which may dispose of the guide.
    calls.push_back(SetupProgress(*progressStore).completed() ? "finished after flag" : "finished before flag");
  };
  send("finish");
  send("finish");
  send("devices");
  setup.advance();
  EXPECT_EQ(calls, (std::vector<std::string>{"finished after flag"}));
}

TEST_F(SetupWorkspaceTest, DevicesFinishesToo) {
  send("step", 4);
  send("devices");
  send("finish");
  EXPECT_EQ(calls, (std::vector<std::string>{"openDevices"}));
  EXPECT_TRUE(preferences::setupCompleted(*progressStore));
}

TEST_F(SetupWorkspaceTest, ConfigurationWaitsForReadyAndAPressBeforeItIsDeliveredOnce) {
  setup.shortcutPressed();
  setup.shortcutPressed();
  setup.setShortcutAvailable(true);
  setup.advance();
  EXPECT_TRUE(page.scripts.empty());

  send("ready");
  EXPECT_EQ(page.scripts,
            (std::vector<std::string>{
                R"(window.setupConfig({"shortcut":true,"mode":"system","palette":"violet","language":"en-US"}))",
                "window.setupShortcut()"}));
  page.scripts.clear();
  send("ready");
  setup.shortcutPressed();
  EXPECT_EQ(page.scripts.size(), 2u);
  EXPECT_EQ(page.scripts.back(), "window.setupShortcut()");
}

TEST_F(SetupWorkspaceTest, StepsMoveNativelyAndRenderOnceLoaded) {
  send("ready");
  page.scripts.clear();
  setup.goBack();
  EXPECT_EQ(setup.step(), 0);
  for (int i = 0; i < 4; ++i) setup.advance();
  setup.goBack();
  EXPECT_EQ(page.scripts, (std::vector<std::string>{"step=1;render()", "step=2;render()", "step=3;render()",
                                                    "step=4;render()", "step=3;render()"}));
  setup.advance();
  setup.advance();
  EXPECT_EQ(calls, (std::vector<std::string>{"finished"}));
}

TEST_F(SetupWorkspaceTest, ChoicesAreStoredAndApplied) {
  send("appearance", "dark");
  send("appearance", "Dark");
  send("palette", "nope");
  send("palette", "ocean");
  send("speech", "zh-CN");
  send("speech", "fr-FR");
  EXPECT_EQ(calls, (std::vector<std::string>{"appearance dark", "appearance dark"}));
  EXPECT_EQ(preferences::appearance(*preferences), "dark");
  EXPECT_EQ(preferences::palette(*preferences), "ocean");
  EXPECT_EQ(preferences::speechLanguage(*preferences), "zh-CN");

  send("ready");
  EXPECT_EQ(page.scripts.back(),
            R"(window.setupConfig({"shortcut":false,"mode":"dark","palette":"ocean","language":"zh-CN"}))");

  setup.speechModelInstalled = [](const std::string& language) { return language == "en-US"; };
  send("ready");
  EXPECT_EQ(page.scripts.back(), R"(window.setupConfig({"shortcut":false,"mode":"dark","palette":"ocean",)"
                                 R"("language":"zh-CN","missingModels":["zh-CN"]}))");
}

TEST_F(SetupWorkspaceTest, PaletteWithoutStoredModeAppliesSystem) {
  send("palette", "violet");
  EXPECT_EQ(calls, (std::vector<std::string>{"appearance system"}));
}

TEST_F(SetupWorkspaceTest, RetryReportsTheNewStatus) {
  send("ready");
  send("retry");  // no retry callback: still unavailable
  bool grabs = true;
  setup.retryShortcut = [&] { return grabs; };
  send("retry");
  ASSERT_EQ(page.scripts.size(), 3u);
  EXPECT_NE(page.scripts[1].find(R"("shortcut":false)"), std::string::npos);
  EXPECT_NE(page.scripts[2].find(R"("shortcut":true)"), std::string::npos);
}

TEST_F(SetupWorkspaceTest, DesktopShortcutOfferedAndAddedOnlyWhereAvailable) {
  send("ready");
  send("desktopShortcut");
  EXPECT_EQ(page.scripts.size(), 1u);  // the configuration alone

  int added = 0;
  setup.desktopShortcutAvailable = [] { return true; };
  setup.addDesktopShortcut = [&] { return ++added == 1 ? "added" : "present"; };
  send("ready");
  send("desktopShortcut");
  send("desktopShortcut");
  ASSERT_EQ(page.scripts.size(), 5u);
  EXPECT_EQ(page.scripts[2], R"(window.setupDesktopShortcut({"available":true}))");
  EXPECT_EQ(page.scripts[3], R"(window.setupDesktopShortcut({"available":true,"result":"added"}))");
  EXPECT_EQ(page.scripts[4], R"(window.setupDesktopShortcut({"available":true,"result":"present"}))");
}

TEST_F(SetupWorkspaceTest, MessagesFromElsewhereAreIgnored) {
  post(json{{"action", "step"}, {"value", 4}}, "file:///opt/quorvel/Resources/Setup/other.html");
  post(json{{"action", "step"}, {"value", 4}}, pageAddress, false);
  post(json{{"action", "step"}, {"value", 4}}, "about:blank");
  post(json{{"step", 4}});
  setup.receive(PageMessage{json{{"action", "step"}, {"value", 4}}, true, nullptr, pageAddress});
  EXPECT_EQ(setup.step(), 0);
  send("step", 4);
  EXPECT_EQ(setup.step(), 4);
}

TEST(SetupPageAddressTest, OnlyThePageItselfLoads) {
  const std::string address = setupPageAddress("/opt/Quorvel app/Resources");
  EXPECT_EQ(address, "file:///opt/Quorvel%20app/Resources/Setup/index.html");
  std::vector<NativePalette> palettes = NativePalette::builtIn();
  auto store = PreferenceStore::suite("unused");
  SetupWorkspace setup(SetupProgress(*store), *store, palettes, address);
  EXPECT_TRUE(setup.mayLoad(address));
  for (const char* refused : {"file:///opt/Quorvel%20app/Resources/Setup/other.html", "https://example.com/",
                              "about:blank", "", "file:///opt/Quorvel%20app/Resources/Setup/index.html?x"})
    EXPECT_FALSE(setup.mayLoad(refused)) << refused;
}

TEST_F(SetupWorkspaceTest, AChoiceMadeElsewhereReachesTheOpenGuideOnce) {
  ManualScheduler loop;
  setup.followPreferences(loop);
  preferences->set(preference_keys::appearance, "dark");
  loop.runPosted();
  EXPECT_TRUE(page.scripts.empty()) << "nothing is sent before the page is ready";

  send("ready");
  page.scripts.clear();
  // The settings page (or the file, edited) changes mode and palette together.
  preferences->set(preference_keys::appearance, "light");
  preferences->set(preference_keys::palette, "ocean");
  preferences->set(preference_keys::snippets, json::array());
  loop.runPosted();
  EXPECT_EQ(page.scripts, (std::vector<std::string>{
                              R"(window.setupConfig({"shortcut":false,"mode":"light","palette":"ocean","language":"en-US"}))"}));
}

}  // namespace
}  // namespace quorvel
