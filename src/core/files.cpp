#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace quorvel::files {
namespace {

// Closes a descriptor at the end of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr std::string_view temporarySuffix = ".XXXXXX";
// A write finishes in far less; a younger temporary may belong to a write still under way.
constexpr auto temporaryGrace = std::chrono::minutes(2);

bool isTemporaryName(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + temporarySuffix.size() || !name.starts_with(target) ||
      name[target.size()] != '.') {
    return false;
  }
  for (char c : name.substr(target.size() + 1)) {
    const bool mkstempCharacter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!mkstempCharacter) return false;
  }
  return true;
}

void syncFolder(const std::filesystem::path& folder) {
  Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

ReadResult read(const std::filesystem::path& path, std::size_t maximumBytes) {
  // Non-blocking, so a FIFO at the path cannot hold the open; the type is checked before any read.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed, {}};
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {ReadStatus::failed, {}};
  if (static_cast<std::uintmax_t>(status.st_size) > maximumBytes) return {ReadStatus::tooLarge, {}};

  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {ReadStatus::failed, {}};
    if (got == 0) break;
    // The file may grow while it is read.
    if (static_cast<std::size_t>(got) > maximumBytes - bytes.size()) return {ReadStatus::tooLarge, {}};
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return {ReadStatus::ok, std::move(bytes)};
}

std::string_view failureReason(ReadStatus status) {
  static_assert(maximumStoreBytes == 1 << 20, "the reason names the limit");
  switch (status) {
    case ReadStatus::ok: return "it was read";
    case ReadStatus::missing: return "it does not exist";
    case ReadStatus::tooLarge: return "it is larger than 1 MiB";
    case ReadStatus::failed: break;
  }
  return "it cannot be read";
}

void removeStaleTemporaries(const std::filesystem::path& path) {
  const std::string target = path.filename().string();
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const auto& entry : entries) {
    if (!isTemporaryName(entry.path().filename().string(), target)) continue;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const auto modified = entry.last_write_time(error);
    if (error || now - modified < temporaryGrace) continue;
    std::filesystem::remove(entry.path(), error);
  }
}

std::optional<std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  const auto folder = path.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create " + folder.string() + ": " + error.message();
    ::chmod(folder.c_str(), 0700);
  }
  removeStaleTemporaries(path);
  std::string temporary = path.string() + std::string(temporarySuffix);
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
  syncFolder(folder);
  return std::nullopt;
}

}  // namespace quorvel::files
