#include "voice/asr_infer/asr_command_line.h"

#include <charconv>
#include <map>

namespace quorvel::asr {

namespace {

std::optional<int> count(const std::string& text, int lowest, int highest) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments) {
  std::map<std::string, std::string> values;
  bool greedy = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--greedy") {
      if (greedy) return std::nullopt;
      greedy = true;
      continue;
    }
    bool known = option == "--vae-model" || option == "--lm-model" || option == "--audio" || option == "-t" ||
                 option == "--max-tokens";
    if (!known || i + 1 == arguments.size() || values.contains(option)) return std::nullopt;
    values[option] = arguments[++i];
  }
  if (values.size() != 5) return std::nullopt;
  auto threads = count(values["-t"], 1, 256);
  auto maxTokens = count(values["--max-tokens"], 1, 1 << 20);
  if (!threads || !maxTokens || values["--vae-model"].empty() || values["--lm-model"].empty() ||
      values["--audio"].empty())
    return std::nullopt;
  return CommandLine{values["--vae-model"], values["--lm-model"], values["--audio"], *threads, *maxTokens, greedy};
}

}  // namespace quorvel::asr
