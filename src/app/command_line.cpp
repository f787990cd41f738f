#include "app/command_line.h"

#include <string_view>
#include <utility>

namespace quorvel {
namespace {

bool isSwitch(const std::string& argument) { return argument.size() > 1 && argument.front() == '-'; }

std::optional<AIQuickAction> textAction(const std::string& name) {
  static constexpr std::pair<std::string_view, AIQuickAction> names[] = {
      {"explain", AIQuickAction::explain},
      {"summarize", AIQuickAction::summarize},
      {"polish", AIQuickAction::polish},
      {"translate", AIQuickAction::translate},
  };
  for (const auto& [text, action] : names) {
    if (name == text) return action;
  }
  return std::nullopt;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
  CommandLine line;
  auto fail = [&line](std::string error) {
    line.error = std::move(error);
    return line;
  };
  // A later mode switch may not silently replace an earlier, different one.
  auto choose = [&line](Mode mode) {
    if (line.mode != Mode::start && line.mode != mode) return false;
    line.mode = mode;
    return true;
  };
  bool actionGiven = false;
  std::vector<std::string> plain;  // arguments that are not switches; only --ask takes one
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    bool chosen = true;
    if (argument == "--") {
      plain.insert(plain.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      break;
    }
    if (argument == "--help" || argument == "-h") {
      chosen = choose(Mode::help);
    } else if (argument == "--version") {
      chosen = choose(Mode::version);
    } else if (argument == "--toggle") {
      chosen = choose(Mode::toggle);
    } else if (argument == "--query") {
      if (i + 1 >= arguments.size()) return fail("--query needs the text to search for");
      chosen = choose(Mode::query);
      line.query = arguments[++i];
    } else if (argument.starts_with("--query=")) {
      chosen = choose(Mode::query);
      line.query = argument.substr(8);
    } else if (argument == "--selected-text") {
      chosen = choose(Mode::selectedText);
      if (i + 1 < arguments.size() && !isSwitch(arguments[i + 1])) line.selectionWord = arguments[++i];
    } else if (argument == "--ask") {
      chosen = choose(Mode::ask);
    } else if (argument == "--action") {
      if (i + 1 >= arguments.size()) return fail("--action needs one of explain, summarize, polish, translate");
      auto action = textAction(arguments[++i]);
      if (!action) return fail("unknown action " + arguments[i] + " (use explain, summarize, polish or translate)");
      line.askAction = *action;
      actionGiven = true;
    } else if (argument == "--autostart") {
      const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
      if (value != "on" && value != "off") return fail("--autostart needs on or off");
      chosen = choose(Mode::autostart);
      line.autostart = value == "on";
    } else if (argument == "--settings") {
      line.settings = true;
    } else if (argument == "--narrow") {
      line.narrow = true;
    } else if (argument == "--ui-audit") {
      line.uiAudit = true;
    } else if (isSwitch(argument)) {
      return fail("unknown option " + argument);
    } else {
      plain.push_back(argument);
    }
    if (!chosen) return fail(argument + " cannot be combined with the other action given");
  }
  if (actionGiven && line.mode != Mode::ask) return fail("--action is only used with --ask");
  if (line.mode == Mode::ask && plain.size() == 1) {
    line.askText = plain.front();
  } else if (!plain.empty()) {
    return fail("unexpected argument " + plain[line.mode == Mode::ask ? 1 : 0]);
  }
  return line;
}

std::string usageText() {
  return "Usage: quorvel [OPTION...]\n"
         "Keyboard-first launcher and workspace. Without options it starts (or shows the running one).\n"
         "\n"
         "Options:\n"
         "  --toggle                show or hide the launcher of the running instance (start it if none)\n"
         "  --query TEXT            print the launcher's rows for TEXT as JSON lines; needs no display\n"
         "  --selected-text [WORD]  send the selected text to the running instance's workspace\n"
         "  --ask [TEXT]            ask the AI service about TEXT (or standard input); needs no display\n"
         "  --action NAME           with --ask: explain, summarize, polish or translate the text instead\n"
         "  --autostart on|off      start Quorvel at login, or stop doing so\n"
         "  --settings              open the settings page instead of the launcher at start-up\n"
         "  --narrow                make the workspace window narrow (700 x 640)\n"
         "  --ui-audit              review mode: no global shortcut, no setup guide, isolated state\n"
         "  --version               print the version and exit\n"
         "  -h, --help              print this help and exit\n"
         "\n"
         "Environment:\n"
         "  HALVANE_AUDIT_ROOT           folder whose name isolates settings and the AI settings file\n"
         "  HALVANE_AUDIT_SEARCH_FIXTURE folder that every file search is limited to\n"
         "  HALVANE_LOCAL_VOICE_MODELS   folder holding the dictation model files\n"
         "  XDG_DATA_HOME, XDG_DATA_DIRS where applications and dictation models are looked for\n"
         "  DISPLAY, WAYLAND_DISPLAY     the graphical session to show the launcher on\n"
         "\n"
         "Exit status of --ask: 0 answered, 2 bad input, 3 configuration (settings or key), 4 network,\n"
         "5 the service failed, 130 interrupted.\n";
}

std::string noDisplayText() {
  return "quorvel: needs a graphical session (no display could be opened; set DISPLAY or WAYLAND_DISPLAY); "
         "quorvel --query TEXT works without one\n";
}

}  // namespace quorvel
