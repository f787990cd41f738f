#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/page_message.h"
#include "bridge/page_reply.h"
#include "bridge/page_target.h"
#include "core/background_work.h"
#include "keyboard/hid_device_service.h"
#include "keyboard/profile_store.h"

namespace quorvel {

// An application that came to the front, as the desktop describes it.
struct FrontmostApplication {
  std::optional<pid_t> pid;
  std::optional<std::string> desktopID;       // the desktop entry's id, without ".desktop"
  std::optional<std::string> executablePath;  // when there is no desktop entry
  std::optional<std::string> name;            // the entry's localized name
};

// The modal device choice: a title, a text, and "Cancel" followed by one button per offered device.
struct DeviceChoice {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;  // the device buttons, after "Cancel"
};

// The native end of the device editor page (handler "keyboard"): picks, opens and closes the
// supported keyboard, sends the page's command payloads to it, forwards its input reports and its
// removal, keeps the profile document and records the applications seen in front. Main thread only;
// lives as long as the application.
class KeyboardBridge {
 public:
  // Shows the choice and calls back once with the index of the chosen device button, or absent for
  // "Cancel" or a dismissed dialog.
  using Chooser = std::function<void(const DeviceChoice&, std::function<void(std::optional<std::size_t>)>)>;

  // Takes over the service's callbacks. ownProcess is this program's process id: its windows are
  // never recorded as foreground applications.
  KeyboardBridge(std::unique_ptr<HidDeviceService> devices, std::string profileFile, Chooser chooser,
                 pid_t ownProcess);
  ~KeyboardBridge();
  KeyboardBridge(const KeyboardBridge&) = delete;
  KeyboardBridge& operator=(const KeyboardBridge&) = delete;

  // The editor's view: the only one whose messages are admitted, and the target of the callbacks.
  void setWeb(std::weak_ptr<PageTarget> web) { web_ = std::move(web); }

  // Every message of the "keyboard" handler enters here; reply is answered exactly once.
  void receive(const PageMessage& message, PageReply reply);

  // The desktop's foreground application changed (also called once at start with the current one).
  void observe(const FrontmostApplication& application);

  // Closes and forgets the selected keyboard.
  void close();

  // Where the keyboard's access rule is not installed, the command that installs it: the dialog for a
  // missing keyboard gives it.
  std::function<std::optional<std::string>()> accessRuleCommand;

  bool opened() const { return opened_; }
  bool hasSelection() const { return selected_.has_value(); }
  const ProfileStore& store() const { return store_; }

 private:
  struct Entry {
    std::string id;
    std::string name;
  };

  void select(const PageReply& reply);
  void open(const PageReply& reply);
  void send(const nlohmann::json& body, const PageReply& reply);
  void saveProfiles(const nlohmann::json& body, const PageReply& reply);
  void inputReport(std::uint32_t number, std::span<const std::uint8_t> bytes);
  void removed(const std::string& path);
  void runScript(const std::string& script);
  nlohmann::json snapshot() const;

  std::weak_ptr<PageTarget> web_;
  std::unique_ptr<HidDeviceService> devices_;
  Chooser chooser_;
  pid_t ownProcess_;
  std::optional<HidDevice> selected_;
  ProfileStore store_;
  bool opened_ = false;
  std::map<std::string, Entry> observed_;
  std::optional<Entry> foreground_;
  LifetimeGuard guard_;
};

// {"productName": "Quorvel", "vendorId": ..., "productId": ...}: what "select" answers.
nlohmann::json keyboardDescription();

}  // namespace quorvel
