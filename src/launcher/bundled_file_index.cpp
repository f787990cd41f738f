#include "launcher/bundled_file_index.h"

#include "core/bundle_module.h"

namespace quorvel {
namespace {

constinit BundleModule<FileIndex> fileIndexModule(fileIndexModuleName, fileIndexEntry);

class BundledFileIndex final : public FileIndex {
 public:
  std::optional<std::vector<std::string>> lookUp(const FileIndexStatement& statement,
                                                 GCancellable* cancellable) override {
    FileIndex* index = fileIndexModule.get();
    if (!index) return std::nullopt;
    return index->lookUp(statement, cancellable);
  }
};

}  // namespace

FileIndex& bundledFileIndex() {
  static BundledFileIndex index;
  return index;
}

void preloadFileIndex() { fileIndexModule.preload(); }

}  // namespace quorvel
