#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace quorvel::testing {

// Iterates the default main context until `done` holds or the limit passes; answers `done()`.
inline bool runMainLoopUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Wakes the loop now and then so that the limit is seen even when nothing else happens.
  const guint tick = g_timeout_add(10, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

}  // namespace quorvel::testing
