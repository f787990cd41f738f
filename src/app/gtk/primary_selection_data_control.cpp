#include "app/gtk/primary_selection_data_control.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <vector>

#include "app/gtk/wayland_globals.h"
#include "core/log.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quorvel {
namespace {

// Far beyond the 20,000 characters a selection may have: a longer one is cut here and refused later.
constexpr std::size_t readLimit = 8 * 1024 * 1024;
constexpr auto readTime = std::chrono::seconds(3);
// Most precise first.
constexpr std::array<std::string_view, 5> textTypes{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                                                    "STRING"};

struct Offer {
  zwlr_data_control_offer_v1* offer;
  std::vector<std::string> types;
};

struct Session {
  zwlr_data_control_manager_v1* manager = nullptr;
  wl_seat* seat = nullptr;
  std::vector<Offer> offers;
  zwlr_data_control_offer_v1* primary = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* session = static_cast<Session*>(data);
  const std::string_view offered(interface);
  // Primary selections came with version 2.
  if (offered == zwlr_data_control_manager_v1_interface.name && version >= 2 && !session->manager) {
    session->manager = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 2));
  } else if (offered == wl_seat_interface.name && !session->seat) {
    session->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registryListener{onGlobal, onGlobalRemoved};

void onOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* type) {
  auto* session = static_cast<Session*>(data);
  for (Offer& known : session->offers) {
    if (known.offer == offer) known.types.emplace_back(type);
  }
}

constexpr zwlr_data_control_offer_v1_listener offerListener{onOfferType};

void onDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  auto* session = static_cast<Session*>(data);
  session->offers.push_back({offer, {}});
  zwlr_data_control_offer_v1_add_listener(offer, &offerListener, data);
}

void onSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

void onFinished(void*, zwlr_data_control_device_v1*) {}

void onPrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<Session*>(data)->primary = offer;
}

constexpr zwlr_data_control_device_v1_listener deviceListener{onDataOffer, onSelection, onFinished,
                                                              onPrimarySelection};

// The owner writes into the pipe and closes it; a stalled owner is given up on.
std::optional<std::string> readAll(int fd) {
  std::string text;
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + readTime;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0) return std::nullopt;
    if (count == 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
    if (text.size() > readLimit) return text;
  }
}

std::optional<std::string> receiveText(wl_display* connection, const Offer& offer) {
  const auto type = std::find_first_of(textTypes.begin(), textTypes.end(), offer.types.begin(), offer.types.end());
  if (type == textTypes.end()) return std::nullopt;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  zwlr_data_control_offer_v1_receive(offer.offer, std::string(*type).c_str(), pipeEnds[1]);
  wl_display_flush(connection);
  close(pipeEnds[1]);
  auto text = readAll(pipeEnds[0]);
  close(pipeEnds[0]);
  return text;
}

}  // namespace

DataControlSelection readPrimarySelectionThroughDataControl() {
  DataControlSelection result;
  Session session;
  WaylandRegistry registry(registryListener, &session);
  if (!registry.connected()) return result;
  result.offered = session.manager && session.seat;
  if (result.offered) {
    zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(session.manager, session.seat);
    zwlr_data_control_device_v1_add_listener(device, &deviceListener, &session);
    // The current selections arrive on binding the device.
    registry.roundtrip();
    for (const Offer& offer : session.offers) {
      if (offer.offer == session.primary) result.text = receiveText(registry.connection(), offer);
    }
    for (const Offer& offer : session.offers) zwlr_data_control_offer_v1_destroy(offer.offer);
    zwlr_data_control_device_v1_destroy(device);
  } else {
    logLine("No data control on this compositor: the primary selection is read as a window would");
  }
  if (session.manager) zwlr_data_control_manager_v1_destroy(session.manager);
  if (session.seat) wl_seat_destroy(session.seat);
  return result;
}

}  // namespace quorvel
