#include "app/gtk/primary_selection_data_control.h"

#include <wayland-client.h>

#include <string_view>
#include <vector>

#include "clipboard/gtk/data_control_offer.h"
#include "core/gtk/wayland_globals.h"
#include "core/log.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quorvel {
namespace {

// Far beyond the 20,000 characters a selection may have: a longer one is cut here and refused later.
constexpr std::size_t readLimit = 8 * 1024 * 1024;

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
      if (offer.offer != session.primary) continue;
      const auto type = dataControlTextType(offer.types);
      const int fd = type ? receiveDataControlOffer(registry.connection(), offer.offer, *type) : -1;
      if (fd >= 0) result.text = readDataControlPipe(fd, readLimit);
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
