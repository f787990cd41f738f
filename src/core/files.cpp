#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quorvel::files {

ReadResult read(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return {error ? ReadStatus::failed : ReadStatus::missing, {}};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {ReadStatus::failed, {}};
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return {ReadStatus::failed, {}};
  return {ReadStatus::ok, std::move(content).str()};
}

std::optional<std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  const auto folder = path.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create " + folder.string() + ": " + error.message();
    ::chmod(folder.c_str(), 0700);
  }
  std::string temporary = path.string() + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot create a temporary file beside " + path.string() + ": " + std::strerror(errno);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temporary.c_str());
      return "cannot write " + path.string() + ": " + reason;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // The descriptor is closed whatever fsync answers.
  const int syncError = ::fsync(fd) == 0 ? 0 : errno;
  const int closeError = ::close(fd) == 0 ? 0 : errno;
  if (syncError != 0 || closeError != 0) {
    std::string reason = std::strerror(syncError != 0 ? syncError : closeError);
    ::unlink(temporary.c_str());
    return "cannot write " + path.string() + ": " + reason;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string reason = std::strerror(errno);
    ::unlink(temporary.c_str());
    return "cannot replace " + path.string() + ": " + reason;
  }
  return std::nullopt;
}

}  // namespace quorvel::files
