#include "app/ask_command.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <iterator>
#include <variant>
#include <vector>

#include "assistant/ai_service.h"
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
  const std::string source = text ? *text : std::string(std::istreambuf_iterator<char>(in), {});
  if (!text::isValidUtf8(source)) {
    err << "quorvel: the text to ask about is not UTF-8\n";
    return askStatus::badInput;
  }
  if (text::trimmed(source).empty()) {
    err << "quorvel: --ask needs text, as an argument or on standard input\n";
    return askStatus::badInput;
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
