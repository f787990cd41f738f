#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _GCancellable GCancellable;

namespace quorvel {

// A query text that names its values only as parameters, and the values to bind to them.
struct FileIndexStatement {
  std::string sparql;
  std::vector<std::pair<std::string, std::string>> bindings;
};

// The desktop's file index (the Tracker 3 file miner on the session bus). Its client library comes with a
// module of its own, so that the program's start never loads it.
class FileIndex {
 public:
  virtual ~FileIndex() = default;
  // The blocking look-up, on a worker thread; absent when the index could not answer.
  virtual std::optional<std::vector<std::string>> lookUp(const FileIndexStatement& statement,
                                                         GCancellable* cancellable) = 0;
};

// The module's one exported symbol: a function taking nothing and returning its `FileIndex`.
inline constexpr const char* fileIndexEntry = "quorvel_file_index";
inline constexpr const char* fileIndexModuleName = "quorvel-file-index.so";

}  // namespace quorvel
