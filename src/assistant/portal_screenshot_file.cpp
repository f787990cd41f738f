#include "assistant/portal_screenshot_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvel::portal_screenshot {

std::optional<std::string> localPath(std::string_view uri) {
  if (!g_str_has_prefix(std::string(uri).c_str(), "file://")) return std::nullopt;
  g_autofree gchar* host = nullptr;
  g_autofree gchar* path = g_filename_from_uri(std::string(uri).c_str(), &host, nullptr);
  const bool local = path && (!host || g_ascii_strcasecmp(host, "localhost") == 0) && g_path_is_absolute(path);
  if (!local) return std::nullopt;
  return std::string(path);
}

namespace {

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes all of bytes, retrying short writes.
bool writeAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> copy(const std::string& source, const std::string& target, std::size_t maximumBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; fstat then refuses it.
  const int input = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (input < 0) return failure(source);
  struct stat info {};
  if (::fstat(input, &info) != 0) {
    std::string reason = failure(source);
    ::close(input);
    return reason;
  }
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > maximumBytes) {
    ::close(input);
    return source + ": not a regular file of at most " + std::to_string(maximumBytes) + " bytes";
  }
  // The size is read as it is copied too: the file may grow after fstat.
  std::vector<char> bytes;
  std::optional<std::string> reason;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(input, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      reason = failure(source);
      break;
    }
    if (count == 0) break;
    if (bytes.size() + static_cast<std::size_t>(count) > maximumBytes) {
      reason = source + ": larger than " + std::to_string(maximumBytes) + " bytes";
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  ::close(input);
  if (reason) return reason;

  const int output = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (output < 0) return failure(target);
  if (!writeAll(output, bytes.data(), bytes.size())) reason = failure(target);
  if (::close(output) != 0 && !reason) reason = failure(target);
  if (reason) ::unlink(target.c_str());
  return reason;
}

}  // namespace quorvel::portal_screenshot
