#include <gtest/gtest.h>

#include "bridge/page_events.h"
#include "bridge/page_message.h"
#include "bridge/page_reply.h"

namespace quorvel {
namespace {

using nlohmann::json;

int ownView = 0;
int otherView = 0;

struct AdmissionCase {
  std::string name;
  PageMessage message;
  bool ownerExists = true;
};

class AdmissionRefusal : public ::testing::TestWithParam<AdmissionCase> {};

TEST_P(AdmissionRefusal, IsRefused) {
  EXPECT_FALSE(admitPageMessage(GetParam().message, &ownView, GetParam().ownerExists));
}

const json action = {{"action", "bootstrap"}};

INSTANTIATE_TEST_SUITE_P(
    Senders, AdmissionRefusal,
    ::testing::Values(AdmissionCase{"SubFrame", {action, false, &ownView, "about:blank"}},
                      AdmissionCase{"AnotherView", {action, true, &otherView, "about:blank"}},
                      AdmissionCase{"NoView", {action, true, nullptr, "about:blank"}},
                      AdmissionCase{"NavigatedAway", {action, true, &ownView, "https://example.com/"}},
                      AdmissionCase{"AboutBlankWithFragment", {action, true, &ownView, "about:blank#x"}},
                      AdmissionCase{"FrameWithoutAddress", {action, true, &ownView, std::nullopt}},
                      AdmissionCase{"StringBody", {json("bootstrap"), true, &ownView, "about:blank"}},
                      AdmissionCase{"EmptyMap", {json::object(), true, &ownView, "about:blank"}},
                      AdmissionCase{"ListBody", {json::array({action}), true, &ownView, "about:blank"}},
                      AdmissionCase{"NoAction", {{{"value", json::object()}}, true, &ownView, "about:blank"}},
                      AdmissionCase{"NumericAction", {{{"action", 1}}, true, &ownView, "about:blank"}},
                      AdmissionCase{"OwnerGone", {action, true, &ownView, "about:blank"}, false}),
    [](const auto& test) { return test.param.name; });

TEST(Admission, DecodesTheArgumentsAndTreatsOtherValuesAsEmpty) {
  auto admitted = admitPageMessage({{{"action", "route"}, {"value", {{"route", "voice"}}}}, true, &ownView, "about:blank"},
                                   &ownView, true);
  ASSERT_TRUE(admitted);
  EXPECT_EQ(admitted->action, "route");
  EXPECT_EQ(admitted->value, json({{"route", "voice"}}));

  for (const json& value : {json("x"), json::array({1}), json(nullptr)}) {
    auto decoded = admitPageMessage({{{"action", "a"}, {"value", value}}, true, &ownView, "about:blank"}, &ownView, true);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->value, json::object());
  }
  // Without a view on either side the identity check passes; the address is still required.
  EXPECT_TRUE(admitPageMessage({action, true, nullptr, "about:blank"}, nullptr, true));
  EXPECT_FALSE(admitPageMessage({action, true, nullptr, std::nullopt}, nullptr, true));
}

TEST(StampedMessage, LoneSurrogatesBecomeReplacementCharactersAndTheMessageIsAdmitted) {
  // Texts as the web view writes a page's strings: lone surrogates as escapes, like WebKit's own.
  const struct {
    std::string escaped;
    std::string text;
  } cases[] = {
      {R"(a\ud83d)", "a\uFFFD"},                    // a half-deleted emoji at the end
      {R"(\ude00 b)", "\uFFFD b"},                   // its other half
      {R"(\ud83d\u0041)", "\uFFFDA"},                // a high surrogate before a letter
      {R"(\ud83d\ud83d\ude00)", "\uFFFD\U0001F600"},  // a pair after a lone one is kept
      {R"(\ud83d\ude00)", "\U0001F600"},
      {R"(\\ud83d)", "\\ud83d"},                      // an escaped backslash, then plain letters
      {R"(\n\u00e9\"\/)", "\n\u00e9\"/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    const auto message = readStampedMessage(
        R"({"mainFrame":true,"address":"about:blank","body":{"action":"clipboard.write","value":{"text":")" +
            c.escaped + R"("}}})",
        &ownView);
    ASSERT_TRUE(message);
    const auto admitted = admitPageMessage(*message, &ownView, true);
    ASSERT_TRUE(admitted);
    EXPECT_EQ(admitted->value, json({{"text", c.text}}));
  }
  EXPECT_FALSE(readStampedMessage(R"({"address":"about:blank","body":{"action":"a"}})", &ownView));
  EXPECT_FALSE(readStampedMessage(R"({"mainFrame":true,"address":"about:blank","body":"\ud83)", &ownView));
}

TEST(PageReply, AnswersOnceAndWindowClosedWhenDroppedUnanswered) {
  std::vector<PageAnswer> answers;
  {
    PageReply reply([&](PageAnswer a) { answers.push_back(std::move(a)); });
    PageReply copy = reply;
    copy.ok({{"text", "hi"}});
    reply.fail("late");
    reply.refuse();
    EXPECT_TRUE(reply.answered());
  }
  {
    PageReply dropped([&](PageAnswer a) { answers.push_back(std::move(a)); });
  }
  {
    PageReply refused([&](PageAnswer a) { answers.push_back(std::move(a)); });
    refused.refuse();
  }
  EXPECT_EQ(answers, (std::vector<PageAnswer>{
                         {json{{"ok", true}, {"text", "hi"}}, std::nullopt},
                         {json{{"ok", false}, {"error", "Window closed."}}, std::nullopt},
                         {std::nullopt, "unauthorized"},
                     }));
}

TEST(PageEvents, QueueUntilReadyThenDeliverInOrderAsCustomEvents) {
  std::vector<std::string> scripts;
  PageEventQueue queue("halvane:workspace", [&](const std::string& s) { scripts.push_back(s); });
  queue.emit({{"type", "navigate"}, {"route", "assistant"}});
  queue.emit({{"type", "speech"}, {"text", "é"}});
  EXPECT_TRUE(scripts.empty());
  queue.becameReady();
  queue.emit({{"type", "late"}});
  queue.emit({{"type", "bad"}, {"text", "\xff"}});  // not UTF-8: dropped
  EXPECT_EQ(scripts, (std::vector<std::string>{
                         R"(window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:{"route":"assistant","type":"navigate"}})))",
                         "window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:{\"text\":\"\xC3\xA9\",\"type\":\"speech\"}}))",
                         R"(window.dispatchEvent(new CustomEvent('halvane:workspace',{detail:{"type":"late"}})))",
                     }));
  EXPECT_TRUE(queue.queued().empty());
}

}  // namespace
}  // namespace quorvel
