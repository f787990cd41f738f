#include "workspace/workspace_bridge.h"

#include <algorithm>

#include "assistant/ai_failure.h"
#include "assistant/chat_conversation.h"
#include "core/text.h"
#include "core/uuid.h"
#include "workspace/workspace_actions.h"
#include "workspace/workspace_message_arguments.h"
#include "workspace/workspace_messages.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr char cancelledMessage[] = "Cancelled. Your draft was kept.";
constexpr char busyMessage[] = "Another request is running. Cancel it or retry shortly.";
constexpr std::size_t maximumSpeechTextCharacters = 20'000;

// The page's conversation as chat messages; throws the AIFailure of the first broken rule.
std::vector<ChatMessage> conversation(const json& value, const std::optional<ChatImage>& held) {
  auto found = value.find("messages");
  if (found == value.end() || !found->is_array() || found->size() % 2 == 0 ||
      found->size() > ChatConversation::maximumMessages ||
      !std::all_of(found->begin(), found->end(), [](const json& m) { return m.is_object(); })) {
    throw AIFailure::conversationLimit();
  }
  std::vector<ChatMessage> messages;
  for (std::size_t index = 0; index < found->size(); ++index) {
    const json& message = (*found)[index];
    const auto role = index % 2 == 0 ? ChatMessage::Role::user : ChatMessage::Role::assistant;
    auto sentRole = message.find("role");
    auto content = message.find("content");
    if (sentRole == message.end() || !sentRole->is_string() ||
        sentRole->get_ref<const std::string&>() != roleName(role) || content == message.end() ||
        !content->is_string()) {
      throw AIFailure::configuration();
    }
    ChatMessage built{role, content->get<std::string>(), std::nullopt};
    // The page echoes the data URL it was given; the bridge attaches its own copy of the PNG.
    if (auto image = message.find("image"); image != message.end() && image->is_string()) {
      if (role != ChatMessage::Role::user || !held || held->dataURL() != image->get_ref<const std::string&>()) {
        throw AIFailure::image();
      }
      built.image = held;
    }
    messages.push_back(std::move(built));
  }
  return messages;
}

}  // namespace

// The one asynchronous request: what its body needs after each suspension.
struct WorkspaceBridge::Request {
  std::string id;
  PageReply reply;
  CancellationToken cancellation;
};

WorkspaceBridge::WorkspaceBridge(Scheduler& scheduler, AIService& ai, PreferenceStore& workspacePreferences,
                                 std::shared_ptr<VoiceRecognition> speech, std::shared_ptr<RegionCapture> capture)
    : scheduler_(scheduler),
      ai_(ai),
      workspacePreferences_(workspacePreferences),
      speech_(std::move(speech)),
      capture_(std::move(capture)),
      events_(eventName, [this](const std::string& script) {
        if (auto page = page_.lock()) page->runScript(script);
      }) {}

void WorkspaceBridge::receive(const PageMessage& message, PageReply reply) {
  auto page = page_.lock();
  auto owner = owner_.lock();
  auto envelope = admitPageMessage(message, page ? page->view() : nullptr, owner != nullptr);
  if (!envelope) return reply.refuse();
  auto action = workspaceAction(envelope->action);
  if (!action) return reply.fail("unsupported");
  dispatch(*owner, *action, envelope->value, reply);
}

void WorkspaceBridge::dispatch(WorkspaceOwner& owner, WorkspaceAction action, const json& value,
                               const PageReply& reply) {
  const WorkspaceMessageContext context{owner, ai_, workspacePreferences_, requestPending()};
  switch (action) {
    case WorkspaceAction::bootstrap: {
      reply.ok({{"state", workspaceStartupState(context)}});
      // After the reply, so the page has its start-up state before the first queued event.
      scheduler_.post(guard_.wrap([this] { events_.becameReady(); }));
      return;
    }
    case WorkspaceAction::cancel:
      // Answered first: cancelling a capture answers the capture at once, and the page hears the
      // cancel's own reply before that one.
      reply.ok();
      return cancel();
    case WorkspaceAction::route: {
      const auto& route = value.contains("route") ? value["route"] : json();
      static const std::vector<std::string> routes{"assistant", "clipboard", "voice", "devices", "settings"};
      if (!route.is_string() || std::find(routes.begin(), routes.end(), route.get<std::string>()) == routes.end()) {
        return reply.fail(message_arguments::invalid());
      }
      route_ = route.get<std::string>();
      owner.showPage(route_);
      return reply.ok();
    }
    case WorkspaceAction::speechStart:
      return startSpeech(value, reply);
    case WorkspaceAction::speechStop:
      speech_->stopRecording();
      return reply.ok();
    case WorkspaceAction::chat:
    case WorkspaceAction::capture:
      return startRequest(owner, action, value, reply);
    default:
      if (auto handler = workspaceMessageHandler(action)) handler(context, value, reply);
      else reply.fail("unsupported");
  }
}

void WorkspaceBridge::emit(json event) { events_.emit(std::move(event)); }

void WorkspaceBridge::navigate(const std::string& route, const std::optional<std::string>& draft,
                               const std::optional<std::string>& action) {
  json event{{"type", "navigate"}, {"route", route}};
  if (draft) event["draft"] = *draft;
  if (action) event["action"] = *action;
  emit(std::move(event));
}

void WorkspaceBridge::sendSettings() {
  auto owner = owner_.lock();
  if (!owner || !loaded()) return;
  const WorkspaceMessageContext context{*owner, ai_, workspacePreferences_, requestPending()};
  emit({{"type", "settings"}, {"state", workspaceCurrentSettings(context)}});
}

void WorkspaceBridge::cancel() {
  if (pending_) pending_->cancel();
  capture_->cancel();
}

void WorkspaceBridge::stopSpeech() { speech_->stopRecording(); }

void WorkspaceBridge::startSpeech(const json& value, const PageReply& reply) {
  auto language = value.find("language");
  auto text = value.find("text");
  if (requestPending() || language == value.end() || !(*language == "en-US" || *language == "zh-CN") ||
      text == value.end() || !text->is_string() ||
      text::characterCount(text->get_ref<const std::string&>()) > maximumSpeechTextCharacters) {
    return reply.fail(message_arguments::invalid());
  }
  speech_->language = language->get<std::string>();
  speech_->text = text->get<std::string>();
  speech_->changed = guard_.wrap([this](const std::string& said, const std::string& status, bool recording) {
    emit({{"type", "speech"}, {"text", said}, {"status", status}, {"recording", recording}});
  });
  speech_->start();
  reply.ok();
}

void WorkspaceBridge::startRequest(WorkspaceOwner& owner, WorkspaceAction action, const json& value,
                                   const PageReply& reply) {
  if (pending_) return reply.fail(busyMessage);
  auto request = std::make_shared<Request>(Request{randomUUID(), reply, CancellationToken()});
  pendingID_ = request->id;
  pending_ = request->cancellation;
  // Already on the main loop with the owner in hand: the body starts now and waits only for the
  // service or the selection tool.
  if (action == WorkspaceAction::capture) runCapture(request, owner);
  else runChat(request, value);
}

void WorkspaceBridge::runChat(const std::shared_ptr<Request>& request, const json& value) {
  std::optional<CheckedConversation> checked;
  try {
    checked = CheckedConversation::of(conversation(value, image_));
  } catch (const AIFailure& failure) {
    request->reply.fail(failure.message());
    return finishRequest(request->id);
  }
  // The page is answered even when the bridge has gone meanwhile.
  auto completion = [this, bridge = guard_.token(), request](ChatOutcome outcome) {
    if (auto* text = std::get_if<std::string>(&outcome); text && !request->cancellation.isCancelled()) {
      request->reply.ok({{"text", *text}});
    } else if (auto* failure = std::get_if<AIFailure>(&outcome)) {
      request->reply.fail(failure->message());
    } else {
      request->reply.fail(cancelledMessage);
    }
    if (bridge.held()) finishRequest(request->id);
  };
  if (responder_) responder_(checked->messages(), request->cancellation, std::move(completion));
  else ai_.chat(std::move(*checked), request->cancellation, std::move(completion));
}

void WorkspaceBridge::runCapture(const std::shared_ptr<Request>& request, WorkspaceOwner& owner) {
  owner.hideWorkspaceWindow();
  capture_->capture(request->cancellation, [this, bridge = guard_.token(), request](RegionCaptureOutcome outcome) {
    if (auto* image = std::get_if<std::optional<ChatImage>>(&outcome)) {
      if (bridge.held()) image_ = *image;
      if (request->cancellation.isCancelled()) {
        request->reply.fail(cancelledMessage);
      } else {
        request->reply.ok({{"image", *image ? json((*image)->dataURL()) : json(nullptr)}, {"cancelled", !*image}});
      }
    } else if (auto* failure = std::get_if<RegionCaptureFailure>(&outcome)) {
      request->reply.fail(failure->message);
    } else {
      request->reply.fail(cancelledMessage);
    }
    if (!bridge.held()) return;
    // The window comes back only when the workspace is still on the assistant page.
    scheduler_.post(guard_.wrap([this] {
      auto windowOwner = owner_.lock();
      if (windowOwner && route_ == "assistant") windowOwner->showWorkspaceWindow();
    }));
    finishRequest(request->id);
  });
}

void WorkspaceBridge::finishRequest(const std::string& id) {
  // Queued, and only for this request: a late old request never clears a newer one.
  scheduler_.post(guard_.wrap([this, id] {
    if (pendingID_ == id) {
      pending_.reset();
      pendingID_.reset();
    }
  }));
}

}  // namespace quorvel
