#include "launcher/filename_query_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <deque>

#include "launcher/filename_query_rules.h"

namespace quorvel {
namespace {

bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Folders only by the entry's own type: links to folders are hits by name but never entered.
bool entryIsFolder(int folder, const dirent& entry) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat info;
  return ::fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

WalkFilenameQuery::WalkFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes)
    : scopes_(std::move(scopes)), worker_(scheduler) {}

bool WalkFilenameQuery::start(std::vector<std::string> tokens, Completion completion) {
  cancel();
  if (tokens.empty() || scopes_.empty()) return false;
  return worker_.start(
      [scopes = scopes_, tokens = std::move(tokens)](const CancellationToken& cancelled) {
        return std::optional(walk(scopes, tokens, cancelled));
      },
      std::move(completion));
}

void WalkFilenameQuery::cancel() { worker_.cancel(); }

std::vector<std::string> WalkFilenameQuery::walk(const std::vector<std::string>& scopes,
                                                 const std::vector<std::string>& tokens,
                                                 const CancellationToken& cancelled) {
  const std::vector<std::string> folded = filename_rules::foldedTokens(tokens);
  std::vector<std::string> hits;
  if (folded.empty()) return hits;
  std::deque<std::string> folders;
  for (const auto& scope : filename_rules::normalizedScopes(scopes))
    if (!filename_rules::hasHiddenComponent(scope) && isFolder(scope)) folders.push_back(scope);

  while (!folders.empty() && !cancelled.isCancelled()) {
    const std::string folder = std::move(folders.front());
    folders.pop_front();
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) continue;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    while (const dirent* entry = ::readdir(listing)) {
      if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
      if (cancelled.isCancelled()) break;
      const bool descend = entryIsFolder(::dirfd(listing), *entry);
      if (filename_rules::nameMatches(entry->d_name, folded)) {
        std::string path = prefix + entry->d_name;
        if (filename_rules::keepsCandidate(path)) {
          hits.push_back(std::move(path));
          if (hits.size() == filename_rules::candidateLimit) {
            ::closedir(listing);
            return hits;
          }
        }
      }
      if (descend) folders.push_back(prefix + entry->d_name);
    }
    ::closedir(listing);
  }
  return hits;
}

}  // namespace quorvel
