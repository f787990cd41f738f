// The device editor page's messages through the real keyboard bridge, over a keyboard whose device
// file is /dev/null and a profile file in a throw-away folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/json_limits.h"
#include "keyboard/device_ids.h"
#include "keyboard/keyboard_bridge.h"

namespace {

using namespace quorvel;

class NullKeyboard final : public HidrawSystem {
 public:
  std::vector<HidrawNode> nodes() override {
    char id[32];
    std::snprintf(id, sizeof id, "0003:%08X:%08X", keyboardVendorID, keyboardProductID);
    // A vendor-page interface with report number 3.
    return {{"/dev/null", id, "Keyboard", {0x06, 0x60, 0xFF, 0x09, 0x61, 0xA1, 0x01, 0x85, 0x03, 0x09, 0x62, 0x95,
                                           0x3F, 0x75, 0x08, 0x81, 0x02, 0x09, 0x63, 0x91, 0x02, 0xC0}}};
  }
  int openNode(const std::string& path) override { return ::open(path.c_str(), O_RDWR | O_CLOEXEC); }
  int monitorDescriptor() override { return -1; }
  std::optional<std::string> takeRemoval() override { return std::nullopt; }
};

class PageStandIn final : public PageTarget {
 public:
  const void* view() const override { return this; }
  void runScript(const std::string&) override {}
};

struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    bridge = std::make_unique<KeyboardBridge>(
        std::make_unique<HidDeviceService>(std::make_unique<NullKeyboard>(), keyboardVendorID, keyboardProductID),
        (folder / "keyboard-profiles.json").string(),
        [](const DeviceChoice&, std::function<void(std::optional<std::size_t>)> done) { done(0); }, ::getpid());
    bridge->setWeb(page);
  }
  ~Fixture() {
    bridge.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::shared_ptr<PageStandIn> page = std::make_shared<PageStandIn>();
  std::unique_ptr<KeyboardBridge> bridge;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto body = json_limits::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!body) return 0;
  auto& made = fixture();
  made.bridge->receive({std::move(*body), true, made.page.get(), "about:blank"}, PageReply([](PageAnswer) {}));
  return 0;
}
