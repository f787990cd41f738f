#include "app/ask_command.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <variant>
#include <vector>

#include "assistant/ai_service.h"
#include "assistant/chat_conversation.h"
#include "assistant/secret_store_libsecret.h"
#include "core/glib_scheduler.h"
#include "core/text.h"

namespace quorvel {
namespace {

// Standard error carries the one line a script reads; the details behind it go to the system journal.
GLogWriterOutput toJournal(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    return g_log_writer_default(level, fields, count, nullptr);
  }
  g_log_writer_journald(level, fields, count, nullptr);
  return G_LOG_WRITER_HANDLED;
}

// Far more than the 20,000 characters a turn takes; the rest of a longer input is never read.
constexpr std::size_t maximumInputBytes = 1 << 20;

// Everything on `in`, or nothing when it holds more than maximumInputBytes.
std::optional<std::string> readInput(std::istream& in) {
  std::string bytes(maximumInputBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::size_t>(in.gcount()) > maximumInputBytes) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

gboolean cancelTurn(gpointer data) {
  static_cast<const CancellationToken*>(data)->cancel();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int askStatusFor(const AIFailure& failure) {
  switch (failure.kind()) {
    case AIFailure::Kind::tooLong:
    case AIFailure::Kind::conversationLimit:
    case AIFailure::Kind::image:
      return askStatus::badInput;
    case AIFailure::Kind::configuration:
    case AIFailure::Kind::storage:
    case AIFailure::Kind::missingKey:
      return askStatus::configuration;
    case AIFailure::Kind::network:
      return askStatus::network;
    case AIFailure::Kind::status:
    case AIFailure::Kind::response:
      break;
  }
  return askStatus::service;
}

int runAsk(AIQuickAction action, const std::optional<std::string>& text, std::istream& in, std::ostream& out,
           std::ostream& err) {
  const auto refuse = [&err](std::string_view line) {
    err << "quorvel: " << line << '\n';
    return askStatus::badInput;
  };
  const auto read = text ? text : readInput(in);
  if (!read) return refuse(AIFailure::tooLong().message());
  const std::string& source = *read;
  if (!text::isValidUtf8(source)) return refuse("the text to ask about is not UTF-8");
  if (text::trimmed(source).empty()) return refuse("--ask needs text, as an argument or on standard input");
  // Said before the conversation's own limits, which would call a long text a full conversation.
  if (text::characterCount(source) > ChatConversation::maximumSourceCharacters) {
    return refuse(AIFailure::tooLong().message());
  }

  g_log_set_writer_func(toJournal, nullptr, nullptr);
  GlibScheduler scheduler;
  AIService service(scheduler, std::make_shared<LibsecretSecretStore>(), aiSettingsFileForEnvironment());
  CancellationToken cancellation;
  const guint interrupt = g_unix_signal_add(SIGINT, cancelTurn, &cancellation);
  const guint terminate = g_unix_signal_add(SIGTERM, cancelTurn, &cancellation);
  g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
  std::optional<ChatOutcome> outcome;
  service.chat({ChatMessage{ChatMessage::Role::user, quickActionMessage(action, source), std::nullopt}}, cancellation,
               [&outcome, loop](ChatOutcome ended) {
                 outcome = std::move(ended);
                 g_main_loop_quit(loop);
               });
  g_main_loop_run(loop);
  g_source_remove(interrupt);
  g_source_remove(terminate);

  if (auto* answer = std::get_if<std::string>(&*outcome)) {
    out << *answer;
    if (answer->back() != '\n') out << '\n';
    out.flush();
    return askStatus::answered;
  }
  if (auto* failure = std::get_if<AIFailure>(&*outcome)) {
    err << "quorvel: " << failure->message() << '\n';
    return askStatusFor(*failure);
  }
  err << "quorvel: interrupted\n";
  return askStatus::interrupted;
}

}  // namespace quorvel
