#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "assistant/ai_service.h"
#include "assistant/region_capture.h"
#include "clipboard/clipboard_history.h"
#include "core/files.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"
#include "voice/voice_recognition.h"
#include "voice_fakes.h"
#include "workspace/workspace_bridge.h"

namespace quorvel::testing {

using nlohmann::json;

// Keys in memory, by (service, account).
class MemorySecretStore final : public SecretStore {
 public:
  std::map<std::string, std::string> secrets;

  Lookup find(std::string_view service, std::string_view account) override {
    auto found = secrets.find(name(service, account));
    if (found == secrets.end()) return {};
    return {Status::ok, found->second};
  }
  Status save(std::string_view service, std::string_view account, std::string_view secret) override {
    secrets[name(service, account)] = secret;
    return Status::ok;
  }
  Status remove(std::string_view service, std::string_view account) override {
    return secrets.erase(name(service, account)) ? Status::ok : Status::notFound;
  }

 private:
  static std::string name(std::string_view service, std::string_view account) {
    return std::string(service) + "|" + std::string(account);
  }
};

// The application and its window, recording what the bridge asks of them.
class RecordingOwner final : public WorkspaceOwner {
 public:
  RecordingOwner(PreferenceStore& web, ClipboardHistory& history) : web_(web), history_(history) {}

  PreferenceStore& webPreferences() override { return web_; }
  std::string clipboardText() override { return clipboard; }
  void setClipboardText(const std::string& text) override {
    clipboard = text;
    calls.push_back("setClipboardText");
  }
  void setClipboardImage(const std::string& png) override {
    clipboard = png;
    calls.push_back("setClipboardImage");
  }
  ClipboardHistory& clipboardHistory() override { return history_; }
  void chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) override {
    folderChoosers.push_back(std::move(done));
  }
  void openLink(const std::string& address, std::function<void(bool)> done) override {
    calls.push_back("openLink " + address);
    linkOpenings.push_back(std::move(done));
  }
  void openSearch() override { calls.push_back("openSearch"); }
  void stopFileSearch() override { calls.push_back("stopFileSearch"); }
  void setDeviceEditorVisible(bool visible) override { calls.push_back(visible ? "showDevices" : "hideDevices"); }
  void showPage(const std::string& route) override { calls.push_back("showPage " + route); }
  std::vector<std::string> paletteIDs() override { return {"graphite", "ocean"}; }
  std::string selectedPaletteID() override { return "ocean"; }
  void applyAppearance(const std::string& mode) override { calls.push_back("applyAppearance " + mode); }
  void hideWorkspaceWindow() override { calls.push_back("hideWindow"); }
  void showWorkspaceWindow() override { calls.push_back("showWindow"); }

  std::string clipboard;
  std::vector<std::string> calls;
  std::vector<std::function<void(std::optional<std::vector<std::string>>)>> folderChoosers;
  std::vector<std::function<void(bool)>> linkOpenings;

 private:
  PreferenceStore& web_;
  ClipboardHistory& history_;
};

// The workspace view: what happens in it, replies and scripts alike, in one timeline.
class RecordingPage final : public WorkspacePage {
 public:
  explicit RecordingPage(std::vector<json>& timeline) : timeline_(timeline) {}
  const void* view() const override { return this; }
  void runScript(const std::string& script) override { timeline_.push_back({{"script", script}}); }

 private:
  std::vector<json>& timeline_;
};

// A bridge wired to recording stand-ins, real preference stores, a real AI service (keys in memory)
// and a region capture whose command the test scripts.
class BridgeFixture {
 public:
  explicit BridgeFixture(std::string captureScript = "exit 1")
      : workspaceStore("workspace", folder / "workspace.json"),
        webStore("web", folder / "web.json"),
        secrets(std::make_shared<MemorySecretStore>()),
        ai(scheduler, secrets, folder / "ai-settings.json"),
        history(
            scheduler, folder / "clipboard-history.json", {}, [] { return std::int64_t{1}; },
            [this] { return "entry-" + std::to_string(++historyIDs); }),
        owner(std::make_shared<RecordingOwner>(webStore, history)),
        page(std::make_shared<RecordingPage>(timeline)),
        captureScript_(std::move(captureScript)) {
    speech = std::make_shared<VoiceRecognition>(
        scheduler, permissions, [this](const std::string&) { return recognizer; }, fakeMicrophone(microphone),
        AppFolders{folder / "Resources", folder / "data", {}}, std::make_shared<PreferenceStore>("standard", folder / "standard.json"));
    files::writeAtomically(folder.path() / "Resources" / "Info.json",
                           R"({"NSMicrophoneUsageDescription": "m", "NSSpeechRecognitionUsageDescription": "s"})");
    capture = std::make_shared<RegionCapture>(scheduler, RegionCapture::alwaysAllowed, RegionCapture::alwaysAllowed,
                                              [this](const std::string& file) {
                                                return RegionCapture::Invocation{
                                                    "/bin/sh", {"-c", captureScript_, "capture", file}};
                                              });
    bridge = std::make_shared<WorkspaceBridge>(scheduler, ai, workspaceStore, speech, capture);
    bridge->setOwner(owner);
    bridge->setPage(page);
  }

  // Posts a message as the workspace page's main frame at about:blank; its answer joins the timeline.
  void post(const std::string& action, json value = json::object()) {
    postBody({{"action", action}, {"value", std::move(value)}});
  }
  void postBody(json body) {
    bridge->receive(PageMessage{std::move(body), true, page.get(), "about:blank"}, recorder());
  }
  PageReply recorder() {
    return PageReply([this](PageAnswer answer) {
      timeline.push_back(answer.result ? json{{"reply", *answer.result}} : json{{"error", *answer.error}});
    });
  }

  // Sends one message, runs the main loop, and returns its answer (the only timeline entry it added).
  json send(const std::string& action, json value = json::object()) {
    const auto before = timeline.size();
    post(action, std::move(value));
    scheduler.runPosted();
    if (timeline.size() != before + 1) throw std::runtime_error(action + ": expected exactly one answer");
    return timeline.back().contains("reply") ? timeline.back()["reply"] : timeline.back();
  }

  // Runs the main loop, waiting for work from other threads, until the timeline has grown to size.
  void waitForTimeline(std::size_t size, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    scheduler.runPosted();
    while (timeline.size() < size && std::chrono::steady_clock::now() < deadline) {
      scheduler.waitForPost(std::chrono::milliseconds(50));
      scheduler.runPosted();
    }
  }

  TempFolder folder;
  // The start-at-login entry lands in the test's folder, never in the user's.
  ScopedEnv configHome{"XDG_CONFIG_HOME", (folder / "config").c_str()};
  // Before the scheduler: replies still queued when it goes are answered into it.
  std::vector<json> timeline;
  ManualScheduler scheduler;
  PreferenceStore workspaceStore;
  PreferenceStore webStore;
  std::shared_ptr<MemorySecretStore> secrets;
  AIService ai;
  int historyIDs = 0;
  ClipboardHistory history;
  std::shared_ptr<RecordingOwner> owner;
  std::shared_ptr<RecordingPage> page;
  std::shared_ptr<FakePermissions> permissions = std::make_shared<FakePermissions>();
  std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
  std::shared_ptr<MicrophoneFeed> microphone = std::make_shared<MicrophoneFeed>();
  std::shared_ptr<VoiceRecognition> speech;
  std::shared_ptr<RegionCapture> capture;
  std::shared_ptr<WorkspaceBridge> bridge;

 private:
  std::string captureScript_;
};

inline json failure(const std::string& message) { return {{"ok", false}, {"error", message}}; }
inline json ok(json fields = json::object()) {
  json result{{"ok", true}};
  result.update(fields);
  return result;
}

}  // namespace quorvel::testing
