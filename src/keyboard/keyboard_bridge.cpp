#include "keyboard/keyboard_bridge.h"

#include <algorithm>

#include "keyboard/device_ids.h"
#include "keyboard/native_hid_report.h"

namespace quorvel {
namespace {

using nlohmann::json;

constexpr char productName[] = "Quorvel";
constexpr char chooseTitle[] = "Choose a keyboard";
constexpr char noneTitle[] = "No supported keyboard found";
constexpr char chooseText[] = "Connecting only reads settings. Changes are written when you click Save to keyboard.";
constexpr char noneText[] = "Plug in the keyboard, then click Connect again.";
constexpr char ruleText[] = " If it is plugged in, let Quorvel use it by installing its access rule:\n\n";

// Exactly 63 integers of 0-255, or absent.
std::optional<std::vector<std::uint8_t>> payloadBytes(const json& bytes) {
  if (!bytes.is_array() || bytes.size() != NativeHIDReport::payloadLength) return std::nullopt;
  std::vector<std::uint8_t> payload;
  payload.reserve(bytes.size());
  for (const auto& byte : bytes) {
    if (!byte.is_number_integer()) return std::nullopt;
    const auto value = byte.get<std::int64_t>();
    if (value < 0 || value > 255) return std::nullopt;
    payload.push_back(static_cast<std::uint8_t>(value));
  }
  return payload;
}

}  // namespace

json keyboardDescription() {
  return {{"productName", productName}, {"vendorId", keyboardVendorID}, {"productId", keyboardProductID}};
}

KeyboardBridge::KeyboardBridge(std::unique_ptr<HidDeviceService> devices, std::string profileFile, Chooser chooser,
                               pid_t ownProcess)
    : devices_(std::move(devices)), chooser_(std::move(chooser)), ownProcess_(ownProcess), store_(std::move(profileFile)) {
  devices_->onInputReport = [this](std::uint32_t number, std::span<const std::uint8_t> bytes) {
    inputReport(number, bytes);
  };
  devices_->onRemoval = [this](const std::string& path) { removed(path); };
}

KeyboardBridge::~KeyboardBridge() {
  close();
  devices_->onInputReport = nullptr;
  devices_->onRemoval = nullptr;
}

void KeyboardBridge::receive(const PageMessage& message, PageReply reply) {
  const auto web = web_.lock();
  const auto envelope = admitPageMessage(message, web ? web->view() : nullptr, true);
  if (!envelope) return reply.refuse();
  const auto& action = envelope->action;
  const auto& body = message.body;
  if (action == "profiles.read") return reply.answer(snapshot());
  if (action == "profiles.save") return saveProfiles(body, reply);
  if (action == "select") return select(reply);
  if (action == "open") return open(reply);
  if (action == "close") {
    close();
    return reply.answer(true);
  }
  if (action == "send") return send(body, reply);
  reply.error("unsupported-operation");
}

void KeyboardBridge::select(const PageReply& reply) {
  if (selected_) return reply.answer(keyboardDescription());
  auto offered = devices_->devices();
  DeviceChoice choice{chooseTitle, chooseText, {}};
  if (offered.empty()) {
    const auto command = accessRuleCommand ? accessRuleCommand() : std::nullopt;
    choice = {noneTitle, command ? noneText + (ruleText + *command) : noneText, {}};
  }
  for (const auto& device : offered) choice.buttons.push_back(device.product.value_or(productName));
  if (!chooser_) return reply.answer(nullptr);
  // A choice that outlives the bridge is still answered, without touching it.
  chooser_(choice, [this, bridge = guard_.token(), offered = std::move(offered),
                    reply](std::optional<std::size_t> chosen) {
    if (!bridge.held() || !chosen || *chosen >= offered.size()) return reply.answer(nullptr);
    selected_ = offered[*chosen];
    reply.answer(keyboardDescription());
  });
}

void KeyboardBridge::open(const PageReply& reply) {
  if (!selected_ || !devices_->open(*selected_)) return reply.error("Could not open keyboard");
  opened_ = true;
  reply.answer(true);
}

void KeyboardBridge::close() {
  if (selected_) devices_->close();
  selected_.reset();
  opened_ = false;
}

void KeyboardBridge::send(const json& body, const PageReply& reply) {
  const auto reportID = body.find("reportId");
  const auto bytes = body.find("bytes");
  const bool numbered = reportID != body.end() && reportID->is_number_integer() &&
                        reportID->get<std::int64_t>() == NativeHIDReport::reportID;
  const auto payload = bytes != body.end() ? payloadBytes(*bytes) : std::nullopt;
  if (!opened_ || !selected_ || !numbered || !payload) return reply.error("invalid-report");
  const auto report = NativeHIDReport::output(*payload);
  if (!report) return reply.error("invalid-checksum");
  const std::int32_t status = devices_->sendOutputReport(*report);
  if (status != 0) return reply.error("HID send failed: " + std::to_string(status));
  reply.answer(true);
}

void KeyboardBridge::saveProfiles(const json& body, const PageReply& reply) {
  const auto profiles = body.find("profiles");
  const auto revision = body.find("revision");
  if (profiles == body.end() || revision == body.end() || !revision->is_number_integer())
    return reply.fail("invalidProfiles");
  auto decoded = KeyboardProfiles::fromJSON(*profiles);
  if (!decoded.profiles) return reply.fail(decoded.error);
  if (auto failure = store_.save(*decoded.profiles, revision->get<std::int64_t>())) return reply.fail(failure->text);
  reply.answer(snapshot());
}

void KeyboardBridge::inputReport(std::uint32_t number, std::span<const std::uint8_t> bytes) {
  const auto payload = NativeHIDReport::input(number, bytes);
  if (!payload) return;
  runScript("window.nativeKeyboardReport?.(" + std::to_string(number) + "," + json(*payload).dump() + ")");
}

void KeyboardBridge::removed(const std::string& path) {
  if (!selected_ || selected_->path != path) return;
  close();
  runScript("window.nativeKeyboardDisconnected?.()");
}

void KeyboardBridge::runScript(const std::string& script) {
  if (auto web = web_.lock()) web->runScript(script);
}

void KeyboardBridge::observe(const FrontmostApplication& application) {
  if (application.pid && *application.pid == ownProcess_) return;
  std::string id;
  // A desktop id the profile document cannot hold is named by the program's path instead.
  if (application.desktopID && isValidApplicationIdentifier("mac:bundle:" + *application.desktopID)) {
    id = "mac:bundle:" + *application.desktopID;
  } else if (application.executablePath) {
    id = "mac:path:" + *application.executablePath;
  } else {
    return;
  }
  if (!application.name) return;
  Entry entry{id, *application.name};
  foreground_ = entry;
  observed_[id] = std::move(entry);
}

json KeyboardBridge::snapshot() const {
  std::vector<const Entry*> entries;
  for (const auto& [id, entry] : observed_) entries.push_back(&entry);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
  json observed = json::array();
  for (const auto* entry : entries) observed.push_back({{"id", entry->id}, {"name", entry->name}});
  return {
      {"ok", true},
      {"profiles", store_.dictionary()},
      {"revision", store_.revision()},
      {"loadError", store_.loadError()},
      {"foregroundSupported", true},
      {"observed", std::move(observed)},
      {"foreground", foreground_ ? json{{"id", foreground_->id}, {"name", foreground_->name}} : json(nullptr)},
      {"deviceApplied", false},
  };
}

}  // namespace quorvel
