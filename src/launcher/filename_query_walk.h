#pragma once

#include <string>
#include <vector>

#include "core/scheduler.h"
#include "launcher/filename_query.h"
#include "launcher/filename_query_worker.h"

namespace quorvel {

// Finds names by walking the scope folders breadth-first, one depth at a time on several threads, for systems
// without an index.
class WalkFilenameQuery final : public FilenameQuery {
 public:
  WalkFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes);

  bool start(std::vector<std::string> tokens, Completion completion) override;
  void cancel() override;

  // The blocking walk: shallower entries first, hidden entries skipped, symbolic links not followed,
  // at most the candidate limit of existing hits. Stops early once `cancelled` is cancelled.
  static std::vector<std::string> walk(const std::vector<std::string>& scopes, const std::vector<std::string>& tokens,
                                       const CancellationToken& cancelled);

 private:
  std::vector<std::string> scopes_;
  FilenameQueryWorker worker_;
};

}  // namespace quorvel
