#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "core/preference_keys.h"
#include "core/preferences.h"
#include "core/text.h"
#include "desktop/autostart_entry.h"
#include "png_maker.h"
#include "workspace/workspace_route.h"
#include "workspace_fixture.h"

namespace quorvel {
namespace {

using nlohmann::json;
using testing::BridgeFixture;
using testing::failure;
using testing::ok;

const std::string invalid = "Enter a valid endpoint and model in Settings. Use HTTPS, or HTTP for a local service.";
const std::string tooLong = "Text is too long. Use 20,000 characters or fewer.";
const std::string busy = "Another request is running. Cancel it or retry shortly.";
const std::string cancelled = "Cancelled. Your draft was kept.";
const std::string linkRefused = "Only web and mail links open from here.";

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

json snippet(const std::string& id, const std::string& title = "Title", const std::string& text = "Body") {
  return {{"id", id}, {"title", title}, {"text", text}};
}

json snippetList(std::size_t count) {
  json list = json::array();
  for (std::size_t i = 0; i < count; ++i) list.push_back(snippet("s" + std::to_string(i)));
  return list;
}

class WorkspaceBridgeTest : public ::testing::Test, protected BridgeFixture {};

TEST_F(WorkspaceBridgeTest, RefusedMessagesAreUnauthorizedAndDoNothing) {
  bridge->receive(PageMessage{{{"action", "search"}}, false, page.get(), "about:blank"}, recorder());
  bridge->receive(PageMessage{{{"action", "search"}}, true, nullptr, "about:blank"}, recorder());
  bridge->receive(PageMessage{{{"action", "search"}}, true, page.get(), "file:///tmp/x.html"}, recorder());
  postBody("search");
  owner.reset();  // the bridge holds it weakly
  post("search");
  EXPECT_EQ(timeline, std::vector<json>(5, json{{"error", "unauthorized"}}));
}

TEST_F(WorkspaceBridgeTest, ActionsDifferingInCaseAreUnsupported) {
  for (const char* action : {"Bootstrap", "CHAT", "speech.Start", "config.removekey", ""}) {
    EXPECT_EQ(send(action), failure("unsupported")) << action;
  }
  EXPECT_FALSE(bridge->loaded());
}

TEST_F(WorkspaceBridgeTest, EventsEmittedBeforeBootstrapFollowItsReplyInOrder) {
  bridge->navigate("assistant", "what is a monad", "explain");
  bridge->emit({{"type", "speech"}, {"text", "a"}, {"status", "s"}, {"recording", true}});
  page.reset();  // no page yet: nothing is lost, the events wait for bootstrap
  page = std::make_shared<testing::RecordingPage>(timeline);
  bridge->setPage(page);
  EXPECT_TRUE(timeline.empty());

  post("bootstrap");
  ASSERT_EQ(timeline.size(), 1u);  // the reply first; the events only once the main loop turns
  EXPECT_EQ(timeline[0]["reply"], ok({{"state",
                                       {{"platform", "Linux"}, {"endpoint", ""}, {"model", ""}, {"mode", "system"},
                                        {"palette", "ocean"}, {"speech", "system"}}}}));
  scheduler.runPosted();
  bridge->navigate("voice");
  EXPECT_EQ(timeline, (std::vector<json>{
                          timeline[0],
                          {{"script", R"(window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:{"action":"explain","draft":"what is a monad","route":"assistant","type":"navigate"}})))"}},
                          {{"script", R"(window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:{"recording":true,"status":"s","text":"a","type":"speech"}})))"}},
                          {{"script", R"(window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:{"route":"voice","type":"navigate"}})))"}},
                      }));
  // Without a page the event is dropped.
  page.reset();
  bridge->navigate("settings");
  EXPECT_EQ(timeline.size(), 4u);
}

// Every argument error: the stated reply, and no store, setting or service touched.
struct ArgumentErrorCase {
  std::string name;
  std::string action;
  json value;
  std::string error;
};

class ArgumentError : public WorkspaceBridgeTest, public ::testing::WithParamInterface<ArgumentErrorCase> {};

TEST_P(ArgumentError, IsAnsweredAndChangesNothing) {
  workspaceStore.set(preference_keys::snippets, json::array({snippet("kept")}));
  files::writeAtomically(autostartEntryFile(), "kept entry");
  auto fileOf = [](const std::string& path) { return files::read(path).bytes; };
  const auto workspaceBefore = fileOf(workspaceStore.file());
  const auto webBefore = fileOf(webStore.file());
  const auto aiBefore = fileOf(ai.file());

  EXPECT_EQ(send(GetParam().action, GetParam().value), failure(GetParam().error));
  EXPECT_EQ(fileOf(workspaceStore.file()), workspaceBefore);
  EXPECT_EQ(fileOf(webStore.file()), webBefore);
  EXPECT_EQ(fileOf(ai.file()), aiBefore);
  EXPECT_EQ(fileOf(autostartEntryFile()), "kept entry");
  EXPECT_TRUE(secrets->secrets.empty());
  EXPECT_TRUE(owner->calls.empty());
  EXPECT_EQ(speech->language, "en-US");
  EXPECT_FALSE(speech->recording());
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, ArgumentError,
    ::testing::Values(
        ArgumentErrorCase{"SnippetsMissing", "snippets.save", json::object(), invalid},
        ArgumentErrorCase{"SnippetsOverHundred", "snippets.save", {{"snippets", snippetList(101)}}, invalid},
        ArgumentErrorCase{"SnippetsSharedID", "snippets.save", {{"snippets", {snippet("a"), snippet("a")}}}, invalid},
        ArgumentErrorCase{"SnippetBlankTitle", "snippets.save", {{"snippets", {snippet("a", "   ")}}}, invalid},
        ArgumentErrorCase{"SnippetBlankText", "snippets.save", {{"snippets", {snippet("a", "T", "\n\t")}}}, invalid},
        ArgumentErrorCase{"SnippetNumericID", "snippets.save", {{"snippets", {{{"id", 1}, {"title", "T"}, {"text", "B"}}}}}, invalid},
        ArgumentErrorCase{"SnippetEmptyID", "snippets.save", {{"snippets", {snippet("")}}}, invalid},
        ArgumentErrorCase{"SnippetExtraNonString", "snippets.save", {{"snippets", {{{"id", "a"}, {"title", "T"}, {"text", "B"}, {"pinned", true}}}}}, invalid},
        // 101 UTF-16 units: 50 astral characters and one more.
        ArgumentErrorCase{"SnippetTitleOverUnits", "snippets.save", {{"snippets", {snippet("a", repeated("\xF0\x9F\x98\x80", 50) + "x")}}}, invalid},
        ArgumentErrorCase{"SnippetIDOverCharacters", "snippets.save", {{"snippets", {snippet(repeated("e\xCC\x81", 101))}}}, invalid},
        ArgumentErrorCase{"EngineLowerCase", "search.web.save", {{"engine", "google"}, {"showInstant", true}}, invalid},
        ArgumentErrorCase{"ShowInstantString", "search.web.save", {{"engine", "Google"}, {"showInstant", "true"}}, invalid},
        ArgumentErrorCase{"FolderRoot", "search.scope.save", {{"folders", {"/home", "/"}}}, invalid},
        ArgumentErrorCase{"FolderRelative", "search.scope.save", {{"folders", {"home"}}}, invalid},
        ArgumentErrorCase{"FolderLineFeed", "search.scope.save", {{"folders", {"/a\nb"}}}, invalid},
        ArgumentErrorCase{"FolderNul", "search.scope.save", {{"folders", {std::string("/a\0b", 4)}}}, invalid},
        ArgumentErrorCase{"FolderNotString", "search.scope.save", {{"folders", {"/a", 2}}}, invalid},
        ArgumentErrorCase{"FolderTooLong", "search.scope.save", {{"folders", {"/" + std::string(4096, 'a')}}}, invalid},
        ArgumentErrorCase{"FoldersThirtyThree", "search.scope.save", {{"folders", json(std::vector<std::string>(33, "/a"))}}, invalid},
        ArgumentErrorCase{"RouteSearch", "route", {{"route", "search"}}, invalid},
        ArgumentErrorCase{"RouteMissing", "route", json::object(), invalid},
        ArgumentErrorCase{"ClipboardWriteTooLong", "clipboard.write", {{"text", std::string(100'001, 'x')}}, tooLong},
        ArgumentErrorCase{"ClipboardWriteNumber", "clipboard.write", {{"text", 3}}, tooLong},
        ArgumentErrorCase{"HistoryCopyWithoutID", "clipboard.history.copy", json::object(), invalid},
        ArgumentErrorCase{"HistoryPinWithoutFlag", "clipboard.history.pin", {{"id", "entry-1"}}, invalid},
        ArgumentErrorCase{"HistoryLimitZero", "clipboard.history.settings", {{"paused", false}, {"sessionOnly", false}, {"limit", 0}}, invalid},
        ArgumentErrorCase{"HistoryLimitOverMaximum", "clipboard.history.settings", {{"paused", false}, {"sessionOnly", false}, {"limit", 501}}, invalid},
        ArgumentErrorCase{"HistoryPausedString", "clipboard.history.settings", {{"paused", "yes"}, {"sessionOnly", false}, {"limit", 50}}, invalid},
        ArgumentErrorCase{"AppearanceUnknownPalette", "appearance", {{"mode", "dark"}, {"palette", "mauve"}}, invalid},
        ArgumentErrorCase{"AppearanceUnknownMode", "appearance", {{"mode", "Dark"}, {"palette", "ocean"}}, invalid},
        ArgumentErrorCase{"AppearanceNothing", "appearance", json::object(), invalid},
        ArgumentErrorCase{"AppearanceGoodModeBadPalette", "appearance", {{"mode", "dark"}, {"palette", 3}}, invalid},
        ArgumentErrorCase{"WebSearchNothing", "search.web.save", json::object(), invalid},
        ArgumentErrorCase{"LinkToAFile", "link.open", {{"url", "file:///etc/passwd"}}, linkRefused},
        ArgumentErrorCase{"LinkRunningScript", "link.open", {{"url", "javascript:alert(1)"}}, linkRefused},
        ArgumentErrorCase{"LinkOfAProgramsScheme", "link.open", {{"url", "steam://run/1"}}, linkRefused},
        ArgumentErrorCase{"LinkWithoutHost", "link.open", {{"url", "https:///path"}}, linkRefused},
        ArgumentErrorCase{"LinkMailWithoutAddress", "link.open", {{"url", "mailto:"}}, linkRefused},
        ArgumentErrorCase{"LinkNotText", "link.open", {{"url", 7}}, linkRefused},
        ArgumentErrorCase{"ConfigWithoutToken", "config.save", {{"endpoint", "https://a.example/v1"}, {"model", "m"}}, invalid},
        ArgumentErrorCase{"ConfigNumericModel", "config.save", {{"endpoint", "https://a.example/v1"}, {"model", 4}, {"token", "k"}}, invalid},
        ArgumentErrorCase{"ConfigPlainHttpRemote", "config.save", {{"endpoint", "http://a.example/v1"}, {"model", "m"}, {"token", "k"}}, invalid},
        ArgumentErrorCase{"StartAtLoginMissing", "autostart.save", json::object(), invalid},
        ArgumentErrorCase{"StartAtLoginString", "autostart.save", {{"startAtLogin", "false"}}, invalid},
        ArgumentErrorCase{"StartAtLoginNumber", "autostart.save", {{"startAtLogin", 1}}, invalid},
        ArgumentErrorCase{"SpeechLanguage", "speech.start", {{"language", "fr-FR"}, {"text", ""}}, invalid},
        ArgumentErrorCase{"SpeechTextOverLimit", "speech.start", {{"language", "en-US"}, {"text", std::string(20'001, 'a')}}, invalid}),
    [](const auto& test) { return test.param.name; });

TEST_F(WorkspaceBridgeTest, SettingsMessagesStoreWhatTheyReply) {
  EXPECT_EQ(send("snippets.read"), ok({{"snippets", json::array()}}));
  json extra = snippet("a", "  padded  ");
  extra["pinned"] = "yes";
  EXPECT_EQ(send("snippets.save", {{"snippets", {extra, snippet("b")}}}),
            ok({{"snippets", {snippet("a", "  padded  "), snippet("b")}}}));
  EXPECT_EQ(send("snippets.read"), ok({{"snippets", {snippet("a", "  padded  "), snippet("b")}}}));
  EXPECT_EQ(send("snippets.save", {{"snippets", snippetList(100)}})["snippets"].size(), 100u);

  EXPECT_EQ(send("search.web.read"), ok({{"webSearch", {{"engine", "Google"}, {"showInstant", false}}}}));
  EXPECT_EQ(send("search.web.save", {{"engine", "DuckDuckGo"}, {"showInstant", true}}),
            ok({{"webSearch", {{"engine", "DuckDuckGo"}, {"showInstant", true}}}}));
  EXPECT_EQ(webStore.string(preference_keys::webSearchEngine), "DuckDuckGo");
  EXPECT_EQ(send("search.web.read")["webSearch"]["showInstant"], true);

  EXPECT_EQ(send("search.scope.save", {{"folders", {"/srv/a", "/srv/a", "/srv/b"}}}),
            ok({{"folders", {"/srv/a", "/srv/b"}}}));
  EXPECT_EQ(send("search.scope.read"), ok({{"folders", {"/srv/a", "/srv/b"}}}));

  EXPECT_EQ(send("appearance", {{"mode", "dark"}, {"palette", "graphite"}}), ok());
  EXPECT_EQ(workspaceStore.string(preference_keys::appearance), "dark");
  EXPECT_EQ(workspaceStore.string(preference_keys::palette), "graphite");

  EXPECT_EQ(send("route", {{"route", "devices"}}), ok());
  EXPECT_EQ(bridge->route(), "devices");
  EXPECT_EQ(send("route", {{"route", "assistant"}}), ok());
  EXPECT_EQ(send("devices"), ok());
  EXPECT_EQ(bridge->route(), "assistant");
  EXPECT_EQ(send("search"), ok());

  EXPECT_EQ(owner->calls, (std::vector<std::string>{"stopFileSearch", "applyAppearance dark", "showPage devices",
                                                    "showPage assistant", "showDevices", "openSearch"}));
}

TEST_F(WorkspaceBridgeTest, ASaveStoresOnlyWhatThePageSent) {
  // Chosen elsewhere (the setup guide) after the page read its copy.
  workspaceStore.set(preference_keys::appearance, "dark");
  workspaceStore.set(preference_keys::palette, "graphite");
  webStore.set(preference_keys::webSearchEngine, "DuckDuckGo");

  EXPECT_EQ(send("appearance", {{"mode", "light"}}), ok());
  EXPECT_EQ(workspaceStore.string(preference_keys::palette), "graphite");
  EXPECT_EQ(send("appearance", {{"palette", "ocean"}}), ok());
  EXPECT_EQ(workspaceStore.string(preference_keys::appearance), "light");
  EXPECT_EQ(workspaceStore.string(preference_keys::palette), "ocean");

  EXPECT_EQ(send("search.web.save", {{"showInstant", true}}),
            ok({{"webSearch", {{"engine", "DuckDuckGo"}, {"showInstant", true}}}}));
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"applyAppearance light", "applyAppearance light"}));
}

TEST_F(WorkspaceBridgeTest, ASettingsEventCarriesTheStoresCurrentValuesOnceThePageHasStarted) {
  bridge->sendSettings();  // not started: "bootstrap" will read them all
  post("bootstrap");
  scheduler.runPosted();
  workspaceStore.set(preference_keys::appearance, "dark");
  webStore.set(preference_keys::showWebSearch, true);
  workspaceStore.set(preference_keys::searchFolders, json::array({"/srv/a"}));
  bridge->sendSettings();
  ASSERT_EQ(timeline.size(), 2u);
  EXPECT_EQ(timeline[1], json({{"script", R"(window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:)"
                                          R"({"state":{"endpoint":"","folders":["/srv/a"],"mode":"dark","model":"",)"
                                          R"("palette":"ocean","platform":"Linux","speech":"system",)"
                                          R"("webSearch":{"engine":"Google","showInstant":true}},"type":"settings"}})))"}}));
}

TEST(WorkspaceWindowTitleTest, NamesThePageForTheTaskBar) {
  EXPECT_EQ(workspaceWindowTitle("assistant"), "Assistant \u2014 Quorvel");
  EXPECT_EQ(workspaceWindowTitle("devices"), "Devices \u2014 Quorvel");
  EXPECT_EQ(workspaceWindowTitle("search"), "Quorvel");
  EXPECT_EQ(workspaceWindowTitle(""), "Quorvel");
}

TEST_F(WorkspaceBridgeTest, ALinkOpensInTheDefaultApplicationOrSaysWhyNot) {
  post("link.open", {{"url", "https://example.com/a?b=c#d"}});
  post("link.open", {{"url", "MAILTO:someone@example.com"}});
  ASSERT_EQ(owner->linkOpenings.size(), 2u);
  EXPECT_TRUE(timeline.empty()) << "answered when the desktop has answered";
  owner->linkOpenings[0](true);
  owner->linkOpenings[1](false);
  EXPECT_EQ(timeline, (std::vector<json>{{{"reply", ok()}},
                                         {{"reply", failure("No application could open this link.")}}}));
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"openLink https://example.com/a?b=c#d",
                                                    "openLink MAILTO:someone@example.com"}));
}

TEST_F(WorkspaceBridgeTest, FolderChooserAnswersWhenItCloses) {
  post("search.scope.choose");
  post("search.scope.choose");
  ASSERT_EQ(owner->folderChoosers.size(), 2u);
  EXPECT_TRUE(timeline.empty());
  owner->folderChoosers[0](std::vector<std::string>{"/b", "/a"});
  owner->folderChoosers[1](std::nullopt);
  EXPECT_EQ(timeline, (std::vector<json>{{{"reply", ok({{"cancelled", false}, {"folders", {"/b", "/a"}}})}},
                                         {{"reply", ok({{"cancelled", true}, {"folders", json::array()}})}}}));
  EXPECT_FALSE(workspaceStore.stringList(preference_keys::searchFolders));
}

TEST_F(WorkspaceBridgeTest, ClipboardLimitsCountCharacters) {
  owner->clipboard = repeated("e\xCC\x81", 20'000);  // 40,000 code points, 20,000 characters
  EXPECT_EQ(send("clipboard.read"), ok({{"text", owner->clipboard}}));
  owner->clipboard += "x";
  EXPECT_EQ(send("clipboard.read"), failure(tooLong));
  EXPECT_EQ(send("clipboard.write", {{"text", std::string(100'000, 'y')}}), ok());
  EXPECT_EQ(owner->clipboard, std::string(100'000, 'y'));
}

TEST_F(WorkspaceBridgeTest, ClipboardHistoryIsReadUsedAndSetFromThePage) {
  const std::string gone = "This entry is no longer in the history.";
  EXPECT_EQ(send("clipboard.write", {{"text", "from the draft"}}), ok());
  history.record({{"UTF8_STRING"}, std::nullopt, "Élan", std::nullopt});
  auto read = send("clipboard.history.read");
  ASSERT_EQ(read["entries"].size(), 2u);
  EXPECT_EQ(read["entries"][0], json({{"id", "entry-2"}, {"kind", "text"}, {"text", "Élan"}, {"key", "elan"},
                                      {"pinned", false}, {"copiedAt", 1}}));
  EXPECT_EQ(read["entries"][1]["text"], "from the draft");
  EXPECT_EQ(read["limit"], 500);

  EXPECT_EQ(send("clipboard.history.copy", {{"id", "entry-1"}}), ok());
  EXPECT_EQ(owner->clipboard, "from the draft");
  EXPECT_EQ(history.entries()[0].id, "entry-1");
  EXPECT_EQ(send("clipboard.history.pin", {{"id", "entry-2"}, {"pinned", true}}), ok());
  EXPECT_TRUE(history.entries()[0].pinned);
  EXPECT_EQ(send("clipboard.history.remove", {{"id", "entry-1"}}), ok());
  EXPECT_EQ(send("clipboard.history.remove", {{"id", "entry-1"}}), failure(gone));
  EXPECT_EQ(send("clipboard.history.copy", {{"id", "entry-1"}}), failure(gone));

  auto saved = send("clipboard.history.settings", {{"paused", true}, {"sessionOnly", false}, {"limit", 50}});
  EXPECT_EQ(saved["paused"], true);
  EXPECT_EQ(preferences::clipboardHistoryLimit(workspaceStore), 50u);
  EXPECT_TRUE(preferences::clipboardHistoryPaused(workspaceStore));
  EXPECT_EQ(send("clipboard.write", {{"text", "while paused"}}), ok());
  EXPECT_EQ(send("clipboard.history.clear"), ok());
  EXPECT_EQ(history.entries().size(), 1u);  // the pinned one
}

TEST_F(WorkspaceBridgeTest, ConfigSaveCarriesAStoredKeyOnlyToTheSameEndpoint) {
  // Nothing saved yet: an empty token is allowed and no key is stored.
  EXPECT_EQ(send("config.save", {{"endpoint", "https://a.example/v1"}, {"model", "m1"}, {"token", ""}}), ok());
  EXPECT_TRUE(secrets->secrets.empty());
  EXPECT_EQ(send("config.save", {{"endpoint", "https://a.example/v1"}, {"model", "m1"}, {"token", "key-a"}}), ok());
  EXPECT_EQ(ai.key(ai.settings()), "key-a");

  // Same endpoint, empty token: the model changes and the key stays.
  EXPECT_EQ(send("config.save", {{"endpoint", "https://a.example/v1"}, {"model", "m2"}, {"token", ""}}), ok());
  EXPECT_EQ(ai.settings(), (AISettings{"https://a.example/v1", "m2"}));
  EXPECT_EQ(ai.key(ai.settings()), "key-a");

  // A different endpoint needs the key typed again.
  const auto fileBefore = files::read(ai.file()).bytes;
  EXPECT_EQ(send("config.save", {{"endpoint", "https://b.example/v1"}, {"model", "m2"}, {"token", ""}}), failure(invalid));
  EXPECT_EQ(files::read(ai.file()).bytes, fileBefore);
  EXPECT_EQ(send("config.save", {{"endpoint", "https://b.example/v1"}, {"model", "m2"}, {"token", "key-b"}}), ok());
  EXPECT_EQ(ai.settings().endpoint, "https://b.example/v1");
  EXPECT_EQ(ai.key(ai.settings()), "key-b");

  EXPECT_EQ(send("config.removeKey"), ok());
  EXPECT_EQ(ai.key(ai.settings()), std::nullopt);
}

TEST_F(WorkspaceBridgeTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
  const std::string entry = autostartEntryFile();
  EXPECT_EQ(send("autostart.read"), ok({{"startAtLogin", false}}));
  EXPECT_EQ(send("autostart.save", {{"startAtLogin", true}}), ok({{"startAtLogin", true}}));
  EXPECT_EQ(files::read(entry).bytes, autostartEntryText(paths::executablePath()));
  EXPECT_EQ(send("autostart.read"), ok({{"startAtLogin", true}}));
  EXPECT_EQ(send("autostart.save", {{"startAtLogin", false}}), ok({{"startAtLogin", false}}));
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(send("autostart.read"), ok({{"startAtLogin", false}}));
}

TEST_F(WorkspaceBridgeTest, StartAtLoginReportsAFolderItCannotWrite) {
  files::writeAtomically(folder / "config/autostart", "a file where the folder belongs");
  const auto reply = send("autostart.save", {{"startAtLogin", true}});
  EXPECT_EQ(reply["ok"], false);
  EXPECT_TRUE(reply["error"].get<std::string>().starts_with("Could not change start at login: ")) << reply;
  EXPECT_EQ(send("autostart.read"), ok({{"startAtLogin", false}}));
}

// A chat whose answer the test gives, on the manual clock.
class HeldChatTest : public WorkspaceBridgeTest {
 protected:
  struct Turn {
    std::vector<ChatMessage> messages;
    CancellationToken cancellation;
    AIService::ChatCompletion completion;
  };

  void SetUp() override {
    bridge->setChatResponder([this](std::vector<ChatMessage> messages, CancellationToken token,
                                    AIService::ChatCompletion completion) {
      turns.push_back({std::move(messages), token, std::move(completion)});
    });
  }

  static json ask(const std::string& question) { return {{"messages", {{{"role", "user"}, {"content", question}}}}}; }

  std::vector<Turn> turns;
};

TEST_F(HeldChatTest, OneRequestAtATimeAndALateOldAnswerIsACancellation) {
  post("chat", ask("first"));
  scheduler.runPosted();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].messages, (std::vector<ChatMessage>{{ChatMessage::Role::user, "first", std::nullopt}}));

  EXPECT_EQ(send("chat", ask("second")), failure(busy));
  EXPECT_EQ(send("capture"), failure(busy));
  EXPECT_EQ(send("config.save", {{"endpoint", "https://a.example/v1"}, {"model", "m"}, {"token", "k"}}), failure(invalid));
  EXPECT_EQ(send("config.removeKey"), failure(invalid));
  EXPECT_EQ(send("speech.start", {{"language", "en-US"}, {"text", ""}}), failure(invalid));
  EXPECT_EQ(send("speech.stop"), ok());
  EXPECT_EQ(turns.size(), 1u);

  // "cancel" answers at once; the request stays pending until its own answer and cleanup.
  EXPECT_EQ(send("cancel"), ok());
  EXPECT_TRUE(turns[0].cancellation.isCancelled());
  EXPECT_TRUE(bridge->requestPending());
  timeline.clear();
  turns[0].completion(std::string("an answer that came too late"));
  EXPECT_EQ(timeline, (std::vector<json>{{{"reply", failure(cancelled)}}}));
  // Until the cleanup step has run, the old request still holds the place.
  post("chat", ask("third"));
  EXPECT_EQ(timeline.back()["reply"], failure(busy));
  scheduler.runPosted();
  EXPECT_FALSE(bridge->requestPending());

  post("chat", ask("fourth"));
  scheduler.runPosted();
  EXPECT_EQ(turns.size(), 2u);
}

TEST_F(HeldChatTest, AnswersAreRepliedExactlyAsReturned) {
  post("chat", ask("q"));
  scheduler.runPosted();
  turns[0].completion(std::string("  spaced answer \n"));
  EXPECT_EQ(timeline, (std::vector<json>{{{"reply", ok({{"text", "  spaced answer \n"}})}}}));
  post("chat", ask("q"));  // the cleanup step has not run yet
  scheduler.runPosted();
  post("chat", ask("q"));
  scheduler.runPosted();
  ASSERT_EQ(turns.size(), 2u);
  turns[1].completion(AIFailure::status(500));
  EXPECT_EQ(timeline.back(), json({{"reply", failure(AIFailure::status(500).message())}}));
}

// The turn goes from the message to the service in one step: no trip through the main loop first.
TEST_F(HeldChatTest, ATurnReachesTheServiceWithTheMessage) {
  post("chat", ask("q"));
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_TRUE(bridge->requestPending());
  EXPECT_TRUE(timeline.empty());
}

struct ConversationCase {
  std::string name;
  json messages;
  AIFailure expected;
};

class ConversationError : public HeldChatTest, public ::testing::WithParamInterface<ConversationCase> {};

TEST_P(ConversationError, IsAnsweredWithoutAsking) {
  json value = json::object();
  if (!GetParam().messages.is_null()) value["messages"] = GetParam().messages;
  EXPECT_EQ(send("chat", value), failure(GetParam().expected.message()));
  EXPECT_TRUE(turns.empty());
  scheduler.runPosted();
  EXPECT_FALSE(bridge->requestPending());
}

json pairs(std::size_t count) {
  json list = json::array();
  for (std::size_t i = 0; i < count; ++i) list.push_back({{"role", i % 2 ? "assistant" : "user"}, {"content", "m"}});
  return list;
}

const json user = {{"role", "user"}, {"content", "q"}};
const json reply = {{"role", "assistant"}, {"content", "a"}};

INSTANTIATE_TEST_SUITE_P(
    Shapes, ConversationError,
    ::testing::Values(
        ConversationCase{"Missing", json(), AIFailure::conversationLimit()},
        ConversationCase{"NotAList", json("q"), AIFailure::conversationLimit()},
        ConversationCase{"Empty", json::array(), AIFailure::conversationLimit()},
        ConversationCase{"EndsOnAssistant", pairs(2), AIFailure::conversationLimit()},
        ConversationCase{"FortyOne", pairs(41), AIFailure::conversationLimit()},
        ConversationCase{"NotAMap", json::array({"q"}), AIFailure::conversationLimit()},
        ConversationCase{"SecondIsUser", json::array({user, user, user}), AIFailure::configuration()},
        ConversationCase{"ContentMissing", json::array({{{"role", "user"}}}), AIFailure::configuration()},
        ConversationCase{"ContentNumber", json::array({{{"role", "user"}, {"content", 1}}}), AIFailure::configuration()},
        ConversationCase{"ImageWithoutCapture", json::array({{{"role", "user"}, {"content", "q"}, {"image", "data:image/png;base64,AA=="}}}), AIFailure::image()},
        ConversationCase{"SourceTooLong", json::array({{{"role", "user"}, {"content", std::string(20'001, 'a')}}}), AIFailure::tooLong()}),
    [](const auto& test) { return test.param.name; });

TEST_F(HeldChatTest, ThirtyNineMessagesAndANonStringImageAreAccepted) {
  json messages = pairs(39);
  messages[0]["image"] = 7;
  post("chat", {{"messages", messages}});
  scheduler.runPosted();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].messages.size(), 39u);
  EXPECT_FALSE(turns[0].messages[0].image);
}

// Captures made by a scripted selection tool that copies the PNG named in the test's folder.
class CaptureTest : public HeldChatTest {
 protected:
  CaptureTest() { useTool("if [ -f \"$SOURCE\" ]; then cp \"$SOURCE\" \"$1\"; fi; exit 1"); }
  void useTool(const std::string& script) {
    capture = std::make_shared<RegionCapture>(scheduler, RegionCapture::alwaysAllowed, RegionCapture::alwaysAllowed,
                                              [this, script](const std::string& file) {
                                                return RegionCapture::Invocation{
                                                    "/bin/sh", {"-c", "SOURCE=" + source() + "; " + script, "tool", file}};
                                              });
    bridge = std::make_shared<WorkspaceBridge>(scheduler, ai, workspaceStore, speech, capture);
    bridge->setOwner(owner);
    bridge->setPage(page);
    bridge->setChatResponder([this](std::vector<ChatMessage> messages, CancellationToken token,
                                    AIService::ChatCompletion completion) {
      turns.push_back({std::move(messages), token, std::move(completion)});
    });
  }
  std::string source() const { return folder / "source.png"; }
  void offer(const std::string& png) { std::ofstream(source(), std::ios::binary) << png; }
  json captured() {
    timeline.clear();
    post("capture");
    waitForTimeline(1);
    scheduler.runPosted();
    return timeline.at(0).at("reply");
  }
};

TEST_F(CaptureTest, ACaptureIsHeldForTheChatAndReplacedByTheNext) {
  bridge->setRoute("assistant");
  const ChatImage first(testing::makePNG({.width = 3, .height = 2}));
  offer(first.png());
  EXPECT_EQ(captured(), ok({{"image", first.dataURL()}, {"cancelled", false}}));
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"hideWindow", "showWindow"}));
  EXPECT_EQ(bridge->heldImage(), first);

  json messages = json::array({{{"role", "user"}, {"content", "what is this"}, {"image", first.dataURL()}}});
  post("chat", {{"messages", messages}});
  scheduler.runPosted();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].messages[0].image, first);
  turns[0].completion(std::string("a picture"));
  scheduler.runPosted();

  const ChatImage second(testing::makePNG({.width = 5, .height = 5}));
  offer(second.png());
  EXPECT_EQ(captured()["image"], second.dataURL());
  EXPECT_EQ(send("chat", {{"messages", messages}}), failure(AIFailure::image().message()));
  json onAssistant = json::array({user, {{"role", "assistant"}, {"content", "a"}, {"image", second.dataURL()}}, user});
  EXPECT_EQ(send("chat", {{"messages", onAssistant}}), failure(AIFailure::image().message()));

  // A dismissed selection clears the held image.
  std::filesystem::remove(source());
  EXPECT_EQ(captured(), ok({{"image", nullptr}, {"cancelled", true}}));
  EXPECT_FALSE(bridge->heldImage());
}

TEST_F(CaptureTest, CancelledCaptureStaysHiddenWhenThePageChanged) {
  useTool("exec sleep 600");
  bridge->setRoute("assistant");
  post("capture");
  scheduler.runPosted();
  ASSERT_TRUE(capture->open());
  // Page selection: the route changes, then the bridge's request is cancelled.
  bridge->setRoute("settings");
  bridge->cancel();
  waitForTimeline(1);
  scheduler.runPosted();
  EXPECT_EQ(timeline, (std::vector<json>{{{"reply", failure(cancelled)}}}));
  EXPECT_EQ(owner->calls, std::vector<std::string>{"hideWindow"});
  EXPECT_FALSE(bridge->requestPending());
}

TEST_F(CaptureTest, CancelIsAnsweredBeforeTheCaptureItCancels) {
  useTool("exec sleep 600");
  post("capture");
  scheduler.runPosted();
  ASSERT_TRUE(capture->open());
  post("cancel");
  waitForTimeline(2);
  scheduler.runPosted();
  EXPECT_EQ(timeline, (std::vector<json>{{{"reply", ok()}}, {{"reply", failure(cancelled)}}}));
  EXPECT_FALSE(bridge->requestPending());
}

TEST_F(CaptureTest, ACaptureFailureKeepsTheHeldImage) {
  const ChatImage first(testing::makePNG({.width = 3, .height = 2}));
  offer(first.png());
  captured();
  offer(testing::makePNG({.width = 8'193, .height = 1}));
  EXPECT_EQ(captured(), failure(AIFailure::image().message()));
  EXPECT_EQ(bridge->heldImage(), first);
  // Not on the assistant page: the window stays hidden after each capture.
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"hideWindow", "hideWindow"}));
}

TEST_F(WorkspaceBridgeTest, SpeechStartsWithThePagesTextAndReportsThroughEvents) {
  send("bootstrap");
  timeline.clear();
  post("speech.start", {{"language", "zh-CN"}, {"text", "so far"}});
  scheduler.runPosted();
  EXPECT_EQ(speech->language, "zh-CN");
  EXPECT_TRUE(speech->recording());
  // The recording reports as it starts, then the message is answered.
  ASSERT_GE(timeline.size(), 2u);
  EXPECT_EQ(timeline.back(), json({{"reply", ok()}}));
  const auto& event = timeline[0]["script"].get_ref<const std::string&>();
  EXPECT_NE(event.find(R"("recording":true)"), std::string::npos) << event;
  EXPECT_NE(event.find(R"("text":"so far","type":"speech")"), std::string::npos) << event;

  timeline.clear();
  post("speech.stop");
  EXPECT_EQ(timeline.back(), json({{"reply", ok()}}));
  EXPECT_FALSE(speech->recording());
  EXPECT_NE(timeline[0]["script"].get<std::string>().find(R"("recording":false)"), std::string::npos);
  post("speech.stop");  // nothing records
  EXPECT_EQ(timeline.back(), json({{"reply", ok()}}));
}

}  // namespace
}  // namespace quorvel
