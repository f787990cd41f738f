#include "launcher/filename_query_plocate.h"

#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "core/log.h"
#include "launcher/filename_query_rules.h"
#include "launcher/filename_query_walk.h"

namespace quorvel {
namespace {

// The system's database is rebuilt daily; an older one means its timer no longer runs.
constexpr auto freshnessLimit = std::chrono::hours(24);

// One byte of a character beyond ASCII, in the C locale plocate is run in.
constexpr const char* nonAscii = "[\x80-\xff]";

bool olderThan(const timespec& changed, const timespec& written) {
  return changed.tv_sec < written.tv_sec || (changed.tv_sec == written.tv_sec && changed.tv_nsec < written.tv_nsec);
}

std::string_view nameOf(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// True when a visible entry directly in the folder changed since the database was written: a new, renamed or
// moved-in entry has a new change time, while a removed one is dropped by the existence check anyway. A folder
// whose content changed has a new change time too, but also a new modification time: its content is the
// caller's to judge. Changes to hidden entries, such as a shell's history, do not count. Collects subfolders.
bool visibleEntryChanged(const std::string& folder, const timespec& written, std::vector<std::string>* subfolders) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return true;
  bool changed = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    struct stat info;
    if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool isFolder = S_ISDIR(info.st_mode);
    if (!olderThan(info.st_ctim, written) && (!isFolder || olderThan(info.st_mtim, written))) {
      changed = true;
      break;
    }
    if (subfolders && isFolder) subfolders->push_back(folder + "/" + entry->d_name);
  }
  ::closedir(listing);
  return changed;
}

// A scope is fresh when nothing visible changed in it, nor in the folders directly in it, where new files
// usually land, since the database was written. Deeper changes are caught only by the age limit.
bool scopeIsFresh(const std::string& scope, const timespec& written) {
  std::vector<std::string> subfolders;
  if (visibleEntryChanged(scope, written, &subfolders)) return false;
  return std::none_of(subfolders.begin(), subfolders.end(), [&](const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) return true;
    return !olderThan(info.st_mtim, written) && visibleEntryChanged(folder, written, nullptr);
  });
}

// Runs plocate with these arguments and hands each NUL-ended path to `take`, which answers false to stop
// reading. False when plocate could not run or said it failed.
bool runPlocate(const std::vector<std::string>& arguments, const std::function<bool(std::string_view)>& take,
                const CancellationToken& cancelled) {
  std::vector<const char*> argv{"plocate"};
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
  // Byte semantics for the expressions, whatever the user's locale.
  g_subprocess_launcher_setenv(launcher, "LC_ALL", "C", TRUE);
  g_autoptr(GError) failure = nullptr;
  g_autoptr(GSubprocess) process = g_subprocess_launcher_spawnv(launcher, argv.data(), &failure);
  if (!process) {
    logLine(std::string("File database not searched: ") + failure->message);
    return false;
  }
  g_autoptr(GCancellable) stop = g_cancellable_new();
  auto registration = cancelled.onCancel([&stop] { g_cancellable_cancel(stop); });

  GInputStream* output = g_subprocess_get_stdout_pipe(process);
  std::string pending;
  char buffer[65536];
  bool reading = true;
  while (reading) {
    const gssize count = g_input_stream_read(output, buffer, sizeof buffer, stop, nullptr);
    if (count <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(count));
    std::size_t start = 0;
    for (std::size_t end; reading && (end = pending.find('\0', start)) != std::string::npos; start = end + 1)
      reading = take(std::string_view(pending).substr(start, end - start));
    pending.erase(0, start);
  }
  if (reading && !cancelled.isCancelled()) {
    // plocate answers 1 both for no match and for a failure; only a failure says something.
    char said = 0;
    const gssize complaint = g_input_stream_read(g_subprocess_get_stderr_pipe(process), &said, 1, stop, nullptr);
    g_subprocess_wait(process, nullptr, nullptr);
    const int status = g_subprocess_get_if_exited(process) ? g_subprocess_get_exit_status(process) : -1;
    if (complaint != 0 || (status != 0 && status != 1)) {
      logLine("File database not searched: plocate failed");
      return false;
    }
    return true;
  }
  g_subprocess_force_exit(process);
  g_subprocess_wait(process, nullptr, nullptr);
  return !cancelled.isCancelled();
}

// True when the database holds any entry under the scope, so that no hit there means there is none.
bool databaseCovers(const std::string& database, const std::string& scope, const CancellationToken& cancelled) {
  bool covered = false;
  const std::string prefix = scope == "/" ? scope : scope + "/";
  const bool answered = runPlocate({"--database", database, "--null", "--", prefix},
                                   [&](std::string_view path) {
                                     covered = path.starts_with(prefix);
                                     return !covered;
                                   },
                                   cancelled);
  return answered && covered;
}

}  // namespace

PlocateFilenameQuery::PlocateFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes, std::string database)
    : scopes_(std::move(scopes)), database_(std::move(database)), worker_(scheduler) {}

bool PlocateFilenameQuery::start(std::vector<std::string> tokens, Completion completion) {
  cancel();
  if (tokens.empty() || scopes_.empty()) return false;
  return worker_.start(
      [scopes = scopes_, database = database_, tokens = std::move(tokens)](const CancellationToken& cancelled) {
        if (auto located = lookUp(database, scopes, tokens, cancelled)) return located;
        return std::optional(WalkFilenameQuery::walk(scopes, tokens, cancelled));
      },
      std::move(completion));
}

void PlocateFilenameQuery::cancel() { worker_.cancel(); }

bool PlocateFilenameQuery::isFresh(const std::string& database, const std::vector<std::string>& scopes,
                                   std::chrono::system_clock::time_point now) {
  struct stat info;
  if (::stat(database.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const auto written = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
  if (now - written > freshnessLimit) return false;
  return std::all_of(scopes.begin(), scopes.end(),
                     [&](const std::string& scope) { return scopeIsFresh(scope, info.st_mtim); });
}

std::vector<std::string> PlocateFilenameQuery::patterns(const std::vector<std::string>& foldedTokens) {
  // A character of a name folds either to itself, lower-cased, with any marks after it, or from some
  // character beyond ASCII; one that folds to several letters (ß, ligatures) is the one case not covered.
  const std::string folding = std::string(nonAscii) + "+";
  std::vector<std::string> out;
  for (const auto& token : foldedTokens) {
    std::string pattern;
    bool lastWasBeyondAscii = false;
    for (const char c : token) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        if (!lastWasBeyondAscii) pattern += folding;
        lastWasBeyondAscii = true;
        continue;
      }
      lastWasBeyondAscii = false;
      const bool special = std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos;
      pattern += "(";
      if (special) pattern += '\\';
      pattern += c;
      pattern += std::string(nonAscii) + "*|" + folding + ")";
    }
    out.push_back(std::move(pattern));
  }
  return out;
}

std::optional<std::vector<std::string>> PlocateFilenameQuery::lookUp(const std::string& database,
                                                                     const std::vector<std::string>& scopes,
                                                                     const std::vector<std::string>& tokens,
                                                                     const CancellationToken& cancelled) {
  std::vector<std::string> hits;
  const std::vector<std::string> folded = filename_rules::foldedTokens(tokens);
  std::vector<std::string> wanted = filename_rules::normalizedScopes(scopes);
  std::erase_if(wanted, [](const std::string& scope) { return filename_rules::hasHiddenComponent(scope); });
  if (folded.empty() || wanted.empty()) return hits;
  if (!isFresh(database, wanted, std::chrono::system_clock::now())) return std::nullopt;

  std::vector<std::string> arguments{"--database", database, "--basename", "--ignore-case", "--null", "--regex", "--"};
  for (auto& pattern : patterns(folded)) arguments.push_back(std::move(pattern));
  std::vector<bool> answered(wanted.size(), false);
  const bool ran = runPlocate(
      arguments,
      [&](std::string_view found) {
        const std::string path(found);
        const auto scope = std::find_if(wanted.begin(), wanted.end(),
                                        [&](const std::string& folder) {
                                          return path != folder && filename_rules::liesInside(path, folder);
                                        });
        if (scope == wanted.end() || !filename_rules::nameMatches(nameOf(path), folded) ||
            !filename_rules::keepsCandidate(path))
          return true;
        answered[static_cast<std::size_t>(scope - wanted.begin())] = true;
        hits.push_back(path);
        return hits.size() < filename_rules::candidateLimit;
      },
      cancelled);
  if (!ran) return std::nullopt;
  if (hits.size() == filename_rules::candidateLimit) return hits;
  // A scope the database never saw, such as a pruned one, answers nothing rather than "no hits".
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (!answered[i] && !databaseCovers(database, wanted[i], cancelled)) return std::nullopt;
  return hits;
}

}  // namespace quorvel
