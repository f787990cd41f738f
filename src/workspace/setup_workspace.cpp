#include "workspace/setup_workspace.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "core/paths.h"
#include "core/preference_keys.h"
#include "core/preferences.h"

namespace quorvel {

std::string setupPageAddress(const std::string& resourcesFolder) {
  const std::string file = paths::joined(paths::joined(resourcesFolder, "Setup"), "index.html");
  g_autofree gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  return uri ? uri : "";
}

SetupWorkspace::SetupWorkspace(SetupProgress progress, PreferenceStore& preferences,
                               const std::vector<NativePalette>& palettes, std::string pageAddress)
    : progress_(progress), preferences_(preferences), palettes_(palettes), pageAddress_(std::move(pageAddress)) {}

bool SetupWorkspace::mayLoad(const std::string& address) const {
  return !pageAddress_.empty() && address == pageAddress_;
}

void SetupWorkspace::receive(const PageMessage& message) {
  const auto envelope = admitPageMessage(message, page_ ? page_->view() : nullptr, true, pageAddress_);
  if (!envelope) return;
  const auto found = message.body.find("value");
  const nlohmann::json value = found != message.body.end() ? *found : nlohmann::json();
  const std::string& action = envelope->action;

  if (action == "ready") {
    loaded_ = true;
    configure();
    if (pendingShortcut_) {
      pendingShortcut_ = false;
      run("window.setupShortcut()");
    }
    reportDesktopShortcut("");
  } else if (action == "desktopShortcut") {
    if (desktopShortcutAvailable && desktopShortcutAvailable() && addDesktopShortcut)
      reportDesktopShortcut(addDesktopShortcut());
  } else if (action == "step") {
    if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() <= lastStep)
      step_ = value.get<int>();
  } else if (action == "retry") {
    setShortcutAvailable(retryShortcut && retryShortcut());
  } else if (action == "appearance") {
    if (value == "system" || value == "light" || value == "dark") {
      preferences::setAppearance(preferences_, value.get<std::string>());
      if (appearanceChanged) appearanceChanged(value.get<std::string>());
    }
  } else if (action == "palette") {
    if (!value.is_string()) return;
    for (const auto& palette : palettes_) {
      if (palette.id != value.get<std::string>()) continue;
      preferences::setPalette(preferences_, palette.id);
      if (appearanceChanged) appearanceChanged(preferences::appearance(preferences_));
      return;
    }
  } else if (action == "speech") {
    if (value == "en-US" || value == "zh-CN") preferences::setSpeechLanguage(preferences_, value.get<std::string>());
  } else if (action == "finish") {
    if (step_ == lastStep) finish(finished);
  } else if (action == "devices") {
    if (step_ == lastStep) finish(openDevices);
  }
}

void SetupWorkspace::finish(const std::function<void()>& then) {
  if (completed_) return;
  completed_ = true;
  progress_.finish();
  // The callback disposes of the window and of this controller: nothing may follow it.
  if (then) then();
}

void SetupWorkspace::configure() {
  if (!loaded_) return;
  nlohmann::ordered_json config = {
      {"shortcut", shortcutAvailable_},
      {"mode", preferences::appearance(preferences_)},
      {"palette", NativePalette::selected(preferences_, palettes_).id},
      {"language", preferences::speechLanguage(preferences_)},
  };
  auto missing = nlohmann::ordered_json::array();
  for (const char* language : {"en-US", "zh-CN"})
    if (speechModelInstalled && !speechModelInstalled(language)) missing.push_back(language);
  if (!missing.empty()) config["missingModels"] = std::move(missing);
  run("window.setupConfig(" + config.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")");
}

void SetupWorkspace::followPreferences(Scheduler& scheduler) {
  watch_ = std::make_unique<PreferenceWatch>(scheduler, [this] { configure(); });
  watch_->watch(preferences_, {preference_keys::appearance, preference_keys::palette, preference_keys::speechLanguage});
}

void SetupWorkspace::reportDesktopShortcut(const std::string& result) {
  if (!desktopShortcutAvailable || !desktopShortcutAvailable()) return;
  nlohmann::ordered_json state = {{"available", true}};
  if (!result.empty()) state["result"] = result;
  run("window.setupDesktopShortcut(" + state.dump() + ")");
}

void SetupWorkspace::setShortcutAvailable(bool available) {
  shortcutAvailable_ = available;
  configure();
}

void SetupWorkspace::shortcutPressed() {
  if (loaded_) {
    run("window.setupShortcut()");
  } else {
    pendingShortcut_ = true;
  }
}

void SetupWorkspace::advance() {
  if (step_ >= lastStep) {
    finish(finished);
    return;
  }
  ++step_;
  render();
}

void SetupWorkspace::goBack() {
  if (step_ < 1) return;
  --step_;
  render();
}

void SetupWorkspace::render() {
  if (loaded_) run("step=" + std::to_string(step_) + ";render()");
}

void SetupWorkspace::run(const std::string& script) {
  if (page_) page_->runScript(script);
}

}  // namespace quorvel
