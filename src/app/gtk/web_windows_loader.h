#pragma once

#include "workspace/gtk/web_windows.h"

namespace quorvel {

// The web-windows module beside the program (its bundle's lib folder), loaded on the first call and
// kept for the life of the process. Without it the program cannot go on: it ends with a log line.
WebWindows& webWindows();

}  // namespace quorvel
