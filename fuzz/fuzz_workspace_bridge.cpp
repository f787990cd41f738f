// The workspace page's messages: the envelope and every action's arguments, through the real bridge
// with recording stand-ins for the window and the chat service.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json_limits.h"
#include "workspace/workspace_fixture.h"

namespace {

using namespace quorvel;

// One bridge for the whole run; destroyed at exit, which removes its folder.
testing::BridgeFixture& fixture() {
  static testing::BridgeFixture made;
  static const bool answering = [] {
    made.bridge->setChatResponder([](std::vector<ChatMessage>, CancellationToken, AIService::ChatCompletion completion) {
      completion(std::string("an answer"));
    });
    return true;
  }();
  (void)answering;
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto body = json_limits::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!body) return 0;
  // A capture starts the selection tool, a process per input: its one argument-free path is covered
  // by the unit tests.
  if (body->is_object() && body->value("action", nlohmann::json()) == "capture") return 0;
  auto& bridge = fixture();
  bridge.postBody(std::move(*body));
  bridge.scheduler.runPosted();
  for (auto& choose : bridge.owner->folderChoosers) choose(std::nullopt);
  bridge.owner->folderChoosers.clear();
  for (auto& open : bridge.owner->linkOpenings) open(false);
  bridge.owner->linkOpenings.clear();
  bridge.scheduler.runPosted();
  bridge.timeline.clear();
  bridge.owner->calls.clear();
  return 0;
}
