#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/background_work.h"
#include "core/scheduler.h"
#include "launcher/filename_query.h"

namespace quorvel {

struct FilenameSearchSnapshot {
  enum class State { idle, searching, finished, unavailable };

  std::string query;
  std::vector<std::string> paths;
  State state = State::idle;

  bool operator==(const FilenameSearchSnapshot&) const = default;
};

// Debounces the launcher's query into one file-name lookup at a time, with a time limit and a result cap.
// Main loop only.
class FilenameSearch {
 public:
  static constexpr Milliseconds defaultDebounce{150};
  static constexpr Milliseconds defaultTimeout{6000};
  static constexpr std::size_t locationLimit = 100;
  static constexpr std::size_t maximumQueryCharacters = 512;

  FilenameSearch(Scheduler& scheduler, FilenameQueryFactory makeQuery, Milliseconds debounce = defaultDebounce,
                 Milliseconds timeout = defaultTimeout);
  ~FilenameSearch();
  FilenameSearch(const FilenameSearch&) = delete;
  FilenameSearch& operator=(const FilenameSearch&) = delete;

  // Called with the field text, trimmed at the ends, on every refresh of the panel. Tells the listener at once.
  void search(std::string_view trimmedQuery);
  // Stops any run and resets the snapshot without telling the listener.
  void cancel();

  const FilenameSearchSnapshot& snapshot() const { return snapshot_; }
  // The single listener, called on every publish.
  std::function<void(const FilenameSearchSnapshot&)> changed;

  // Whether a trimmed query asks for a file-name lookup at all.
  static bool isEligible(std::string_view trimmed);

 private:
  void startRun(const std::string& lease, const std::string& query, std::vector<std::string> tokens);
  void finish(const std::string& lease, const std::string& query,
              std::optional<std::vector<std::string>> paths);
  void publish(FilenameSearchSnapshot snapshot);

  Scheduler& scheduler_;
  FilenameQueryFactory makeQuery_;
  Milliseconds debounce_;
  Milliseconds timeout_;
  TaskHandle pending_;
  TaskHandle deadline_;
  std::unique_ptr<FilenameQuery> operation_;
  std::string generation_;
  FilenameSearchSnapshot snapshot_;
  // Callbacks handed out do nothing once the controller is gone.
  LifetimeGuard guard_;
};

}  // namespace quorvel
