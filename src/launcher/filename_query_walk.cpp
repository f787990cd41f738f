#include "launcher/filename_query_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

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

// What one folder holds: its hits and its subfolders, both in listing order.
struct FolderListing {
  std::vector<std::string> hits;
  std::vector<std::string> folders;
};

FolderListing listFolder(const std::string& folder, const std::vector<std::string>& folded,
                         const CancellationToken& cancelled) {
  FolderListing listing;
  DIR* handle = ::opendir(folder.c_str());
  if (!handle) return listing;  // unreadable or gone: its entries are simply not searched
  const std::string prefix = folder == "/" ? folder : folder + "/";
  while (const dirent* entry = ::readdir(handle)) {
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    if (cancelled.isCancelled()) break;
    const bool descend = entryIsFolder(::dirfd(handle), *entry);
    if (listing.hits.size() < filename_rules::candidateLimit && filename_rules::nameMatches(entry->d_name, folded)) {
      std::string path = prefix + entry->d_name;
      if (filename_rules::keepsCandidate(path)) listing.hits.push_back(std::move(path));
    }
    if (descend) listing.folders.push_back(prefix + entry->d_name);
  }
  ::closedir(handle);
  return listing;
}

// Threads that take turns on one job at a time; the caller works on each job too and returns when all are done.
class WalkCrew {
 public:
  explicit WalkCrew(unsigned helpers) {
    // Fewer threads than asked for only make the walk slower.
    try {
      for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
    }
  }
  ~WalkCrew() {
    {
      std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  WalkCrew(const WalkCrew&) = delete;
  WalkCrew& operator=(const WalkCrew&) = delete;

  void run(const std::function<void()>& job) {
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      ++round_;
      busy_ = threads_.size();
    }
    wake_.notify_all();
    job();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
  }

 private:
  void serve() {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return quitting_ || round_ != seen; });
      if (quitting_) return;
      seen = round_;
      const std::function<void()>* job = job_;
      lock.unlock();
      (*job)();
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void()>* job_ = nullptr;
  std::uint64_t round_ = 0;
  std::size_t busy_ = 0;
  bool quitting_ = false;
  std::vector<std::thread> threads_;
};

// Reading folders mostly waits on the disk when the cache is cold, so a few more threads than cores pay off.
unsigned walkHelpers() { return std::clamp(2 * std::thread::hardware_concurrency(), 4u, 16u) - 1; }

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

// One depth at a time: the folders of a depth are listed in parallel, then their hits and subfolders are
// joined in the order a one-thread breadth-first walk meets them, so the answer never depends on timing.
std::vector<std::string> WalkFilenameQuery::walk(const std::vector<std::string>& scopes,
                                                 const std::vector<std::string>& tokens,
                                                 const CancellationToken& cancelled) {
  const std::vector<std::string> folded = filename_rules::foldedTokens(tokens);
  std::vector<std::string> hits;
  if (folded.empty()) return hits;
  std::vector<std::string> folders;
  for (const auto& scope : filename_rules::normalizedScopes(scopes))
    if (!filename_rules::hasHiddenComponent(scope) && isFolder(scope)) folders.push_back(scope);

  std::optional<WalkCrew> crew;
  while (!folders.empty() && !cancelled.isCancelled()) {
    std::vector<FolderListing> listings(folders.size());
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> found = hits.size();
    // Folders are claimed in order, so once the finished ones hold enough hits no later folder can add one.
    const std::function<void()> listSome = [&] {
      while (!cancelled.isCancelled() && found.load() < filename_rules::candidateLimit) {
        const std::size_t index = next.fetch_add(1);
        if (index >= folders.size()) return;
        listings[index] = listFolder(folders[index], folded, cancelled);
        found += listings[index].hits.size();
      }
    };
    if (folders.size() == 1) {
      listSome();
    } else {
      if (!crew) crew.emplace(walkHelpers());
      crew->run(listSome);
    }

    std::vector<std::string> deeper;
    for (auto& listing : listings) {
      for (auto& hit : listing.hits) {
        hits.push_back(std::move(hit));
        if (hits.size() == filename_rules::candidateLimit) return hits;
      }
      deeper.insert(deeper.end(), std::make_move_iterator(listing.folders.begin()),
                    std::make_move_iterator(listing.folders.end()));
    }
    folders = std::move(deeper);
  }
  return hits;
}

}  // namespace quorvel
