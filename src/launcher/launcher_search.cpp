#include "launcher/launcher_search.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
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

bool containsAll(std::string_view folded, const std::vector<std::string>& tokens) {
  return std::all_of(tokens.begin(), tokens.end(),
                     [&](const std::string& token) { return folded.find(token) != std::string::npos; });
}

std::uint64_t lettersOf(const std::vector<std::string>& tokens) {
  std::uint64_t mask = 0;
  for (const auto& token : tokens) mask |= ApplicationCatalog::letterMask(token);
  return mask;
}

int score(std::string_view folded, std::string_view joined) {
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
// for the winners, since a one-letter query matches nearly every application. The title's collation key
// comes ready-made for applications; for the few others it is worked out when a comparison needs it.
struct Candidate {
  int score;
  int group;
  std::size_t order;
  std::string_view title;
  const std::string* titleKey;
  std::function<LauncherResult()> makeRow;
  mutable std::optional<std::string> ownKey = std::nullopt;

  const std::string& key() const {
    if (titleKey) return *titleKey;
    if (!ownKey) ownKey = text::localizedStandardSortKey(title);
    return *ownKey;
  }
};

// A command's title and keywords, folded once: they never change while the program runs.
struct FoldedCommand {
  const LauncherCommand* command;
  std::string title;
  std::vector<std::string> keywords;
};

const std::vector<FoldedCommand>& foldedCommands() {
  static const std::vector<FoldedCommand> commands = [] {
    std::vector<FoldedCommand> out;
    for (const auto& command : LauncherCommand::all()) {
      FoldedCommand folded{&command, text::folded(command.title), {}};
      for (const auto& keyword : command.keywords) folded.keywords.push_back(text::folded(keyword));
      out.push_back(std::move(folded));
    }
    return out;
  }();
  return commands;
}

// Keeps only the best `limit` matches as they come, in order: a one-letter query matches nearly every
// application, and most of them lose to the worst row kept after a comparison of two numbers and a key.
class Ranking {
 public:
  Ranking(std::vector<std::string> tokens, std::size_t limit)
      : tokens_(std::move(tokens)),
        joined_(join(tokens_)),
        letters_(lettersOf(tokens_)),
        limit_(limit) {
    best_.reserve(limit + 1);
  }

  // Adds the candidate when every token is in the folded name. `letters` is the name's
  // ApplicationCatalog::letterMask: a name lacking a letter of the query is passed over unread.
  template <typename MakeRow>
  void offer(std::string_view folded, std::uint64_t letters, int group, std::string_view title,
             const std::string* titleKey, MakeRow makeRow) {
    if ((letters & letters_) == letters_ && containsAll(folded, tokens_))
      add(score(folded, joined_), group, title, titleKey, std::move(makeRow));
  }

  void offerCommand(const FoldedCommand& folded) {
    std::optional<int> best;
    if (containsAll(folded.title, tokens_)) {
      best = score(folded.title, joined_);
    } else {
      for (const auto& keyword : folded.keywords) {
        if (containsAll(keyword, tokens_)) best = std::min(best.value_or(2), score(keyword, joined_));
      }
    }
    if (!best) return;
    const LauncherCommand& command = *folded.command;
    add(*best, 1, command.title, nullptr, [&command] {
      return LauncherResult{command.title, command.detail, command.symbol,
                            LauncherResult::Command{command.id, std::nullopt}};
    });
  }

  std::vector<LauncherResult> top() const {
    std::vector<LauncherResult> rows;
    for (const auto& candidate : best_) rows.push_back(candidate.makeRow());
    return rows;
  }

 private:
  // Score, group, then title: all of the order but the rare tie between equal titles.
  static int titleOrder(const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score < b.score ? -1 : 1;
    if (a.group != b.group) return a.group < b.group ? -1 : 1;
    return a.key().compare(b.key());
  }

  static bool rankedBefore(const Candidate& a, const Candidate& b) {
    if (int order = titleOrder(a, b)) return order < 0;
    const std::string idA = a.makeRow().stableID();
    const std::string idB = b.makeRow().stableID();
    if (idA != idB) return idA < idB;
    return a.order < b.order;
  }

  template <typename MakeRow>
  void add(int rank, int group, std::string_view title, const std::string* titleKey, MakeRow makeRow) {
    if (limit_ == 0) return;
    Candidate candidate{rank, group, offered_++, title, titleKey, nullptr};
    const bool full = best_.size() == limit_;
    if (full && titleOrder(candidate, best_.back()) > 0) return;
    candidate.makeRow = std::move(makeRow);
    if (full && !rankedBefore(candidate, best_.back())) return;
    best_.insert(std::upper_bound(best_.begin(), best_.end(), candidate, rankedBefore), std::move(candidate));
    if (best_.size() > limit_) best_.pop_back();
  }

  std::vector<std::string> tokens_;
  std::string joined_;
  std::uint64_t letters_;
  std::size_t limit_;
  std::size_t offered_ = 0;
  std::vector<Candidate> best_;
};

LauncherResult typedPathRow(const std::string& path) {
  std::string name = paths::lastComponent(path);
  LauncherResult row{name.empty() ? "/" : name, LauncherSearch::displayPath(paths::parent(path)), "doc",
                     LauncherResult::File{path}};
  if (isDesktopEntryPath(path)) {
    row.symbol = "app";
    row.destination = LauncherResult::Application{path, ""};  // not scanned: no icon of its own
  }
  return row;
}

}  // namespace

std::vector<LauncherResult> LauncherSearch::results(std::string_view query,
                                                    const ApplicationCatalog& applications,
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

  Ranking ranking(text::words(text::folded(trimmed)), rowLimit);
  for (const auto& entry : applications.entries()) {
    const ApplicationEntry& app = entry.application;
    ranking.offer(entry.foldedName, entry.letters, 0, app.name, &entry.titleKey, [&app] {
      return LauncherResult{app.name, "Open application", "app", LauncherResult::Application{app.path, app.icon}};
    });
  }
  for (const auto& command : foldedCommands()) ranking.offerCommand(command);
  std::unordered_set<std::string_view> seen(files.size());
  for (const auto& file : files) {
    if (!seen.insert(file).second || isDesktopEntryPath(file)) continue;
    std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
    const std::string folded = text::folded(name);
    ranking.offer(folded, ApplicationCatalog::letterMask(folded), 2, name, nullptr, [&file, name] {
      return LauncherResult{std::string(name), displayPath(paths::parent(file)), "doc", LauncherResult::File{file}};
    });
  }

  std::vector<LauncherResult> rows = ranking.top();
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
  g_autofree gchar* escaped = g_uri_escape_string(value.c_str(), nullptr, FALSE);
  return "https://" + std::string(host) + std::string(path) + "?q=" + escaped;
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
