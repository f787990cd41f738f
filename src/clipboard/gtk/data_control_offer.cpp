#include "clipboard/gtk/data_control_offer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quorvel {
namespace {

constexpr auto readTime = std::chrono::seconds(3);
constexpr std::array<std::string_view, 5> textTypes{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                                                    "STRING"};

}  // namespace

std::optional<std::string> dataControlTextType(const std::vector<std::string>& types) {
  const auto type = std::find_first_of(textTypes.begin(), textTypes.end(), types.begin(), types.end());
  if (type == textTypes.end()) return std::nullopt;
  return std::string(*type);
}

int receiveDataControlOffer(wl_display* connection, zwlr_data_control_offer_v1* offer, const std::string& type) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
  zwlr_data_control_offer_v1_receive(offer, type.c_str(), pipeEnds[1]);
  wl_display_flush(connection);
  close(pipeEnds[1]);
  return pipeEnds[0];
}

std::optional<std::string> readDataControlPipe(int fd, std::size_t limit) {
  std::optional<std::string> text = std::string();
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + readTime;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      text.reset();
      break;
    }
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0) text.reset();
    if (count <= 0) break;
    text->append(buffer, static_cast<std::size_t>(count));
    if (text->size() > limit) break;
  }
  close(fd);
  return text;
}

}  // namespace quorvel
