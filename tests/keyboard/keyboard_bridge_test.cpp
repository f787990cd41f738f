#include "keyboard/keyboard_bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <numeric>

#include "keyboard/device_ids.h"
#include "keyboard/keyboard_access_rule.h"
#include "keyboard/fixture_hidraw_system.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using nlohmann::json;
using testing::FixtureSystem;
using testing::runUntil;
using Bytes = std::vector<std::uint8_t>;

class RecordingPage final : public PageTarget {
 public:
  const void* view() const override { return this; }
  void runScript(const std::string& script) override { scripts.push_back(script); }
  std::vector<std::string> scripts;
};

std::string hidID(std::uint16_t vendor, std::uint16_t product) {
  char text[32];
  std::snprintf(text, sizeof text, "0003:%08X:%08X", vendor, product);
  return text;
}

// 63 bytes: the first 62 as given (the rest zero), the last their XOR.
json payload(Bytes head = {}) {
  head.resize(62);
  const auto checksum = std::accumulate(head.begin(), head.end(), std::uint8_t{0},
                                        [](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a ^ b); });
  head.push_back(checksum);
  return json(head);
}

class KeyboardBridgeTest : public ::testing::Test {
 protected:
  KeyboardBridgeTest() {
    auto owned = std::make_unique<FixtureSystem>();
    system = owned.get();
    const auto id = hidID(keyboardVendorID, keyboardProductID);
    system->present = {
        {"/dev/hidraw0", id, "Quorvel K1", testing::keyboardDescriptor},
        {"/dev/hidraw1", id, "Quorvel K1", testing::vendorDescriptor},
        {"/dev/hidraw2", id, std::nullopt, testing::vendorDescriptor},
    };
    auto devices = std::make_unique<HidDeviceService>(std::move(owned), keyboardVendorID, keyboardProductID);
    bridge = std::make_unique<KeyboardBridge>(
        std::move(devices), (folder.path() / "keyboard-profiles.json").string(),
        [this](const DeviceChoice& choice, std::function<void(std::optional<std::size_t>)> done) {
          choices.push_back(choice);
          pendingChoice = std::move(done);
        },
        ::getpid());
    bridge->setWeb(page);
  }

  PageAnswer ask(json body, const void* view = nullptr, std::string address = "about:blank") {
    std::optional<PageAnswer> answer;
    bridge->receive({std::move(body), true, view ? view : page.get(), std::move(address)},
                    PageReply([&answer](PageAnswer given) { answer = std::move(given); }));
    EXPECT_TRUE(answer) << "no answer yet";
    return answer.value_or(PageAnswer{});
  }

  static PageAnswer result(json value) { return {std::move(value), std::nullopt}; }
  static PageAnswer error(std::string text) { return {std::nullopt, std::move(text)}; }

  // Selects the device offered at `index` (the vendor interfaces only) and opens it.
  void selectAndOpen(std::size_t index = 0) {
    std::optional<PageAnswer> answer;
    bridge->receive({{{"action", "select"}}, true, page.get(), "about:blank"},
                    PageReply([&answer](PageAnswer given) { answer = std::move(given); }));
    ASSERT_TRUE(pendingChoice);
    pendingChoice(index);
    ASSERT_EQ(answer, result(keyboardDescription()));
    ASSERT_EQ(ask({{"action", "open"}}), result(true));
  }

  json send(json bytes, json reportID = 3) { return {{"action", "send"}, {"reportId", reportID}, {"bytes", bytes}}; }

  quorvel::testing::TempFolder folder;
  FixtureSystem* system = nullptr;
  std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
  std::vector<DeviceChoice> choices;
  std::function<void(std::optional<std::size_t>)> pendingChoice;
  std::unique_ptr<KeyboardBridge> bridge;
};

TEST_F(KeyboardBridgeTest, RefusesMessagesFromElsewhereWithoutSideEffects) {
  RecordingPage other;
  EXPECT_EQ(ask({{"action", "select"}}, &other), error("unauthorized"));
  EXPECT_EQ(ask({{"action", "select"}}, nullptr, "https://example.com/"), error("unauthorized"));
  EXPECT_EQ(ask(json::array({"select"})), error("unauthorized"));
  EXPECT_EQ(ask({{"action", 7}}), error("unauthorized"));
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(ask({{"action", "format"}}), error("unsupported-operation"));
}

TEST_F(KeyboardBridgeTest, ChooserOffersTheVendorInterfacesAndRemembersTheChoice) {
  std::optional<PageAnswer> answer;
  bridge->receive({{{"action", "select"}}, true, page.get(), "about:blank"},
                  PageReply([&answer](PageAnswer given) { answer = std::move(given); }));
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].title, "Choose a keyboard");
  EXPECT_EQ(choices[0].text, "Connecting only reads settings. Changes are written when you click Save to keyboard.");
  EXPECT_EQ(choices[0].buttons, (std::vector<std::string>{"Quorvel K1", "Quorvel"}));
  EXPECT_FALSE(answer);  // waits for the user
  pendingChoice(1);
  EXPECT_EQ(answer, result(json::parse(R"({"productName":"Quorvel","vendorId":)" + std::to_string(keyboardVendorID) +
                                       R"(,"productId":)" + std::to_string(keyboardProductID) + "}")));
  // Already selected: answered at once, no dialog.
  EXPECT_EQ(ask({{"action", "select"}}), result(keyboardDescription()));
  EXPECT_EQ(choices.size(), 1u);

  // The selection is the device without a product name.
  ASSERT_EQ(ask({{"action", "open"}}), result(true));
  ASSERT_EQ(ask(send(payload({9}))), result(true));
  EXPECT_EQ(system->deviceReceives().at(1), 9);
}

TEST_F(KeyboardBridgeTest, CancelledOrEmptyChoiceAnswersNull) {
  std::optional<PageAnswer> answer;
  bridge->receive({{{"action", "select"}}, true, page.get(), "about:blank"},
                  PageReply([&answer](PageAnswer given) { answer = std::move(given); }));
  pendingChoice(std::nullopt);
  EXPECT_EQ(answer, result(nullptr));
  EXPECT_FALSE(bridge->hasSelection());

  system->present.clear();
  answer.reset();
  bridge->receive({{{"action", "select"}}, true, page.get(), "about:blank"},
                  PageReply([&answer](PageAnswer given) { answer = std::move(given); }));
  EXPECT_EQ(choices.back().title, "No supported keyboard found");
  EXPECT_EQ(choices.back().text, "Plug in the keyboard, then click Connect again.");
  EXPECT_TRUE(choices.back().buttons.empty());
  pendingChoice(std::nullopt);
  EXPECT_EQ(answer, result(nullptr));
}

TEST_F(KeyboardBridgeTest, WithoutTheAccessRuleTheEmptyChoiceGivesTheCommandThatInstallsIt) {
  testing::TempFolder etc, lib;
  const std::vector<std::string> folders{etc.path().string(), lib.path().string()};
  bridge->accessRuleCommand = [&] { return keyboardAccessRuleCommand("/opt/My Quorvel/Resources", folders); };
  system->present.clear();
  const auto select = [&] {
    bridge->receive({{{"action", "select"}}, true, page.get(), "about:blank"}, PageReply([](PageAnswer) {}));
  };
  select();
  EXPECT_EQ(choices.back().text,
            "Plug in the keyboard, then click Connect again. If it is plugged in, let Quorvel use it by installing its "
            "access rule:\n\nsudo install -m 644 '/opt/My Quorvel/Resources/udev/70-quorvel-keyboard.rules' "
            "/etc/udev/rules.d/ && sudo udevadm trigger");
  pendingChoice(std::nullopt);

  std::ofstream(lib / "70-quorvel-keyboard.rules") << "rule";
  select();
  EXPECT_EQ(choices.back().text, "Plug in the keyboard, then click Connect again.");
  pendingChoice(std::nullopt);
}

TEST_F(KeyboardBridgeTest, OpenNeedsASelectionThatOpens) {
  EXPECT_EQ(ask({{"action", "open"}}), error("Could not open keyboard"));
  system->openErrors["/dev/hidraw1"] = -13;
  bridge->receive({{{"action", "select"}}, true, page.get(), "about:blank"}, PageReply([](PageAnswer) {}));
  pendingChoice(0);
  EXPECT_EQ(ask({{"action", "open"}}), error("Could not open keyboard"));
  EXPECT_TRUE(bridge->hasSelection());
  EXPECT_FALSE(bridge->opened());
}

TEST_F(KeyboardBridgeTest, SendChecksTheReportBeforeFramingIt) {
  EXPECT_EQ(ask(send(payload())), error("invalid-report"));  // before "open"
  selectAndOpen();

  json tooShort = payload();
  tooShort.erase(tooShort.size() - 1);
  json high = payload();
  high[5] = 256;
  json negative = payload();
  negative[5] = -1;
  json fraction = payload();
  fraction[5] = 1.5;
  json text = payload();
  text[5] = "1";
  for (const json& body : {send(payload(), 4), send(payload(), "3"), send(tooShort), send(high), send(negative),
                           send(fraction), send(text), json{{"action", "send"}, {"reportId", 3}}}) {
    EXPECT_EQ(ask(body), error("invalid-report")) << body.dump();
  }
  json wrongChecksum = payload({1, 2});
  wrongChecksum[62] = 0;
  EXPECT_EQ(ask(send(wrongChecksum)), error("invalid-checksum"));
  EXPECT_TRUE(system->deviceReceives().empty());

  ASSERT_EQ(ask(send(payload({1, 2}))), result(true));
  Bytes expected(64, 0);
  expected[0] = 3;
  expected[1] = 1;
  expected[2] = 2;
  expected[63] = 3;
  EXPECT_EQ(system->deviceReceives(), expected);
}

TEST_F(KeyboardBridgeTest, FailedWriteReportsTheStatus) {
  system->writeRefused.insert("/dev/hidraw1");
  selectAndOpen();
  EXPECT_EQ(ask(send(payload())), error("HID send failed: -9"));  // EBADF: the node is read-only
  EXPECT_TRUE(bridge->opened());
}

TEST_F(KeyboardBridgeTest, ForwardsReportThreeOnly) {
  selectAndOpen();
  Bytes other(64, 7);
  other[0] = 4;
  system->deviceSends(other);
  Bytes report(64, 0);
  report[0] = 3;
  report[1] = 200;
  system->deviceSends(report);
  ASSERT_TRUE(runUntil([&] { return !page->scripts.empty(); }));
  testing::runReady();
  Bytes payloadBytes(63, 0);
  payloadBytes[0] = 200;
  EXPECT_EQ(page->scripts, (std::vector<std::string>{"window.nativeKeyboardReport?.(3," + json(payloadBytes).dump() + ")"}));
}

TEST_F(KeyboardBridgeTest, RemovalOfTheSelectedKeyboardClosesItAndTellsThePage) {
  selectAndOpen();
  system->emit("/dev/hidraw0");  // another interface of the same keyboard
  system->emit("/dev/hidraw1");
  ASSERT_TRUE(runUntil([&] { return !page->scripts.empty(); }));
  EXPECT_EQ(page->scripts, (std::vector<std::string>{"window.nativeKeyboardDisconnected?.()"}));
  EXPECT_FALSE(bridge->hasSelection());
  EXPECT_FALSE(bridge->opened());
  EXPECT_EQ(ask({{"action", "open"}}), error("Could not open keyboard"));
  EXPECT_EQ(ask(send(payload())), error("invalid-report"));
}

TEST_F(KeyboardBridgeTest, UnplugWhileOpenShowsAsRemoval) {
  selectAndOpen();
  system->unplug();
  ASSERT_TRUE(runUntil([&] { return !page->scripts.empty(); }));
  EXPECT_EQ(page->scripts.front(), "window.nativeKeyboardDisconnected?.()");
  EXPECT_FALSE(bridge->hasSelection());
}

TEST_F(KeyboardBridgeTest, CloseForgetsTheKeyboard) {
  selectAndOpen();
  EXPECT_EQ(ask({{"action", "close"}}), result(true));
  EXPECT_FALSE(bridge->hasSelection());
  EXPECT_EQ(ask(send(payload())), error("invalid-report"));
  EXPECT_EQ(ask({{"action", "close"}}), result(true));
}

TEST_F(KeyboardBridgeTest, SnapshotAndSavingWithRevisions) {
  const json empty = {{"version", 1}, {"enabled", false}, {"defaultLayer", 0}, {"applications", json::array()}};
  EXPECT_EQ(ask({{"action", "profiles.read"}}),
            result({{"ok", true}, {"profiles", empty}, {"revision", 0}, {"loadError", false},
                    {"foregroundSupported", true}, {"observed", json::array()}, {"foreground", nullptr},
                    {"deviceApplied", false}}));

  json edited = empty;
  edited["enabled"] = true;
  edited["applications"] = {{{"id", "mac:bundle:org.example.Editor"}, {"name", "Editor"}, {"layer", 2}}};
  const auto saved = ask({{"action", "profiles.save"}, {"profiles", edited}, {"revision", 0}});
  ASSERT_TRUE(saved.result);
  EXPECT_EQ((*saved.result)["revision"], 1);
  EXPECT_EQ((*saved.result)["profiles"], edited);

  EXPECT_EQ(ask({{"action", "profiles.save"}, {"profiles", edited}, {"revision", 0}}),
            result({{"ok", false}, {"error", "stale"}}));
  json invalid = edited;
  invalid["defaultLayer"] = 255;
  EXPECT_EQ(ask({{"action", "profiles.save"}, {"profiles", invalid}, {"revision", 1}}),
            result({{"ok", false}, {"error", "invalid"}}));
  for (const json& body : {json{{"action", "profiles.save"}, {"revision", 1}},
                           json{{"action", "profiles.save"}, {"profiles", edited}},
                           json{{"action", "profiles.save"}, {"profiles", edited}, {"revision", "1"}},
                           json{{"action", "profiles.save"}, {"profiles", edited}, {"revision", 1.5}}}) {
    EXPECT_EQ(ask(body), result({{"ok", false}, {"error", "invalidProfiles"}})) << body.dump();
  }
  const auto wrongShape = ask({{"action", "profiles.save"}, {"profiles", "text"}, {"revision", 1}});
  ASSERT_TRUE(wrongShape.result);
  EXPECT_EQ((*wrongShape.result)["ok"], false);
  EXPECT_FALSE((*wrongShape.result)["error"].get<std::string>().empty());
}

TEST_F(KeyboardBridgeTest, DamagedFileIsReportedAndNeverSavedOver) {
  bridge.reset();
  const auto file = folder.path() / "keyboard-profiles.json";
  {
    std::ofstream out(file);
    out << R"({"version":2,"enabled":false,"defaultLayer":0,"applications":[]})";
  }
  bridge = std::make_unique<KeyboardBridge>(
      std::make_unique<HidDeviceService>(std::make_unique<FixtureSystem>(), keyboardVendorID, keyboardProductID),
      file.string(), nullptr, ::getpid());
  bridge->setWeb(page);
  EXPECT_EQ(ask({{"action", "profiles.read"}}).result.value()["loadError"], true);
  const json valid = {{"version", 1}, {"enabled", false}, {"defaultLayer", 0}, {"applications", json::array()}};
  EXPECT_EQ(ask({{"action", "profiles.save"}, {"profiles", valid}, {"revision", 0}}),
            result({{"ok", false}, {"error", "damaged"}}));
}

TEST_F(KeyboardBridgeTest, RecordsForegroundApplicationsButNeverItself) {
  const auto snapshot = [this] { return ask({{"action", "profiles.read"}}).result.value(); };
  bridge->observe({::getpid(), "app.quorvel.Quorvel", std::nullopt, "Quorvel"});
  EXPECT_EQ(snapshot()["foreground"], nullptr);
  EXPECT_EQ(snapshot()["observed"], json::array());

  bridge->observe({100, "org.example.Zed", std::nullopt, "Zed"});
  bridge->observe({101, std::nullopt, "/opt/tool/bin/tool", "tool"});
  bridge->observe({102, "org.example.Writer", std::nullopt, "Writer"});
  bridge->observe({103, "org.example.Writer", std::nullopt, "Writer Pro"});  // a later name replaces
  bridge->observe({104, "bad id with spaces", "/usr/bin/odd", "Odd"});       // not a valid bundle form
  bridge->observe({105, "org.example.Nameless", std::nullopt, std::nullopt});
  bridge->observe({106, std::nullopt, std::nullopt, "Nowhere"});
  bridge->observe({::getpid(), "app.quorvel.Quorvel", std::nullopt, "Quorvel"});

  EXPECT_EQ(snapshot()["foreground"], json({{"id", "mac:path:/usr/bin/odd"}, {"name", "Odd"}}));
  EXPECT_EQ(snapshot()["observed"], json::parse(R"([
    {"id":"mac:path:/usr/bin/odd","name":"Odd"},
    {"id":"mac:bundle:org.example.Writer","name":"Writer Pro"},
    {"id":"mac:bundle:org.example.Zed","name":"Zed"},
    {"id":"mac:path:/opt/tool/bin/tool","name":"tool"}])"));
}

}  // namespace
}  // namespace quorvel
