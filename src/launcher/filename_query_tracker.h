#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "launcher/file_index.h"
#include "launcher/filename_query.h"
#include "launcher/filename_query_worker.h"

namespace quorvel {

// Asks the desktop's file index (the Tracker 3 file miner on the session bus) for matching names.
class TrackerFilenameQuery final : public FilenameQuery {
 public:
  static constexpr const char* serviceName = "org.freedesktop.Tracker3.Miner.Files";

  using Statement = FileIndexStatement;

  // `index` outlives the query: it answers on the query's worker thread.
  TrackerFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes, FileIndex& index);
  ~TrackerFilenameQuery() override;

  bool start(std::vector<std::string> tokens, Completion completion) override;
  void cancel() override;

  // Names containing every token (case- and diacritic-insensitive) under any scope, at most the candidate limit.
  static Statement statement(const std::vector<std::string>& tokens, const std::vector<std::string>& scopes);

 private:
  std::vector<std::string> scopes_;
  FileIndex& index_;
  FilenameQueryWorker worker_;
};

}  // namespace quorvel
