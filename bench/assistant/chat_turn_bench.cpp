// A chat turn carrying an 8,000,000-byte PNG and answered with a 2,000,000-byte reply, against the
// loopback chat service; beside it, the curl program posting the same body to the same service.
#include <benchmark/benchmark.h>

#include <fstream>

#include "assistant/ai_service.h"
#include "assistant/secret_store_libsecret.h"
#include "loopback_chat_service.h"
#include "support/manual_scheduler.h"
#include "png_maker.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using benchsupport::service;
using benchsupport::spawn;
using benchsupport::waitForExit;

// Noise pixels (1,600 × 1,660 RGB, stored uncompressed) padded to exactly 8,000,000 bytes.
const std::vector<ChatMessage>& conversation() {
  static const std::vector<ChatMessage> messages = {
      {ChatMessage::Role::user, "What does this screenshot show?",
       ChatImage(testing::makePNG({.width = 1'600, .height = 1'660, .noise = true, .exactBytes = 8'000'000}))}};
  return messages;
}

const AISettings& settings() {
  static const AISettings chosen{service().endpoint(), "bench-model"};
  return chosen;
}

void ChatTurn(benchmark::State& state) {
  const auto& messages = conversation();
  ManualScheduler scheduler;
  AIService ai(scheduler, std::make_shared<LibsecretSecretStore>(), service().folder() + "/ai-settings.json",
               [](const AISettings&) {
    return std::optional<std::string>("sk-bench");
  });
  ai.save(settings(), std::nullopt);
  for (auto _ : state) {
    std::optional<ChatOutcome> outcome;
    ai.chat(messages, CancellationToken(), [&](ChatOutcome received) { outcome = std::move(received); });
    while (!outcome) {
      scheduler.waitForPost(10s);
      scheduler.runPosted();
    }
    if (!std::holds_alternative<std::string>(*outcome)) state.SkipWithError("the turn failed");
  }
}
BENCHMARK(ChatTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlPostingTheSameBody(benchmark::State& state) {
  const HttpRequest request = AIService::chatRequest(settings(), CheckedConversation::of(conversation()), "sk-bench");
  const std::string bodyFile = service().folder() + "/body.json";
  std::ofstream(bodyFile, std::ios::binary) << request.body;
  const std::string url = request.url;
  for (auto _ : state) {
    pid_t pid = spawn({"/usr/bin/curl", "--silent", "--fail", "--output", "/dev/null", "--header",
                       "Content-Type: application/json", "--header", "Authorization: Bearer sk-bench", "--header",
                       "Expect:", "--data-binary", "@" + bodyFile, url});
    if (waitForExit(pid) != 0) state.SkipWithError("curl failed");
  }
}
BENCHMARK(CurlPostingTheSameBody)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of a turn on their own.
void BuildRequest(benchmark::State& state) {
  const auto checked = CheckedConversation::of(conversation());
  for (auto _ : state) benchmark::DoNotOptimize(AIService::chatRequest(settings(), checked, "sk-bench"));
}
BENCHMARK(BuildRequest)->Unit(benchmark::kMillisecond);

void AdmitImage(benchmark::State& state) {
  for (auto _ : state) ChatImage::admit(conversation().front().image->png());
}
BENCHMARK(AdmitImage)->Unit(benchmark::kMillisecond);

void ParseReply(benchmark::State& state) {
  const std::string prefix = R"({"choices":[{"finish_reason":"stop","message":{"content":")";
  const std::string suffix = R"("}}]})";
  const std::string reply = prefix + std::string(2'000'000 - prefix.size() - suffix.size(), 'a') + suffix;
  for (auto _ : state) benchmark::DoNotOptimize(AIService::parse(reply, 200));
}
BENCHMARK(ParseReply)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
