#include "core/file_watch.h"

#include <gio/gio.h>

#include "core/log.h"

namespace quorvel {

FileWatch::FileWatch(const std::string& path, std::function<void()> changed) : changed_(std::move(changed)) {
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GError) error = nullptr;
  monitor_.reset(g_file_monitor_file(file, G_FILE_MONITOR_NONE, nullptr, &error));
  if (!monitor_) {
    logLine("cannot watch " + path + ": " + error->message);
    return;
  }
  g_signal_connect(monitor_.get(), "changed", G_CALLBACK(onEvent), this);
}

FileWatch::~FileWatch() {
  if (!monitor_) return;
  g_signal_handlers_disconnect_by_data(monitor_.get(), this);
  g_file_monitor_cancel(monitor_.get());
}

void FileWatch::onEvent(GFileMonitor*, void*, void*, int event, void* data) {
  switch (static_cast<GFileMonitorEvent>(event)) {
    case G_FILE_MONITOR_EVENT_CHANGED:
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
    case G_FILE_MONITOR_EVENT_RENAMED:
      static_cast<FileWatch*>(data)->changed_();
      return;
    default:
      // A removed file leaves the values in force: an editor may remove it just before writing it anew.
      return;
  }
}

}  // namespace quorvel
