#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clipboard/clipboard_entry.h"
#include "clipboard/clipboard_watch.h"
#include "core/background_work.h"
#include "core/scheduler.h"

namespace quorvel {

// The texts and images copied while Quorvel runs, newest first after the pinned ones, kept in a file
// of the user's data folder unless the history is for this session only. Main loop only.
class ClipboardHistory {
 public:
  static constexpr std::size_t maximumEntries = 500;
  static constexpr std::size_t maximumImages = 20;
  // What the entries may hold in memory together; the oldest unpinned leave first to keep within it.
  // With the file written from them (up to a third larger, Base64 images) the history stays under
  // 10 MB while it saves.
  static constexpr std::size_t maximumBytes = 4'000'000;
  // Saves wait this long, so that a burst of copies is written once.
  static constexpr Milliseconds saveDelay{250};

  struct Settings {
    std::size_t limit = maximumEntries;  // 1 to maximumEntries
    bool paused = false;
    bool sessionOnly = false;
    bool operator==(const Settings&) const = default;
  };

  using Clock = std::function<std::int64_t()>;  // milliseconds since the Unix epoch
  using MakeID = std::function<std::string()>;

  // Loads `file` off the main loop unless the settings keep the history for this session only. Copies
  // recorded meanwhile join the loaded entries, and nothing is saved before the load has finished. A file
  // that cannot be read is renamed aside (notice() says so) or, when that fails, never written during
  // this run.
  ClipboardHistory(Scheduler& scheduler, std::string file, Settings settings, Clock clock, MakeID makeID);
  ~ClipboardHistory();
  ClipboardHistory(const ClipboardHistory&) = delete;
  ClipboardHistory& operator=(const ClipboardHistory&) = delete;

  // An offer another program made; false when it is not recorded (paused, private, empty, too large).
  bool record(const ClipboardOffer& offer);
  // A text Quorvel itself copied.
  bool recordText(const std::string& text);
  // The entry copied back: it moves to the top of its group. False when there is no such entry.
  bool touch(const std::string& id);
  bool remove(const std::string& id);
  bool setPinned(const std::string& id, bool pinned);
  // Removes every entry that is not pinned.
  void clear();
  void setSettings(Settings settings);

  // Writes a pending save now (quitting), after the load and the write still under way.
  void flush();
  bool loading() const { return static_cast<bool>(load_); }
  // True while a save is written off the main loop.
  bool saving() const { return static_cast<bool>(write_); }

  const std::vector<ClipboardEntry>& entries() const { return entries_; }
  const ClipboardEntry* find(const std::string& id) const;
  const Settings& settings() const { return settings_; }
  // What happened to an unreadable history file, for the page; empty when nothing did.
  const std::string& notice() const { return notice_; }
  // Moves on with every change of the entries or settings.
  std::uint64_t revision() const { return revision_; }
  // False where the desktop shows copies only to the focused window (GNOME on Wayland): the page says so.
  bool recordsInBackground() const { return recordsInBackground_; }
  void setRecordsInBackground(bool background) { recordsInBackground_ = background; }

  // Called after every change.
  std::function<void()> changed;

 private:
  struct Load;
  struct Write;
  void startLoad();
  void finishLoad();
  bool add(ClipboardEntry entry);
  std::size_t pinnedCount() const;
  // Removes the oldest unpinned entries until the history, with room for `incoming`, is within its
  // limits; false when the pinned entries leave no room.
  bool prune(const ClipboardEntry* incoming = nullptr);
  void commit();
  void save();
  // Waits for the write under way, if any, and logs its failure.
  void finishWrite();

  Scheduler& scheduler_;
  std::string file_;
  Settings settings_;
  Clock clock_;
  MakeID makeID_;
  std::vector<ClipboardEntry> entries_;
  std::string notice_;
  bool unwritable_ = false;
  bool recordsInBackground_ = true;
  std::uint64_t revision_ = 0;
  TaskHandle pendingSave_;
  // Set while the file is read; what changed meanwhile is saved once the load has finished.
  std::shared_ptr<Load> load_;
  bool changedWhileLoading_ = false;
  bool clearedWhileLoading_ = false;
  std::shared_ptr<Write> write_;
  // Changes came while a write was under way: saved again after it.
  bool saveAgain_ = false;
  LifetimeGuard guard_;
};

}  // namespace quorvel
