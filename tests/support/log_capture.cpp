#include "support/log_capture.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace quorvel::testing {
namespace {

std::mutex captureMutex;
std::vector<std::string>* activeLines = nullptr;

GLogWriterOutput record(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  {
    std::lock_guard lock(captureMutex);
    for (gsize i = 0; activeLines && i < count; ++i) {
      if (std::string_view(fields[i].key) != "MESSAGE") continue;
      const auto* text = static_cast<const char*>(fields[i].value);
      activeLines->emplace_back(text, fields[i].length < 0 ? std::strlen(text) : static_cast<std::size_t>(fields[i].length));
    }
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

LogCapture::LogCapture() {
  static std::once_flag installed;
  std::call_once(installed, [] { g_log_set_writer_func(record, nullptr, nullptr); });
  std::lock_guard lock(captureMutex);
  activeLines = &lines_;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(captureMutex);
  activeLines = nullptr;
}

bool LogCapture::logged(std::initializer_list<std::string_view> fragments) const {
  std::lock_guard lock(captureMutex);
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
    return std::all_of(fragments.begin(), fragments.end(),
                       [&](std::string_view fragment) { return line.find(fragment) != std::string::npos; });
  });
}

}  // namespace quorvel::testing
