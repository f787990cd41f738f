#include "workspace/workspace_bridge.h"

namespace quorvel {

struct WorkspaceBridge::Request {};

WorkspaceBridge::WorkspaceBridge(Scheduler& scheduler, PreferenceStore& workspacePreferences,
                                 std::shared_ptr<VoiceRecognition> speech, std::shared_ptr<RegionCapture> capture)
    : scheduler_(scheduler),
      workspacePreferences_(workspacePreferences),
      speech_(std::move(speech)),
      capture_(std::move(capture)),
      events_(eventName, [](const std::string&) {}) {}

void WorkspaceBridge::receive(const PageMessage&, PageReply reply) { reply.refuse(); }
void WorkspaceBridge::emit(nlohmann::json event) { events_.emit(std::move(event)); }
void WorkspaceBridge::navigate(const std::string&, const std::optional<std::string>&, const std::optional<std::string>&) {}
void WorkspaceBridge::cancel() {}
void WorkspaceBridge::stopSpeech() {}

}  // namespace quorvel
