// The file-index module's entry: the program finds `quorvel_file_index` by name once it has loaded the module.
#include "launcher/file_index_tracker.h"

extern "C" __attribute__((visibility("default"))) quorvel::FileIndex* quorvel_file_index() {
  return &quorvel::trackerFileIndex();
}
