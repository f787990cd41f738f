#include "core/log.h"

#include <glib.h>

#include <string>

namespace quorvel {

void logLine(std::string_view line) {
  const std::string text(line);
  g_log_structured("Quorvel", G_LOG_LEVEL_MESSAGE, "MESSAGE", "%s", text.c_str());
}

}  // namespace quorvel
