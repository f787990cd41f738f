#pragma once

#include "launcher/file_index.h"

namespace quorvel {

// The file index through Tracker's client library: what the file-index module provides, and what tests
// link directly.
FileIndex& trackerFileIndex();

}  // namespace quorvel
