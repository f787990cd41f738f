#pragma once

#include <ostream>

#include "launcher/launcher_actions.h"

namespace quorvel {

// Readable states in test failures.
inline void PrintTo(const LauncherActions::State& state, std::ostream* out) {
  static const char* const names[] = {"idle", "opening", "opened", "failed"};
  *out << names[static_cast<int>(state.kind)];
  if (state.kind == LauncherActions::State::Kind::failed) *out << "(\"" << state.message << "\")";
}

}  // namespace quorvel
