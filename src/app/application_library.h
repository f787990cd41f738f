#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/application_scan.h"
#include "app/application_scan_cache_file.h"
#include "core/background_work.h"
#include "core/scheduler.h"
#include "launcher/application_catalog.h"

namespace quorvel {

// The installed applications for the launcher, scanned off the main loop so the panel can draw first.
// Each look checks the applications folders' stamps (a stat each) and, when one changed, scans again in
// the background, parsing only the entry files that changed; `changed` then reports the new list. Until
// the first scan is in, the catalog is empty. The first scan starts from the cache file of the last run
// (when given one) and every scan that read something new writes it again. Main loop only.
class ApplicationLibrary {
 public:
  explicit ApplicationLibrary(Scheduler& scheduler, std::vector<std::string> folders = applicationFolders(),
                              std::optional<std::string> cacheFile = applicationScanCacheFile());

  // Starts a scan when a folder changed since the last one began (or none has yet).
  void refresh();
  // The catalog after `refresh()`: what the latest finished scan found.
  const ApplicationCatalog& current();
  const ApplicationCatalog& catalog() const { return catalog_; }

  // A scan finished with a different list.
  std::function<void()> changed;

 private:
  using Stamps = std::vector<std::optional<FileStamp>>;
  struct Scan {
    std::vector<ApplicationEntry> applications;
    ApplicationCatalog catalog;
    ApplicationScanCache cache;
  };

  Stamps stamps() const;
  void start();
  void finished(Scan scan);

  Scheduler& scheduler_;
  std::vector<std::string> folders_;
  std::optional<std::string> cacheFile_;
  bool cacheLoaded_ = false;
  std::optional<Stamps> scannedStamps_;  // as seen just before the latest scan began
  bool scanning_ = false;
  bool staleWhileScanning_ = false;
  std::vector<ApplicationEntry> applications_;
  ApplicationCatalog catalog_;
  ApplicationScanCache cache_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
