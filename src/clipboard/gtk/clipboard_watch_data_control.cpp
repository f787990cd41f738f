#include "clipboard/gtk/clipboard_watch_data_control.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "clipboard/gtk/clipboard_watch_gtk.h"
#include "clipboard/gtk/data_control_offer.h"
#include "core/gtk/wayland_globals.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quorvel {
namespace {

// Beyond the largest image the history admits (and far beyond its longest text): more is cut here and
// then refused by the history.
constexpr std::size_t readLimit = 8 * 1024 * 1024;

using Types = std::vector<std::string>;

bool offers(const Types& types, std::string_view type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

// The compositor's objects, bound on the registry's own queue. The registry is the last member, so the
// others are there when it reports the globals and it still runs when they are destroyed.
struct DataControlClipboardWatch::Device {
  zwlr_data_control_manager_v1* manager = nullptr;
  wl_seat* seat = nullptr;
  zwlr_data_control_device_v1* device = nullptr;
  // Offers whose types are arriving, then the new selections waiting to be read, then those being read.
  std::map<zwlr_data_control_offer_v1*, Types> introduced;
  std::deque<std::pair<zwlr_data_control_offer_v1*, Types>> selected;
  std::set<zwlr_data_control_offer_v1*> reading;
  // The selection the device reports when bound was there before the watch: it is not a new copy.
  bool initialSelectionSeen = false;
  WaylandRegistry registry;

  Device();
  ~Device();

  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* self = static_cast<Device*>(data);
    const std::string_view offered(interface);
    if (offered == zwlr_data_control_manager_v1_interface.name && !self->manager) {
      self->manager = static_cast<zwlr_data_control_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    } else if (offered == wl_seat_interface.name && !self->seat) {
      self->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
  }
  static void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

  static void onOfferType(void* data, zwlr_data_control_offer_v1* offer, const char* type) {
    auto* self = static_cast<Device*>(data);
    if (auto known = self->introduced.find(offer); known != self->introduced.end()) known->second.emplace_back(type);
  }

  static void onDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer);
  static void onSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    auto* self = static_cast<Device*>(data);
    Types types;
    if (auto known = self->introduced.find(offer); known != self->introduced.end()) {
      types = std::move(known->second);
      self->introduced.erase(known);
    }
    // Offers that never became the selection are of no further use.
    for (auto& [stale, unused] : self->introduced) zwlr_data_control_offer_v1_destroy(stale);
    self->introduced.clear();
    const bool initial = !self->initialSelectionSeen;
    self->initialSelectionSeen = true;
    if (!offer) return;
    if (initial) return zwlr_data_control_offer_v1_destroy(offer);
    self->selected.emplace_back(offer, std::move(types));
  }
  static void onFinished(void* data, zwlr_data_control_device_v1* device) {
    auto* self = static_cast<Device*>(data);
    zwlr_data_control_device_v1_destroy(device);
    self->device = nullptr;
  }
  // Not sent at the version bound.
  static void onPrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
};

namespace {

constexpr wl_registry_listener registryListener{DataControlClipboardWatch::Device::onGlobal,
                                                DataControlClipboardWatch::Device::onGlobalRemoved};
constexpr zwlr_data_control_offer_v1_listener offerListener{DataControlClipboardWatch::Device::onOfferType};
constexpr zwlr_data_control_device_v1_listener deviceListener{
    DataControlClipboardWatch::Device::onDataOffer, DataControlClipboardWatch::Device::onSelection,
    DataControlClipboardWatch::Device::onFinished, DataControlClipboardWatch::Device::onPrimarySelection};

}  // namespace

void DataControlClipboardWatch::Device::onDataOffer(void* data, zwlr_data_control_device_v1*,
                                                    zwlr_data_control_offer_v1* offer) {
  static_cast<Device*>(data)->introduced[offer];
  zwlr_data_control_offer_v1_add_listener(offer, &offerListener, data);
}

DataControlClipboardWatch::Device::Device() : registry(registryListener, this) {}

DataControlClipboardWatch::Device::~Device() {
  for (auto& [offer, unused] : introduced) zwlr_data_control_offer_v1_destroy(offer);
  for (auto& [offer, unused] : selected) zwlr_data_control_offer_v1_destroy(offer);
  for (auto* offer : reading) zwlr_data_control_offer_v1_destroy(offer);
  if (device) zwlr_data_control_device_v1_destroy(device);
  if (manager) zwlr_data_control_manager_v1_destroy(manager);
  if (seat) wl_seat_destroy(seat);
}

struct DataControlClipboardWatch::Read {
  zwlr_data_control_offer_v1* offer;
  ClipboardOffer contents;
};

std::unique_ptr<DataControlClipboardWatch> DataControlClipboardWatch::forCompositor(Scheduler& scheduler) {
  auto device = std::make_unique<Device>();
  if (!device->registry.connected() || !device->manager || !device->seat) return nullptr;
  return std::unique_ptr<DataControlClipboardWatch>(new DataControlClipboardWatch(scheduler, std::move(device)));
}

DataControlClipboardWatch::DataControlClipboardWatch(Scheduler& scheduler, std::unique_ptr<Device> device)
    : scheduler_(scheduler), device_(std::move(device)) {}

DataControlClipboardWatch::~DataControlClipboardWatch() { guard_.revoke(); }

void DataControlClipboardWatch::start(Arrived arrived) {
  arrived_ = std::move(arrived);
  if (device_->device) return;
  device_->device = zwlr_data_control_manager_v1_get_data_device(device_->manager, device_->seat);
  zwlr_data_control_device_v1_add_listener(device_->device, &deviceListener, device_.get());
  device_->registry.dispatchContinuously(guard_.wrap([this] { readNewSelections(); }));
}

void DataControlClipboardWatch::readNewSelections() {
  while (!device_->selected.empty()) {
    auto [offer, types] = std::move(device_->selected.front());
    device_->selected.pop_front();
    device_->reading.insert(offer);
    auto read = std::make_shared<Read>(Read{offer, {}});
    read->contents.types = std::move(types);
    if (!offers(read->contents.types, GtkClipboardWatch::passwordManagerHintTarget)) {
      readContents(read);
      continue;
    }
    readType(read, GtkClipboardWatch::passwordManagerHintTarget, [this, read](std::optional<std::string> hint) {
      // A hint that is offered but cannot be read may be "secret": the offer is left alone.
      if (!hint) return finish(read);
      read->contents.passwordManagerHint = std::move(hint);
      readContents(read);
    });
  }
}

void DataControlClipboardWatch::readContents(const std::shared_ptr<Read>& read) {
  const auto& types = read->contents.types;
  if (clipboardOfferIsPrivate(read->contents)) return deliver(read);
  if (const auto textType = dataControlTextType(types)) {
    readType(read, *textType, [this, read](std::optional<std::string> text) {
      read->contents.text = std::move(text);
      deliver(read);
    });
  } else if (offers(types, GtkClipboardWatch::pngTarget)) {
    readType(read, GtkClipboardWatch::pngTarget, [this, read](std::optional<std::string> png) {
      read->contents.png = std::move(png);
      deliver(read);
    });
  } else {
    // Anything else (files, rich formats alone) is not recorded.
    finish(read);
  }
}

void DataControlClipboardWatch::readType(const std::shared_ptr<Read>& read, const std::string& type,
                                         std::function<void(std::optional<std::string>)> then) {
  const int fd = receiveDataControlOffer(device_->registry.connection(), read->offer, type);
  if (fd < 0) return then(std::nullopt);
  const bool started = runOffMainLoop<std::optional<std::string>>(
      scheduler_, guard_, [fd] { return readDataControlPipe(fd, readLimit); }, std::move(then));
  if (!started) {
    close(fd);
    finish(read);
  }
}

void DataControlClipboardWatch::deliver(const std::shared_ptr<Read>& read) {
  if (arrived_) arrived_(std::move(read->contents));
  finish(read);
}

void DataControlClipboardWatch::finish(const std::shared_ptr<Read>& read) {
  if (device_->reading.erase(read->offer)) zwlr_data_control_offer_v1_destroy(read->offer);
}

}  // namespace quorvel
