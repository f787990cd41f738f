#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clipboard/clipboard_watch.h"
#include "core/background_work.h"

namespace quorvel {

class Scheduler;

// The CLIPBOARD of a Wayland compositor that offers wlr-data-control (sway, Hyprland, KDE Plasma), which
// tells a client without a window of every new selection. Each offer's types are known when it becomes
// the selection; the password manager's hint, then the text (or, without text, the PNG image) are read
// through pipes off the main loop. A private offer is reported without its contents; the primary
// selection is left alone. Main loop only.
class DataControlClipboardWatch : public ClipboardWatch {
 public:
  // Absent where the display is not Wayland or the compositor offers no data control.
  static std::unique_ptr<DataControlClipboardWatch> forCompositor(Scheduler& scheduler);
  ~DataControlClipboardWatch() override;
  DataControlClipboardWatch(const DataControlClipboardWatch&) = delete;
  DataControlClipboardWatch& operator=(const DataControlClipboardWatch&) = delete;

  void start(Arrived arrived) override;

  // The compositor's objects and their listeners.
  struct Device;

 private:
  struct Read;
  DataControlClipboardWatch(Scheduler& scheduler, std::unique_ptr<Device> device);
  void readNewSelections();
  // Reads one type of the offer off the main loop; `then` gets it, or nothing when the owner gave nothing.
  void readType(const std::shared_ptr<Read>& read, const std::string& type,
                std::function<void(std::optional<std::string>)> then);
  void readContents(const std::shared_ptr<Read>& read);
  void deliver(const std::shared_ptr<Read>& read);
  void finish(const std::shared_ptr<Read>& read);

  Scheduler& scheduler_;
  std::unique_ptr<Device> device_;
  Arrived arrived_;
  LifetimeGuard guard_;
};

}  // namespace quorvel
