#include "clipboard/clipboard_history.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "clipboard/clipboard_history_file.h"
#include "core/files.h"
#include "core/log.h"

namespace quorvel {
namespace {

// Far above what maximumBytes lets the history write, so only a foreign file is refused unread.
constexpr std::size_t maximumFileBytes = 64'000'000;

bool isImage(const ClipboardEntry& entry) { return entry.kind == ClipboardEntry::Kind::image; }

// A free name beside `file` for keeping its damaged contents; absent when every one is taken.
std::optional<std::string> asideName(const std::string& file) {
  std::error_code error;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::string name = file + ".damaged" + (attempt == 1 ? "" : "-" + std::to_string(attempt));
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) return name;
  }
  return std::nullopt;
}

// What reading the file found; `notice` is set when it could not be read.
struct LoadedHistory {
  std::vector<ClipboardEntry> entries;
  std::string notice;
  bool unwritable = false;
};

// Runs off the main loop: touches nothing but the file and its neighbours.
LoadedHistory loadHistoryFile(const std::string& file) {
  LoadedHistory loaded;
  files::removeStaleTemporaries(file);
  auto read = files::read(file, maximumFileBytes);
  if (read.status == files::ReadStatus::missing) return loaded;
  auto decoded = read.status == files::ReadStatus::ok ? decodeClipboardHistory(read.bytes) : std::nullopt;
  if (decoded) {
    loaded.entries = std::move(*decoded);
    return loaded;
  }
  std::error_code error;
  auto aside = asideName(file);
  if (aside) std::filesystem::rename(file, *aside, error);
  if (aside && !error) {
    loaded.notice = "The saved clipboard history could not be read. It was kept as " +
                    std::filesystem::path(*aside).filename().string() + ".";
  } else {
    loaded.unwritable = true;
    loaded.notice = "The saved clipboard history could not be read. New copies are kept for this session only.";
  }
  logLine("clipboard history " + file + " cannot be read: " + loaded.notice);
  return loaded;
}

std::optional<std::string> writeHistoryFile(const std::string& file, const std::vector<ClipboardEntry>& entries) {
  return files::writeAtomically(file, encodeClipboardHistory(entries));
}

// On the main loop.
void reportSave(const std::optional<std::string>& error) {
  if (error) logLine("clipboard history not saved: " + *error);
}

}  // namespace

// Filled by the loading thread; the main loop takes it when told, or waits for it when quitting.
struct ClipboardHistory::Load {
  std::mutex lock;
  std::condition_variable done;
  std::optional<LoadedHistory> result;
};

// One save written off the main loop; a flush or a switch to this session only waits for it.
struct ClipboardHistory::Write {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  std::optional<std::string> error;
};

ClipboardHistory::ClipboardHistory(Scheduler& scheduler, std::string file, Settings settings, Clock clock,
                                   MakeID makeID)
    : scheduler_(scheduler),
      file_(std::move(file)),
      settings_(settings),
      clock_(std::move(clock)),
      makeID_(std::move(makeID)) {
  settings_.limit = std::clamp<std::size_t>(settings_.limit, 1, maximumEntries);
  if (!settings_.sessionOnly) startLoad();
}

ClipboardHistory::~ClipboardHistory() { flush(); }

void ClipboardHistory::startLoad() {
  auto load = std::make_shared<Load>();
  auto work = [load, file = file_] {
    auto loaded = loadHistoryFile(file);
    std::lock_guard hold(load->lock);
    load->result = std::move(loaded);
    load->done.notify_all();
    return true;
  };
  if (runOffMainLoop<bool>(scheduler_, guard_, std::move(work), [this](bool) { finishLoad(); })) {
    load_ = std::move(load);
  } else {
    load->result = loadHistoryFile(file_);
    load_ = std::move(load);
    finishLoad();
  }
}

void ClipboardHistory::finishLoad() {
  if (!load_) return;
  LoadedHistory loaded;
  {
    std::unique_lock hold(load_->lock);
    load_->done.wait(hold, [&] { return load_->result.has_value(); });
    loaded = std::move(*load_->result);
  }
  load_.reset();
  notice_ = std::move(loaded.notice);
  unwritable_ = loaded.unwritable;
  // Copies recorded while the file was read are newer than all of it; a clear meanwhile took the
  // unpinned ones with it.
  for (auto& entry : loaded.entries) {
    if (clearedWhileLoading_ && !entry.pinned) continue;
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const ClipboardEntry& e) {
      return e.kind == entry.kind && e.content == entry.content;
    });
    if (!known) entries_.push_back(std::move(entry));
  }
  std::stable_partition(entries_.begin(), entries_.end(), [](const ClipboardEntry& e) { return e.pinned; });
  prune();
  if (std::exchange(changedWhileLoading_, false)) {
    commit();
  } else {
    ++revision_;
    if (changed) changed();
  }
  clearedWhileLoading_ = false;
}

bool ClipboardHistory::record(const ClipboardOffer& offer) {
  if (settings_.paused || clipboardOfferIsPrivate(offer)) return false;
  std::optional<ClipboardEntry> entry;
  if (offer.text) {
    entry = textEntry(makeID_(), *offer.text, clock_());
  } else if (offer.png) {
    entry = imageEntry(makeID_(), *offer.png, clock_());
  }
  return entry && add(std::move(*entry));
}

bool ClipboardHistory::recordText(const std::string& text) {
  if (settings_.paused) return false;
  auto entry = textEntry(makeID_(), text, clock_());
  return entry && add(std::move(*entry));
}

std::size_t ClipboardHistory::pinnedCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const ClipboardEntry& e) { return e.pinned; }));
}

bool ClipboardHistory::add(ClipboardEntry entry) {
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const ClipboardEntry& e) {
    return e.kind == entry.kind && e.content == entry.content;
  });
  if (same != entries_.end()) {
    // Copied again: the entry keeps its identity and pin, and moves up.
    const std::string id = same->id;
    same->copiedAt = entry.copiedAt;
    return touch(id);
  }
  // Room first, so the history never holds more than its budget, even for a moment.
  if (!prune(&entry)) return false;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pinnedCount()), std::move(entry));
  commit();
  return true;
}

bool ClipboardHistory::touch(const std::string& id) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const ClipboardEntry& e) { return e.id == id; });
  if (found == entries_.end()) return false;
  ClipboardEntry entry = std::move(*found);
  entries_.erase(found);
  const auto top = entry.pinned ? 0 : pinnedCount();
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(top), std::move(entry));
  commit();
  return true;
}

bool ClipboardHistory::remove(const std::string& id) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const ClipboardEntry& e) { return e.id == id; });
  if (found == entries_.end()) return false;
  entries_.erase(found);
  commit();
  return true;
}

bool ClipboardHistory::setPinned(const std::string& id, bool pinned) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const ClipboardEntry& e) { return e.id == id; });
  if (found == entries_.end()) return false;
  if (found->pinned == pinned) return true;
  // A pinned entry goes to the top; an unpinned one to the top of the others.
  ClipboardEntry entry = std::move(*found);
  entries_.erase(found);
  entry.pinned = pinned;
  const auto top = pinned ? 0 : pinnedCount();
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(top), std::move(entry));
  prune();
  commit();
  return true;
}

void ClipboardHistory::clear() {
  if (load_) clearedWhileLoading_ = true;
  std::erase_if(entries_, [](const ClipboardEntry& e) { return !e.pinned; });
  commit();
}

void ClipboardHistory::setSettings(Settings settings) {
  settings.limit = std::clamp<std::size_t>(settings.limit, 1, maximumEntries);
  if (settings == settings_) return;
  const bool nowSessionOnly = settings.sessionOnly && !settings_.sessionOnly;
  settings_ = settings;
  if (nowSessionOnly && !unwritable_) {
    // What was kept goes now: the history lives in memory from here on. A write under way would
    // bring the file back, so it ends first.
    pendingSave_.cancel();
    saveAgain_ = false;
    finishWrite();
    std::error_code error;
    std::filesystem::remove(file_, error);
    if (error) logLine("clipboard history " + file_ + " cannot be removed: " + error.message());
  }
  prune();
  commit();
}

const ClipboardEntry* ClipboardHistory::find(const std::string& id) const {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const ClipboardEntry& e) { return e.id == id; });
  return found == entries_.end() ? nullptr : &*found;
}

bool ClipboardHistory::prune(const ClipboardEntry* incoming) {
  std::size_t count = entries_.size();
  std::size_t bytes = 0;
  std::size_t images = 0;
  for (const auto& entry : entries_) {
    bytes += entry.bytes();
    images += isImage(entry) ? 1 : 0;
  }
  if (incoming) {
    ++count;
    bytes += incoming->bytes();
    images += isImage(*incoming) ? 1 : 0;
  }
  auto within = [&] { return count <= settings_.limit && bytes <= maximumBytes && images <= maximumImages; };
  // Oldest first, pinned entries never.
  for (auto i = entries_.size(); i-- > 0 && !within();) {
    auto& entry = entries_[i];
    const bool onlyImagesOver = count <= settings_.limit && bytes <= maximumBytes;
    if (entry.pinned || (onlyImagesOver && !isImage(entry))) continue;
    --count;
    bytes -= entry.bytes();
    images -= isImage(entry) ? 1 : 0;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return within();
}

void ClipboardHistory::commit() {
  ++revision_;
  if (load_) {
    changedWhileLoading_ = true;
  } else if (!settings_.sessionOnly && !unwritable_) {
    pendingSave_.cancel();
    pendingSave_ = scheduler_.postAfter(saveDelay, [this] { save(); });
  }
  if (changed) changed();
}

void ClipboardHistory::flush() {
  finishLoad();
  finishWrite();
  if (!pendingSave_.pending() && !std::exchange(saveAgain_, false)) return;
  pendingSave_.cancel();
  reportSave(writeHistoryFile(file_, entries_));
}

// Encoding and writing a full history takes tens of milliseconds: on the main loop it would hold up
// the copies that follow. One write at a time, from a copy of the entries; changes meanwhile are
// saved once more after it.
void ClipboardHistory::save() {
  if (settings_.sessionOnly || unwritable_) return;
  if (write_) {
    saveAgain_ = true;
    return;
  }
  auto write = std::make_shared<Write>();
  auto work = [write, file = file_, entries = entries_] {
    auto error = writeHistoryFile(file, entries);
    std::lock_guard hold(write->lock);
    write->error = std::move(error);
    write->finished = true;
    write->done.notify_all();
    return true;
  };
  if (!runOffMainLoop<bool>(scheduler_, guard_, std::move(work), [this, write](bool) {
        if (write != write_) return;
        finishWrite();
        if (std::exchange(saveAgain_, false)) save();
      })) {
    reportSave(writeHistoryFile(file_, entries_));
    return;
  }
  write_ = std::move(write);
}

void ClipboardHistory::finishWrite() {
  if (!write_) return;
  std::optional<std::string> error;
  {
    std::unique_lock hold(write_->lock);
    write_->done.wait(hold, [&] { return write_->finished; });
    error = std::move(write_->error);
  }
  write_.reset();
  reportSave(error);
}

}  // namespace quorvel
