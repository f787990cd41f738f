#include <gtest/gtest.h>

#include <optional>

#include "assistant/ai_service.h"
#include "assistant_printers.h"

namespace quorvel {
namespace {

struct ReplyCase {
  const char* name;
  long status;
  std::string body;
  std::optional<std::string> text;  // absent: the failure below
  AIFailure failure = AIFailure::response();
};

void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

class ReplyParseTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyParseTest, TakesTheFirstChoiceOnlyWhenItStopped) {
  const auto& c = GetParam();
  try {
    std::string text = AIService::parse(c.body, c.status);
    ASSERT_TRUE(c.text) << "parsed " << text;
    EXPECT_EQ(text, *c.text);
  } catch (const AIFailure& failure) {
    ASSERT_FALSE(c.text) << failure.what();
    EXPECT_EQ(failure, c.failure);
  }
}

std::string choice(const std::string& json) { return R"({"choices":[)" + json + "]}"; }

const std::string capPrefix = R"({"choices":[{"finish_reason":"stop","message":{"content":")";
const std::string capSuffix = R"("}}]})";

std::string contentFilling(std::size_t size) { return std::string(size - capPrefix.size() - capSuffix.size(), 'a'); }
std::string bodyOfSize(std::size_t size) { return capPrefix + contentFilling(size) + capSuffix; }

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParseTest,
    ::testing::Values(
        ReplyCase{"spaces_kept", 200, choice(R"({"finish_reason":"stop","message":{"content":"  Hi  "}})"), "  Hi  "},
        ReplyCase{"other_members_ignored", 201,
                  R"({"id":"c1","usage":{"total_tokens":3},"choices":[{"finish_reason":"stop","index":0,)"
                  R"("message":{"role":"assistant","content":"ok"}},{"finish_reason":"length"}]})",
                  "ok"},
        ReplyCase{"escaped_slashes", 299, choice(R"({"finish_reason":"stop","message":{"content":"a\/b"}})"), "a/b"},
        ReplyCase{"length", 200, choice(R"({"finish_reason":"length","message":{"content":"cut"}})"), std::nullopt},
        ReplyCase{"no_finish_reason", 200, choice(R"({"message":{"content":"x"}})"), std::nullopt},
        ReplyCase{"finish_reason_not_text", 200, choice(R"({"finish_reason":1,"message":{"content":"x"}})"),
                  std::nullopt},
        ReplyCase{"empty_choices", 200, R"({"choices":[]})", std::nullopt},
        ReplyCase{"choices_not_objects", 200, R"({"choices":[{"finish_reason":"stop","message":{"content":"x"}},3]})",
                  std::nullopt},
        ReplyCase{"no_choices", 200, R"({"id":"x"})", std::nullopt},
        ReplyCase{"blank_content", 200, choice(R"({"finish_reason":"stop","message":{"content":" \n\t "}})"),
                  std::nullopt},
        ReplyCase{"content_not_text", 200, choice(R"({"finish_reason":"stop","message":{"content":null}})"),
                  std::nullopt},
        ReplyCase{"message_not_object", 200, choice(R"({"finish_reason":"stop","message":"x"})"), std::nullopt},
        ReplyCase{"top_level_array", 200, "[1]", std::nullopt},
        ReplyCase{"not_json", 200, "<html>", std::nullopt},
        ReplyCase{"nested_too_deep", 200,
                  R"({"usage":)" + std::string(100, '[') + std::string(100, ']') +
                      R"(,"choices":[{"finish_reason":"stop","message":{"content":"x"}}]})",
                  std::nullopt},
        ReplyCase{"at_the_cap", 200, bodyOfSize(2'000'000), contentFilling(2'000'000)},
        ReplyCase{"over_the_cap", 200, bodyOfSize(2'000'001), std::nullopt},
        ReplyCase{"unauthorized", 401, "{}", std::nullopt, AIFailure::status(401)},
        ReplyCase{"rate_limited", 429, "", std::nullopt, AIFailure::status(429)},
        ReplyCase{"server_error_with_text", 500,
                  choice(R"({"finish_reason":"stop","message":{"content":"ignored"}})"), std::nullopt,
                  AIFailure::status(500)},
        ReplyCase{"redirect", 302, "", std::nullopt, AIFailure::status(302)},
        ReplyCase{"informational", 199, "", std::nullopt, AIFailure::status(199)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AIFailureTest, StatusMessageCarriesTheCode) {
  EXPECT_EQ(std::string(AIFailure::status(401).what()),
            "The service returned an error (401). Check your API key, model and quota.");
  EXPECT_EQ(AIFailure::status(401).statusCode(), 401);
  EXPECT_NE(AIFailure::status(401), AIFailure::status(500));
}

}  // namespace
}  // namespace quorvel
