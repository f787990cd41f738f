#include "launcher/launcher_command.h"

#include <array>

namespace quorvel {
namespace {

constexpr std::array<std::string_view, 9> rawValues = {"clipboard", "translate", "voice",    "chat",   "explain",
                                                       "summarize", "polish",    "settings", "devices"};

}  // namespace

const std::vector<LauncherCommand>& LauncherCommand::all() {
  static const std::vector<LauncherCommand> table = {
      {ID::clipboard, "Clipboard", "Find session history or edit a draft", "doc.on.clipboard",
       {"clipboard", "history", "draft", "paste"}},
      {ID::translate, "Translate text", "Open a draft; translate only when you choose", "character.bubble",
       {"translate", "translation", "language"}},
      {ID::voice, "Voice", "Record, edit and polish a transcript", "mic",
       {"voice", "record", "speech", "dictation", "polish"}},
      {ID::chat, "Chat", "Ask questions or analyze a selected screenshot", "bubble.left.and.bubble.right",
       {"chat", "ask", "assistant", "conversation", "screenshot", "capture", "vision"}},
      {ID::explain, "Explain text", "Bring text into AI; review before sending", "text.bubble",
       {"explain", "understand"}},
      {ID::summarize, "Summarize text", "Review source text and ask for a summary", "text.alignleft",
       {"summarize", "summary", "shorten"}},
      {ID::polish, "Polish text", "Edit text with AI while keeping its meaning", "pencil",
       {"polish", "rewrite", "writing"}},
      {ID::settings, "Settings", "Appearance and AI service", "gearshape",
       {"settings", "preferences", "appearance", "theme", "ai"}},
      {ID::devices, "Device settings", "Optional keyboard, mappings and app profiles", "keyboard",
       {"device", "keyboard", "knob", "keypad", "mapping", "profile"}},
  };
  return table;
}

const LauncherCommand& LauncherCommand::withID(ID id) { return all()[static_cast<std::size_t>(id)]; }

std::optional<LauncherCommand::ID> LauncherCommand::idFromRawValue(std::string_view raw) {
  for (std::size_t i = 0; i < rawValues.size(); ++i)
    if (rawValues[i] == raw) return static_cast<ID>(i);
  return std::nullopt;
}

std::string_view LauncherCommand::rawValue(ID id) { return rawValues[static_cast<std::size_t>(id)]; }

}  // namespace quorvel
