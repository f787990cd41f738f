#pragma once

#include <string>
#include <vector>

#include "clipboard/clipboard_history.h"
#include "support/manual_scheduler.h"
#include "support/temp_folder.h"

namespace quorvel::testing {

// A history on the manual clock, with ids "1", "2", … and a file in a fresh folder.
struct HistoryFixture {
  ManualScheduler scheduler;
  TempFolder folder;
  std::string file = folder / "clipboard-history.json";
  std::int64_t now = 1'000;
  int nextID = 0;

  ClipboardHistory make(ClipboardHistory::Settings settings = {}) {
    return ClipboardHistory(
        scheduler, file, settings, [this] { return now; }, [this] { return std::to_string(++nextID); });
  }

  // Waits (at most a few seconds) for the file read off the main loop to reach the history.
  ClipboardHistory& loaded(ClipboardHistory& history) {
    for (int i = 0; i < 50 && history.loading(); ++i) {
      scheduler.waitForPost(Milliseconds(100));
      scheduler.runPosted();
    }
    return history;
  }

  // Waits (at most a few seconds) for the save written off the main loop, and any it left to follow.
  ClipboardHistory& saved(ClipboardHistory& history) {
    for (int i = 0; i < 50 && history.saving(); ++i) {
      scheduler.waitForPost(Milliseconds(100));
      scheduler.runPosted();
    }
    return history;
  }

  static ClipboardOffer text(std::string text, std::vector<std::string> types = {"UTF8_STRING", "TARGETS"}) {
    return ClipboardOffer{std::move(types), std::nullopt, std::move(text), std::nullopt};
  }

  // The entries' texts (images as "[image]"), in order, pinned ones marked with a leading "*".
  static std::vector<std::string> shown(const ClipboardHistory& history) {
    std::vector<std::string> out;
    for (const auto& entry : history.entries()) {
      out.push_back((entry.pinned ? "*" : "") +
                    (entry.kind == ClipboardEntry::Kind::text ? entry.content : std::string("[image]")));
    }
    return out;
  }
};

}  // namespace quorvel::testing
