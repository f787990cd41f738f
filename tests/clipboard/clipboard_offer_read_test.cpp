#include "clipboard/clipboard_offer_read.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

using Part = ClipboardOfferRead::Part;
using Outcome = ClipboardOfferRead::Outcome;
using Step = std::function<void(ClipboardOfferRead&)>;

Step targets(std::optional<std::vector<std::string>> types, std::int64_t at = 1) {
  return [=](ClipboardOfferRead& read) { read.targetsAnswered(types, at); };
}
Step whole(Part part, std::optional<std::string> bytes, std::int64_t at = 1) {
  return [=](ClipboardOfferRead& read) {
    read.answered(part, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt, at);
  };
}
Step incrementally(Part part, std::vector<std::string> chunks, std::int64_t at = 1) {
  return [=](ClipboardOfferRead& read) {
    read.incrementsStarted(part, at);
    for (const auto& chunk : chunks) read.increment(part, chunk, at);
  };
}
Step askHint(std::int64_t at = 1) {
  return [=](ClipboardOfferRead& read) { read.asked(Part::hint, at); };
}
Step clock(std::int64_t at) {
  return [=](ClipboardOfferRead& read) { read.checkTime(at); };
}

const std::vector<std::string> plain = {"TARGETS", "UTF8_STRING"};
const std::vector<std::string> hinted = {"TARGETS", "UTF8_STRING", "x-kde-passwordManagerHint"};
const std::string overLimit(ClipboardOfferRead::maximumTextBytes + 1, 'a');
const std::string atLimit(ClipboardOfferRead::maximumTextBytes, 'a');

struct Case {
  const char* name;
  std::vector<Step> steps;
  Outcome outcome;
  std::optional<std::string> text;
};

TEST(ClipboardOfferRead, ReachesItsOutcomeWhateverOrderTheAnswersComeIn) {
  const std::vector<Case> cases = {
      {"text before targets", {whole(Part::text, "alpha"), targets(plain)}, Outcome::deliver, "alpha"},
      {"targets before text", {targets(plain), whole(Part::text, "alpha")}, Outcome::deliver, "alpha"},
      {"text read, targets still due", {whole(Part::text, "alpha")}, Outcome::waiting, std::nullopt},
      {"text read, then concealed targets",
       {whole(Part::text, "hunter2"), targets(std::vector<std::string>{"UTF8_STRING", "org.nspasteboard.ConcealedType"})},
       Outcome::deliver, std::nullopt},
      {"hint offered: asked before the text is given", {whole(Part::text, "pw"), targets(hinted)}, Outcome::readHint,
       std::nullopt},
      {"hint asked, not answered", {whole(Part::text, "pw"), targets(hinted), askHint()}, Outcome::waiting, std::nullopt},
      {"secret hint", {whole(Part::text, "pw"), targets(hinted), askHint(), whole(Part::hint, "secret")}, Outcome::deliver,
       std::nullopt},
      {"secret hint in increments",
       {targets(hinted), askHint(), incrementally(Part::hint, {"sec", "ret", ""}), whole(Part::text, "pw")},
       Outcome::deliver, std::nullopt},
      {"other hint", {targets(hinted), askHint(), whole(Part::hint, "public"), whole(Part::text, "pw")}, Outcome::deliver,
       "pw"},
      {"hint refused", {whole(Part::text, "pw"), targets(hinted), askHint(), whole(Part::hint, std::nullopt)},
       Outcome::dropped, std::nullopt},
      {"targets refused", {whole(Part::text, "alpha"), targets(std::nullopt)}, Outcome::dropped, std::nullopt},
      {"no UTF-8 text", {targets(std::vector<std::string>{"image/png"}), whole(Part::text, std::nullopt)},
       Outcome::readElsewhere, std::nullopt},
      {"text in increments", {targets(plain), incrementally(Part::text, {"al", "ph", "a", ""})}, Outcome::deliver, "alpha"},
      {"increments not ended", {targets(plain), incrementally(Part::text, {"al", "ph"})}, Outcome::waiting, std::nullopt},
      {"text at the limit", {targets(plain), whole(Part::text, atLimit)}, Outcome::deliver, atLimit},
      {"text past the limit", {targets(plain), whole(Part::text, overLimit)}, Outcome::dropped, std::nullopt},
      {"increments past the limit",
       {targets(plain), incrementally(Part::text, {atLimit, "b"}), whole(Part::text, "late")}, Outcome::dropped,
       std::nullopt},
      {"a second answer changes nothing", {targets(plain), whole(Part::text, "first"), whole(Part::text, "second")},
       Outcome::deliver, "first"},
      {"silent owner, just in time", {targets(plain, 10), clock(10 + ClipboardOfferRead::answerTimeoutMs - 1)},
       Outcome::waiting, std::nullopt},
      {"silent owner, given up", {targets(plain, 10), clock(10 + ClipboardOfferRead::answerTimeoutMs)}, Outcome::dropped,
       std::nullopt},
      {"increments keep the read alive",
       {targets(plain), incrementally(Part::text, {"a"}, 900), clock(1800), incrementally(Part::text, {"b", ""}, 1850)},
       Outcome::deliver, "ab"},
      {"a late text after giving up", {clock(5000), whole(Part::text, "late"), targets(plain)}, Outcome::dropped,
       std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ClipboardOfferRead read(0);
    for (const auto& step : test.steps) step(read);
    EXPECT_EQ(read.outcome(), test.outcome);
    EXPECT_EQ(read.offer().text, test.text);
  }
}

TEST(ClipboardOfferRead, DeliversTheTypesAndHintOfAPrivateOffer) {
  ClipboardOfferRead read(0);
  targets(hinted)(read);
  askHint()(read);
  whole(Part::hint, "secret")(read);
  whole(Part::text, "pw")(read);
  const auto offer = read.offer();
  EXPECT_EQ(offer.types, hinted);
  EXPECT_EQ(offer.passwordManagerHint, "secret");
  EXPECT_FALSE(read.deadlineMs());
}

TEST(ClipboardOfferRead, TheDeadlineFollowsTheLastAnswer) {
  ClipboardOfferRead read(100);
  EXPECT_EQ(read.deadlineMs(), 100 + ClipboardOfferRead::answerTimeoutMs);
  targets(plain, 400)(read);
  EXPECT_EQ(read.deadlineMs(), 400 + ClipboardOfferRead::answerTimeoutMs);
  whole(Part::text, "alpha", 450)(read);
  EXPECT_FALSE(read.deadlineMs());
}

}  // namespace
}  // namespace quorvel::testing
