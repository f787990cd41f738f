#include "launcher/filename_query_worker.h"

namespace quorvel {

bool FilenameQueryWorker::start(Lookup lookup, FilenameQuery::Completion completion) {
  cancel();
  cancellation_ = CancellationToken();
  return runOffMainLoop<std::optional<std::vector<std::string>>>(
      scheduler_, guard_, [lookup = std::move(lookup), cancelled = cancellation_] { return lookup(cancelled); },
      std::move(completion));
}

void FilenameQueryWorker::cancel() {
  cancellation_.cancel();
  guard_.revoke();
}

}  // namespace quorvel
