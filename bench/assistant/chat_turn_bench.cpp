// A chat turn carrying an 8,000,000-byte PNG and answered with a 2,000,000-byte reply, against the
// loopback chat service; beside it, the curl program posting the same body to the same service.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "assistant/ai_service.h"
#include "core/manual_scheduler.h"
#include "png_maker.h"

extern char** environ;

namespace quorvel {
namespace {

using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  return pid;
}

int waitForExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The test suite's chat service, on its own port, for the life of the benchmark program.
class ChatService {
 public:
  ChatService() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-chat-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    const std::string portFile = folder_ + "/port";
    pid_ = spawn({"/usr/bin/python3", CHAT_SERVER_SCRIPT, "--port-file", portFile});
    for (int i = 0; i < 400 && !std::filesystem::exists(portFile); ++i) std::this_thread::sleep_for(25ms);
    std::ifstream(portFile) >> port_;
    if (port_ == 0) throw std::runtime_error("the chat service did not start");
  }
  ~ChatService() {
    kill(pid_, SIGTERM);
    waitForExit(pid_);
    std::filesystem::remove_all(folder_);
  }

  std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/bench"; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  pid_t pid_ = 0;
  int port_ = 0;
};

ChatService& service() {
  static ChatService running;
  return running;
}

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
  AIService ai(scheduler, service().folder() + "/ai-settings.json", [](const AISettings&) {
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
  const HttpRequest request = AIService::chatRequest(settings(), conversation(), "sk-bench");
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
  for (auto _ : state) benchmark::DoNotOptimize(AIService::chatRequest(settings(), conversation(), "sk-bench"));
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
