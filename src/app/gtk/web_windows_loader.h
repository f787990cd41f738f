#pragma once

#include "core/background_work.h"
#include "workspace/gtk/web_windows.h"

namespace quorvel {

// The web-windows module beside the program (its bundle's lib folder), loaded on the first call and
// kept for the life of the process. Without it the program cannot go on: it ends with a log line.
WebWindows& webWindows();

// Maps the module and WebKit's libraries off the main loop, which the first window otherwise waits for.
// For when start-up is over; a module that cannot load is left to webWindows() to report.
void preloadWebWindows(Scheduler& scheduler, const LifetimeGuard& guard);

}  // namespace quorvel
