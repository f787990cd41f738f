#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <map>
#include <cstdint>
#include <variant>
#include <vector>

#include "assistant/ai_failure.h"
#include "assistant/ai_settings.h"
#include "assistant/ai_settings_file.h"
#include "core/cancellation_token.h"
#include "assistant/chat_conversation.h"
#include "assistant/chat_message.h"
#include "assistant/http_exchange.h"
#include "assistant/secret_store.h"
#include "core/background_work.h"
#include "core/scheduler.h"

namespace quorvel {

// A chat turn ends with the assistant's text, a failure to show, or the cancellation.
using ChatOutcome = std::variant<std::string, AIFailure, Cancelled>;

// Raised by save() when the settings file cannot be written; what() is the file system's description.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one object through which the program talks to an OpenAI-style chat service: its settings file,
// the key in the Secret Service, and chat turns. Lives on the main loop.
class AIService {
 public:
  using Failure = AIFailure;
  // Replaces the key store look-up when given; may throw (an AIFailure passes through, anything
  // else becomes missingKey).
  using KeyReader = std::function<std::optional<std::string>(const AISettings&)>;
  using ChatCompletion = std::function<void(ChatOutcome)>;

  // Reads the settings file (see aiSettingsFileForEnvironment() for the application's file).
  // `scheduler` is the main loop that turn outcomes are posted to; it must outlive the service.
  // The keys live in `secrets`, which the program chooses.
  AIService(Scheduler& scheduler, std::shared_ptr<SecretStore> secrets, std::string file = defaultAISettingsFile(),
            KeyReader keyReader = {});
  // Cancels the turns still running; each still completes, with Cancelled, through the scheduler.
  ~AIService();
  AIService(const AIService&) = delete;
  AIService& operator=(const AIService&) = delete;

  const std::string& file() const { return file_; }
  const AISettings& settings() const { return settings_; }
  // Called after a save or a reload changes the settings in force.
  std::function<void()> settingsChanged;
  // Reads the file again after a change made outside. A missing or unreadable file leaves the settings
  // in force; a readable one also lifts the damage found at construction.
  void reload();
  // The settings file existed at construction but could not be read; saving is refused for the run.
  bool damaged() const { return damaged_; }
  const std::string& secretService() const { return secretService_; }

  // Validates and stores the settings and, when newKey is present and not empty, the key for the new
  // endpoint (before the file). Throws AIFailure (storage, configuration) or SettingsFileError.
  void save(const AISettings& settings, const std::optional<std::string>& newKey);
  // Deletes the key of the settings in force; succeeds when there is none. Throws AIFailure::storage.
  void removeKey();
  // The stored key for these settings, absent when none is saved. Throws AIFailure::missingKey.
  // Blocks on the key store: the chat turn calls it off the main loop.
  std::optional<std::string> key(const AISettings& settings) const;

  // Sends the conversation to the service in one exchange, off the main loop, and posts the outcome
  // to the scheduler: completion runs there exactly once. Cancelling the token ends the turn with
  // Cancelled (also when the reply has arrived but the completion has not run yet) and stops the
  // transfer in flight.
  // A conversation that breaks a rule of ChatConversation ends with that failure, sent nowhere.
  void chat(std::vector<ChatMessage> messages, CancellationToken cancellation, ChatCompletion completion);
  void chat(CheckedConversation conversation, CancellationToken cancellation, ChatCompletion completion);

  // Shorter limits for tests; the defaults are 60 s without data, 65 s in all, a 2,000,000-byte body.
  void setLimits(HttpLimits limits) { limits_ = limits; }

  // Builds the request for the settings' validated address. Throws AIFailure::configuration.
  static HttpRequest chatRequest(const AISettings& settings, const CheckedConversation& conversation,
                                 const std::optional<std::string>& key);
  // The assistant's text from a reply, untrimmed. Throws AIFailure (status, response).
  static std::string parse(const std::string& data, long status);

 private:
  // What a turn's thread needs to read the key, copied so that it never touches the service.
  struct KeySource {
    std::shared_ptr<SecretStore> secrets;
    std::string service;
    KeyReader reader;
    std::optional<std::string> read(const AISettings& settings) const;
  };
  struct RunningTurn {
    CancellationToken cancellation;
    ChatCompletion completion;
  };

  // Takes the settings and tells of the change.
  void adopt(const AISettings& settings);
  KeySource keySource() const { return {secrets_, secretService_, keyReader_}; }
  // The body of a turn, off the main loop: blocks until the exchange has ended.
  static ChatOutcome runTurn(const CheckedConversation& conversation, const AISettings& settings, HttpLimits limits,
                             const KeySource& keys, const CancellationToken& cancellation);
  static ChatOutcome perform(std::shared_ptr<const HttpRequest> request, HttpLimits limits,
                             const CancellationToken& cancellation);
  // Hands a turn's outcome to its completion on the main loop, once.
  void finish(std::uint64_t turn, ChatOutcome outcome);
  // Registers a turn and returns its number; finishLater ends it from the loop, never inside the caller.
  std::uint64_t begin(CancellationToken cancellation, ChatCompletion completion);
  void finishLater(std::uint64_t turn, ChatOutcome outcome);

  Scheduler& scheduler_;
  std::string file_;
  AISettings settings_;
  bool damaged_ = false;
  std::string secretService_;
  KeyReader keyReader_;
  std::shared_ptr<SecretStore> secrets_;
  HttpLimits limits_;
  std::map<std::uint64_t, RunningTurn> running_;
  std::uint64_t nextTurn_ = 0;
  LifetimeGuard guard_;
};

}  // namespace quorvel
