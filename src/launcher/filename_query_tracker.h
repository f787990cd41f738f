#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/scheduler.h"
#include "launcher/filename_query.h"
#include "launcher/filename_query_worker.h"

typedef struct _GCancellable GCancellable;

namespace quorvel {

// Asks the desktop's file index (the Tracker 3 file miner on the session bus) for matching names.
class TrackerFilenameQuery final : public FilenameQuery {
 public:
  static constexpr const char* serviceName = "org.freedesktop.Tracker3.Miner.Files";

  // A query text that names its values only as parameters, and the values to bind to them.
  struct Statement {
    std::string sparql;
    std::vector<std::pair<std::string, std::string>> bindings;
  };

  TrackerFilenameQuery(Scheduler& scheduler, std::vector<std::string> scopes);
  ~TrackerFilenameQuery() override;

  bool start(std::vector<std::string> tokens, Completion completion) override;
  void cancel() override;

  // Names containing every token (case- and diacritic-insensitive) under any scope, at most the candidate limit.
  static Statement statement(const std::vector<std::string>& tokens, const std::vector<std::string>& scopes);
  // The blocking look-up; absent when the index could not answer.
  static std::optional<std::vector<std::string>> lookUp(const Statement& statement, GCancellable* cancellable);

 private:
  std::vector<std::string> scopes_;
  FilenameQueryWorker worker_;
};

}  // namespace quorvel
