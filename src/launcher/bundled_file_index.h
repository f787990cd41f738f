#pragma once

#include "launcher/file_index.h"

namespace quorvel {

// The file index from its module beside the program. The first look-up loads the module when `preload`
// has not; either way only a worker thread waits for it, and a query sent meanwhile is answered once it is
// there. Without the module every look-up is unanswered.
FileIndex& bundledFileIndex();
// Starts loading the module off the main loop.
void preloadFileIndex();

}  // namespace quorvel
