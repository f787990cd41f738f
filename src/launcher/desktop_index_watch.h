#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/background_work.h"
#include "core/glib_ptr.h"
#include "core/scheduler.h"

typedef struct _GSettings GSettings;

namespace quorvel {

// What the file-name search knows about the desktop's file index, learnt without ever waiting on the bus:
// whether the index owns its name (watched), and which folders it indexes (read off the main loop, cached,
// and read again when the index appears or its setting changes). Until both are known it covers nothing.
// Main loop only; the default GLib main context delivers the bus's news.
class DesktopIndexWatch {
 public:
  explicit DesktopIndexWatch(Scheduler& scheduler);
  ~DesktopIndexWatch();
  DesktopIndexWatch(const DesktopIndexWatch&) = delete;
  DesktopIndexWatch& operator=(const DesktopIndexWatch&) = delete;

  // True when the index is known to run and every scope lies inside a folder it indexes recursively.
  bool covers(const std::vector<std::string>& scopes) const;

  // True when every scope lies inside one of the folders.
  static bool covered(const std::vector<std::string>& scopes, const std::vector<std::string>& folders);
  // The folders the index is set to walk recursively, absent when its settings are not installed. Blocking.
  static std::optional<std::vector<std::string>> indexedFolders();

 private:
  void readFolders();
  void foldersRead(std::optional<std::vector<std::string>> folders);

  Scheduler& scheduler_;
  bool present_ = false;
  std::vector<std::string> folders_;
  unsigned watch_ = 0;
  GObjectPtr<GSettings> settings_;  // watched for changes once the settings are known to exist
  LifetimeGuard guard_;
};

}  // namespace quorvel
