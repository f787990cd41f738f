// A short chat turn against the loopback chat service, made through the workspace bridge (the page's
// message, admission, conversation checks, the reply object) beside the same turn made by AIService.
#include <benchmark/benchmark.h>

#include "loopback_chat_service.h"
#include "workspace_fixture.h"

namespace quorvel {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string route = "/spaces";

void waitFor(ManualScheduler& scheduler, const std::function<bool()>& done) {
  while (!done()) {
    scheduler.waitForPost(10s);
    scheduler.runPosted();
  }
}

void ChatThroughTheBridge(benchmark::State& state) {
  testing::BridgeFixture fixture;
  fixture.ai.save({benchsupport::service().endpoint(route), "bench-model"}, "sk-bench");
  fixture.bridge->setRoute("assistant");
  const json body = {{"action", "chat"},
                     {"value", {{"messages", {{{"role", "user"}, {"content", "What is a monad?"}}}}}}};
  for (auto _ : state) {
    std::optional<PageAnswer> answer;
    fixture.bridge->receive(PageMessage{body, true, fixture.page.get(), "about:blank"},
                            PageReply([&](PageAnswer received) { answer = std::move(received); }));
    waitFor(fixture.scheduler, [&] { return answer.has_value(); });
    // The cleanup step frees the bridge for the next turn.
    fixture.scheduler.runPosted();
    if (!answer->result || !(*answer->result)["ok"].get<bool>()) state.SkipWithError("the turn failed");
  }
}
BENCHMARK(ChatThroughTheBridge)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ChatThroughAIService(benchmark::State& state) {
  testing::BridgeFixture fixture;
  fixture.ai.save({benchsupport::service().endpoint(route), "bench-model"}, "sk-bench");
  const std::vector<ChatMessage> messages{{ChatMessage::Role::user, "What is a monad?", std::nullopt}};
  for (auto _ : state) {
    std::optional<ChatOutcome> outcome;
    fixture.ai.chat(messages, CancellationToken(), [&](ChatOutcome received) { outcome = std::move(received); });
    waitFor(fixture.scheduler, [&] { return outcome.has_value(); });
    if (!std::holds_alternative<std::string>(*outcome)) state.SkipWithError("the turn failed");
  }
}
BENCHMARK(ChatThroughAIService)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
