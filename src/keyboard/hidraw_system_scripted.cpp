#include "keyboard/hidraw_system_scripted.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/json_limits.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/text.h"

namespace quorvel {
namespace {

class ScriptedHidrawSystem final : public HidrawSystem {
 public:
  explicit ScriptedHidrawSystem(std::string folder) : folder_(std::move(folder)) {}

  std::vector<HidrawNode> nodes() override {
    std::vector<HidrawNode> found;
    const auto text = text::readFile(paths::joined(folder_, "devices.json"));
    const auto list = text ? json_limits::parse(*text) : std::nullopt;
    if (!list || !list->is_array()) return found;
    for (const auto& item : *list) {
      try {
        HidrawNode node{item.at("path").get<std::string>(), item.at("hidID").get<std::string>(), std::nullopt,
                        item.at("descriptor").get<std::vector<std::uint8_t>>()};
        if (item.contains("product")) node.product = item.at("product").get<std::string>();
        found.push_back(std::move(node));
      } catch (const nlohmann::json::exception&) {
        logLine("scripted hidraw: a device entry is malformed");
      }
    }
    return found;
  }

  int openNode(const std::string& path) override {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -ENAMETOOLONG;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -errno;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      const int error = errno;
      ::close(fd);
      return -error;
    }
    return fd;
  }

  int monitorDescriptor() override { return -1; }
  std::optional<std::string> takeRemoval() override { return std::nullopt; }

 private:
  std::string folder_;
};

}  // namespace

std::unique_ptr<HidrawSystem> makeScriptedHidrawSystem(std::string folder) {
  return std::make_unique<ScriptedHidrawSystem>(std::move(folder));
}

}  // namespace quorvel
