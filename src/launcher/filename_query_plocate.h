#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/cancellation_token.h"
#include "core/scheduler.h"
#include "launcher/filename_query.h"
#include "launcher/filename_query_worker.h"

namespace quorvel {

// Asks the system's plocate database for matching names where it is fresh for the scopes, else walks them.
class PlocateFilenameQuery final : public FilenameQuery {
 public:
  static constexpr const char* systemDatabase = "/var/lib/plocate/plocate.db";

  PlocateFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes, std::string database = systemDatabase);

  bool start(std::vector<std::string> tokens, Completion completion) override;
  void cancel() override;

  // True when the database was written within the last day and after the last visible change directly in
  // each scope folder and in each folder directly in it. Blocking.
  static bool isFresh(const std::string& database, const std::vector<std::string>& scopes,
                      std::chrono::system_clock::time_point now);
  // One extended expression per folded token that every name folding to contain the token matches, for the
  // database to narrow its candidates with; the shared rules then decide.
  static std::vector<std::string> patterns(const std::vector<std::string>& foldedTokens);
  // The blocking look-up: at most the candidate limit of existing, visible hits under the scopes, in the
  // database's order. Absent when the database is stale, does not cover a scope, or plocate could not answer.
  static std::optional<std::vector<std::string>> lookUp(const std::string& database,
                                                        const std::vector<std::string>& scopes,
                                                        const std::vector<std::string>& tokens,
                                                        const CancellationToken& cancelled);

 private:
  std::vector<std::string> scopes_;
  std::string database_;
  FilenameQueryWorker worker_;
};

}  // namespace quorvel
