#include "app/application_library.h"

#include <utility>

namespace quorvel {

ApplicationLibrary::ApplicationLibrary(Scheduler& scheduler, std::vector<std::string> folders,
                                       std::optional<std::string> cacheFile)
    : scheduler_(scheduler), folders_(std::move(folders)), cacheFile_(std::move(cacheFile)) {}

ApplicationLibrary::Stamps ApplicationLibrary::stamps() const {
  Stamps out;
  out.reserve(folders_.size());
  for (const auto& folder : folders_) out.push_back(FileStamp::of(folder));
  return out;
}

void ApplicationLibrary::refresh() {
  Stamps now = stamps();
  if (scannedStamps_ == now) return;
  if (scanning_) {
    staleWhileScanning_ = true;
    return;
  }
  // Taken before the folders are listed: a change during the scan shows at the next look.
  scannedStamps_ = std::move(now);
  start();
}

const ApplicationCatalog& ApplicationLibrary::current() {
  refresh();
  return catalog_;
}

void ApplicationLibrary::start() {
  scanning_ = true;
  auto work = [folders = folders_, cache = std::move(cache_), file = cacheFile_,
               load = cacheFile_ && !cacheLoaded_]() mutable {
    Scan scan;
    scan.cache = load ? loadApplicationScanCache(*file) : std::move(cache);
    scan.applications =
        file ? scanApplicationsCached(folders, *file, scan.cache) : scanApplications(folders, &scan.cache);
    scan.catalog = ApplicationCatalog(scan.applications);
    return scan;
  };
  cache_ = {};
  cacheLoaded_ = true;
  if (!runOffMainLoop<Scan>(scheduler_, guard_, std::move(work), [this](Scan scan) { finished(std::move(scan)); })) {
    // No thread: the next look tries again, from the cache file.
    scanning_ = false;
    scannedStamps_.reset();
    cacheLoaded_ = false;
  }
}

void ApplicationLibrary::finished(Scan scan) {
  scanning_ = false;
  cache_ = std::move(scan.cache);
  const bool different = scan.applications != applications_;
  if (different) {
    applications_ = std::move(scan.applications);
    catalog_ = std::move(scan.catalog);
  }
  if (std::exchange(staleWhileScanning_, false)) refresh();
  if (different && changed) changed();
}

}  // namespace quorvel
