#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assistant/ai_service.h"
#include "assistant/chat_image.h"
#include "assistant/chat_message.h"
#include "assistant/region_capture.h"
#include "bridge/page_events.h"
#include "bridge/page_message.h"
#include "bridge/page_reply.h"
#include "core/background_work.h"
#include "core/cancellation_token.h"
#include "core/preference_store.h"
#include "core/scheduler.h"
#include "voice/voice_recognition.h"
#include "workspace/workspace_owner.h"

namespace quorvel {

enum class WorkspaceAction;

// The one object through which the workspace page and the application talk: it admits the page's
// messages, answers each exactly once, runs the one cancellable request ("chat" or "capture") and
// pushes events ("halvane:workspace") into the page once it has sent "bootstrap".
// Main loop only; what it hands out to requests and callbacks is silenced by its guard when it goes.
class WorkspaceBridge {
 public:
  // Answers a chat turn in place of the AI service; same contract as AIService::chat.
  using ChatResponder =
      std::function<void(std::vector<ChatMessage>, CancellationToken, AIService::ChatCompletion)>;

  static constexpr char eventName[] = "halvane:workspace";

  // `ai` answers the chat turns and holds the service's settings; workspacePreferences is the
  // process-wide workspace store (WorkspacePreferences::defaults()).
  WorkspaceBridge(Scheduler& scheduler, AIService& ai, PreferenceStore& workspacePreferences,
                  std::shared_ptr<VoiceRecognition> speech, std::shared_ptr<RegionCapture> capture);
  WorkspaceBridge(const WorkspaceBridge&) = delete;
  WorkspaceBridge& operator=(const WorkspaceBridge&) = delete;

  // Set by the workspace window; both are held weakly.
  void setOwner(std::weak_ptr<WorkspaceOwner> owner) { owner_ = std::move(owner); }
  void setPage(std::weak_ptr<WorkspacePage> page) { page_ = std::move(page); }
  // Test seam: answers "chat" instead of the AI service. Nothing in the application sets it.
  void setChatResponder(ChatResponder responder) { responder_ = std::move(responder); }

  // Every page message enters here; reply receives exactly one answer, now or later.
  void receive(const PageMessage& message, PageReply reply);

  // Delivers an event record to the page now, or queues it until "bootstrap".
  void emit(nlohmann::json event);
  // {"type": "navigate", "route": route, "draft"?, "action"?}.
  void navigate(const std::string& route, const std::optional<std::string>& draft = std::nullopt,
                const std::optional<std::string>& action = std::nullopt);
  // {"type": "settings", "state": the values the page shows}, after a change made anywhere. Not queued:
  // a page that has not started yet reads them all with "bootstrap".
  void sendSettings();
  // Cancels the running request (it answers "Cancelled. Your draft was kept." itself) and any open
  // screen selection.
  void cancel();
  // Ends the voice page's recording, keeping its text.
  void stopSpeech();

  // The page route the workspace shows: "devices", "assistant", "clipboard", "voice" or "settings".
  const std::string& route() const { return route_; }
  void setRoute(std::string route) { route_ = std::move(route); }

  bool loaded() const { return events_.ready(); }
  bool requestPending() const { return pendingID_.has_value(); }
  const std::optional<ChatImage>& heldImage() const { return image_; }

 private:
  struct Request;

  void dispatch(WorkspaceOwner& owner, WorkspaceAction action, const nlohmann::json& value, const PageReply& reply);
  void startSpeech(const nlohmann::json& value, const PageReply& reply);
  // "chat" and "capture": at most one runs; its body starts at once and resumes on the main loop.
  void startRequest(WorkspaceOwner& owner, WorkspaceAction action, const nlohmann::json& value,
                    const PageReply& reply);
  void runChat(const std::shared_ptr<Request>& request, const nlohmann::json& value);
  void runCapture(const std::shared_ptr<Request>& request, WorkspaceOwner& owner);
  // Queues the clearing of pending_/pendingID_, which happens only while id is still the pending one.
  void finishRequest(const std::string& id);

  Scheduler& scheduler_;
  AIService& ai_;
  PreferenceStore& workspacePreferences_;
  std::weak_ptr<WorkspaceOwner> owner_;
  std::weak_ptr<WorkspacePage> page_;
  std::shared_ptr<VoiceRecognition> speech_;
  std::shared_ptr<RegionCapture> capture_;
  std::optional<CancellationToken> pending_;
  std::optional<std::string> pendingID_;
  std::optional<ChatImage> image_;
  ChatResponder responder_;
  PageEventQueue events_;
  std::string route_ = "settings";
  LifetimeGuard guard_;
};

}  // namespace quorvel
