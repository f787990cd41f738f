#include "launcher/launcher_search.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "core/paths.h"
#include "core/text.h"

namespace quorvel {
namespace {

struct Prefix {
  std::string_view text;
  const char* target;
};

constexpr std::array<Prefix, 2> enginePrefixes = {{{"g ", "Google"}, {"ddg ", "DuckDuckGo"}}};

struct CommandPrefix {
  std::string_view text;
  LauncherCommand::ID id;
  std::string_view detail;
};

constexpr std::array<CommandPrefix, 6> commandPrefixes = {{
    {"chat ", LauncherCommand::ID::chat, "Edit your message before sending: "},
    {"ask ", LauncherCommand::ID::chat, "Edit your message before sending: "},
    {"explain ", LauncherCommand::ID::explain, "Review before sending: "},
    {"summarize ", LauncherCommand::ID::summarize, "Review before sending: "},
    {"polish ", LauncherCommand::ID::polish, "Review before sending: "},
    {"translate ", LauncherCommand::ID::translate, "Edit this text before sending: "},
}};

constexpr std::size_t draftPreviewLength = 100;

// The text after a prefix that the lowercased query begins with, trimmed again.
std::string afterPrefix(std::string_view trimmedQuery, std::string_view prefix) {
  return text::trimmed(text::dropCharacters(trimmedQuery, text::characterCount(prefix)));
}

bool containsAll(const std::string& folded, const std::vector<std::string>& tokens) {
  return std::all_of(tokens.begin(), tokens.end(),
                     [&](const std::string& token) { return folded.find(token) != std::string::npos; });
}

int score(const std::string& folded, const std::string& joined) {
  if (folded == joined) return 0;
  return folded.starts_with(joined) ? 1 : 2;
}

std::string join(const std::vector<std::string>& tokens) {
  std::string out;
  for (const auto& token : tokens) {
    if (!out.empty()) out += ' ';
    out += token;
  }
  return out;
}

// A match, kept cheap until it is known to be among the rows shown: the row itself is built only
// for the winners, since a one-letter query matches nearly every application.
struct Candidate {
  int score;
  int group;
  std::size_t order;
  std::string_view title;
  std::function<LauncherResult()> makeRow;
};

class Ranking {
 public:
  explicit Ranking(std::vector<std::string> tokens) : tokens_(std::move(tokens)), joined_(join(tokens_)) {}

  // Adds the candidate when every token is in the folded name.
  void offer(std::string_view name, int group, std::string_view title, std::function<LauncherResult()> makeRow) {
    std::string folded = text::folded(name);
    if (containsAll(folded, tokens_)) add(score(folded, joined_), group, title, std::move(makeRow));
  }

  void offerCommand(const LauncherCommand& command) {
    std::optional<int> best;
    std::string title = text::folded(command.title);
    if (containsAll(title, tokens_)) {
      best = score(title, joined_);
    } else {
      for (const auto& keyword : command.keywords) {
        std::string folded = text::folded(keyword);
        if (containsAll(folded, tokens_)) best = std::min(best.value_or(2), score(folded, joined_));
      }
    }
    if (!best) return;
    add(*best, 1, command.title, [&command] {
      return LauncherResult{command.title, command.detail, command.symbol,
                            LauncherResult::Command{command.id, std::nullopt}};
    });
  }

  std::vector<LauncherResult> top(std::size_t limit) {
    const auto end = candidates_.begin() + static_cast<std::ptrdiff_t>(std::min(limit, candidates_.size()));
    std::partial_sort(candidates_.begin(), end, candidates_.end(), rankedBefore);
    std::vector<LauncherResult> rows;
    for (auto it = candidates_.begin(); it != end; ++it) rows.push_back(it->makeRow());
    return rows;
  }

 private:
  static bool rankedBefore(const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score < b.score;
    if (a.group != b.group) return a.group < b.group;
    if (int order = text::localizedStandardCompare(a.title, b.title)) return order < 0;
    const std::string idA = a.makeRow().stableID();
    const std::string idB = b.makeRow().stableID();
    if (idA != idB) return idA < idB;
    return a.order < b.order;
  }

  void add(int rank, int group, std::string_view title, std::function<LauncherResult()> makeRow) {
    candidates_.push_back({rank, group, candidates_.size(), title, std::move(makeRow)});
  }

  std::vector<std::string> tokens_;
  std::string joined_;
  std::vector<Candidate> candidates_;
};

LauncherResult typedPathRow(const std::string& path) {
  std::string name = paths::lastComponent(path);
  LauncherResult row{name.empty() ? "/" : name, LauncherSearch::displayPath(paths::parent(path)), "doc",
                     LauncherResult::File{path}};
  if (isDesktopEntryPath(path)) {
    row.symbol = "app";
    row.destination = LauncherResult::Application{path};
  }
  return row;
}

}  // namespace

std::vector<LauncherResult> LauncherSearch::results(std::string_view query,
                                                    const std::vector<ApplicationEntry>& applications,
                                                    const std::vector<std::string>& files,
                                                    const std::optional<std::string>& webEngine,
                                                    const ExistsTest& exists) {
  const std::string trimmed = text::trimmed(query);
  if (trimmed.empty()) return {};

  if (auto path = pathURL(trimmed)) {
    if (!exists(*path)) return {};
    return {typedPathRow(*path)};
  }

  const std::string lower = text::lowercased(trimmed);
  for (const auto& prefix : enginePrefixes) {
    if (!lower.starts_with(prefix.text)) continue;
    std::string rest = afterPrefix(trimmed, prefix.text);
    if (rest.empty()) continue;
    if (auto address = webURL(prefix.target, rest)) {
      return {{std::string("Search ") + prefix.target, rest, "globe", LauncherResult::Web{*address}}};
    }
  }

  for (const auto& prefix : commandPrefixes) {
    if (!lower.starts_with(prefix.text)) continue;
    std::string draft = afterPrefix(trimmed, prefix.text);
    const auto& command = LauncherCommand::withID(prefix.id);
    return {{command.title, std::string(prefix.detail) + text::prefixCharacters(draft, draftPreviewLength),
             command.symbol, LauncherResult::Command{prefix.id, draft}}};
  }

  Ranking ranking(text::words(text::folded(trimmed)));
  std::unordered_set<std::string_view> seen(applications.size() + files.size());
  for (const auto& app : applications) {
    if (!seen.insert(app.path).second) continue;
    ranking.offer(app.name, 0, app.name, [&app] {
      return LauncherResult{app.name, "Open application", "app", LauncherResult::Application{app.path}};
    });
  }
  for (const auto& command : LauncherCommand::all()) ranking.offerCommand(command);
  seen.clear();
  for (const auto& file : files) {
    if (!seen.insert(file).second || isDesktopEntryPath(file)) continue;
    std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
    ranking.offer(name, 2, name, [&file, name] {
      return LauncherResult{std::string(name), displayPath(paths::parent(file)), "doc", LauncherResult::File{file}};
    });
  }

  std::vector<LauncherResult> rows = ranking.top(rowLimit);
  if (webEngine) {
    if (auto address = webURL(*webEngine, trimmed)) {
      if (rows.size() > rowLimit - 1) rows.resize(rowLimit - 1);
      rows.push_back({"Search " + *webEngine, trimmed, "globe", LauncherResult::Web{*address}});
    }
  }
  return rows;
}

std::optional<std::string> LauncherSearch::pathURL(std::string_view typed) {
  const std::string trimmed = text::trimmed(typed);
  if (trimmed.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos) return std::nullopt;
  std::string path;
  if (trimmed == "~") {
    path = paths::homeFolder();
  } else if (trimmed.starts_with("~/")) {
    path = paths::homeFolder() + trimmed.substr(1);
  } else if (trimmed.starts_with("/")) {
    path = trimmed;
  } else {
    return std::nullopt;
  }
  return paths::standardized(path);
}

std::optional<std::string> LauncherSearch::webURL(std::string_view engine, std::string_view query) {
  if (text::trimmed(query).empty()) return std::nullopt;
  std::string_view host;
  std::string_view path;
  if (engine == "Google") {
    host = googleHost;
    path = "/search";
  } else if (engine == "DuckDuckGo") {
    host = duckDuckGoHost;
    path = "/";
  } else {
    return std::nullopt;
  }
  // Only unreserved characters stay literal, so "+", "&" and "#" reach the engine as typed.
  const std::string value(query);
  gchar* escaped = g_uri_escape_string(value.c_str(), nullptr, FALSE);
  std::string address = "https://" + std::string(host) + std::string(path) + "?q=" + escaped;
  g_free(escaped);
  return address;
}

std::string LauncherSearch::displayPath(std::string_view path) {
  const std::string home = paths::homeFolder();
  if (path == home) return "~";
  if (path.starts_with(home) && path.size() > home.size() && path[home.size()] == '/')
    return "~" + std::string(path.substr(home.size()));
  return std::string(path);
}

bool LauncherSearch::fileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace quorvel
