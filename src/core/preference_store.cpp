#include "core/preference_store.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "core/build_config.h"
#include "core/files.h"
#include "core/json_limits.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/scheduler.h"

namespace quorvel {

struct PreferenceObservation::Observer {
  Observer(Scheduler& on, std::function<void()> call) : scheduler(on), changed(std::move(call)) {}
  Scheduler& scheduler;
  std::function<void()> changed;
};

PreferenceObservation& PreferenceObservation::operator=(PreferenceObservation&& other) noexcept {
  if (this != &other) {
    stop();
    observer_ = std::move(other.observer_);
  }
  return *this;
}

void PreferenceObservation::stop() { observer_.reset(); }

namespace {

std::string domainFile(const std::string& name) {
  return paths::joined(paths::joined(paths::userConfigFolder(), build::appIdentifier), name + ".json");
}

// Domains are shared per file, so every handle of one domain sees the same values.
std::shared_ptr<PreferenceStore> openDomain(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<PreferenceStore>> open;
  const std::string file = domainFile(name);
  std::lock_guard lock(mutex);
  if (auto existing = open[file].lock()) return existing;
  auto store = std::make_shared<PreferenceStore>(name, file);
  open[file] = store;
  return store;
}

bool nameableSuite(const std::string& name) {
  // The standard domain and names that would leave the preference folder cannot be suites.
  return !name.empty() && name != build::appIdentifier && name != "NSGlobalDomain" && name[0] != '.' &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::shared_ptr<PreferenceStore> PreferenceStore::standard() { return openDomain(build::appIdentifier); }

std::shared_ptr<PreferenceStore> PreferenceStore::suite(const std::string& name) {
  if (!nameableSuite(name)) return nullptr;
  return openDomain(name);
}

PreferenceStore::PreferenceStore(std::string name, std::string file)
    : name_(std::move(name)), file_(std::move(file)) {
  load();
}

std::optional<nlohmann::json> PreferenceStore::readFile(std::string& failure) const {
  auto result = files::readStore(file_);
  if (result.status == files::ReadStatus::missing) return std::nullopt;
  if (result.status != files::ReadStatus::ok) {
    failure = files::failureReason(result.status);
    return std::nullopt;
  }
  auto parsed = json_limits::parse(result.bytes);
  if (!parsed || !parsed->is_object()) {
    failure = "it is not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

void PreferenceStore::load() {
  files::removeStaleTemporaries(file_);
  std::string failure;
  if (auto values = readFile(failure)) {
    values_ = std::move(*values);
    return;
  }
  if (failure.empty()) return;
  damaged_ = true;
  logLine("preferences " + file_ + " cannot be read (" + failure +
          "); it is left as it is and changes stay in memory for this run");
}

void PreferenceStore::reload() {
  std::string failure;
  auto values = readFile(failure);
  if (!values) return;
  // The file is readable again: it is the truth, and later changes may be written to it.
  damaged_ = false;
  std::vector<std::string> changed;
  for (const auto& [key, value] : values->items()) {
    auto it = values_.find(key);
    if (it == values_.end() || *it != value) changed.push_back(key);
  }
  for (const auto& [key, value] : values_.items()) {
    if (!values->contains(key)) changed.push_back(key);
  }
  values_ = std::move(*values);
  for (const auto& key : changed) notify(key);
}

std::optional<std::string> PreferenceStore::string(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::vector<std::string>> PreferenceStore::stringList(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& element : *it) {
    if (!element.is_string()) return std::nullopt;
    out.push_back(element.get<std::string>());
  }
  return out;
}

std::optional<nlohmann::json> PreferenceStore::list(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_array()) return std::nullopt;
  return *it;
}

std::optional<nlohmann::json> PreferenceStore::object(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

bool PreferenceStore::boolean(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    return s == "YES" || s == "yes" || s == "true" || s == "1";
  }
  return false;
}

void PreferenceStore::set(const std::string& key, nlohmann::json value) {
  std::optional<nlohmann::json> previous;
  if (auto it = values_.find(key); it != values_.end()) previous = std::move(*it);
  const bool changed = !previous || *previous != value;
  values_[key] = std::move(value);
  std::string bytes;
  try {
    bytes = values_.dump();
  } catch (const nlohmann::json::type_error&) {
    // Text that is not UTF-8 cannot be written; keeping it would make every later save fail.
    if (previous) values_[key] = std::move(*previous);
    else values_.erase(key);
    logLine("preference not set: its key or value is not UTF-8 text");
    return;
  }
  if (changed) notify(key);
  if (damaged_) return;
  if (auto error = files::writeAtomically(file_, bytes)) logLine("preferences not saved: " + *error);
}

PreferenceObservation PreferenceStore::observe(const std::string& key, Scheduler& scheduler,
                                               std::function<void()> changed) {
  auto observer = std::make_shared<PreferenceObservation::Observer>(scheduler, std::move(changed));
  observers_[key].push_back(observer);
  return PreferenceObservation(std::move(observer));
}

void PreferenceStore::notify(const std::string& key) {
  auto found = observers_.find(key);
  if (found == observers_.end()) return;
  auto& list = found->second;
  std::erase_if(list, [](const auto& observer) { return observer.expired(); });
  for (const auto& weak : list) {
    auto observer = weak.lock();
    // The queued call holds the observer weakly, so a stopped one is skipped, and strongly while it runs,
    // so it may stop itself.
    observer->scheduler.post([weak] {
      if (auto running = weak.lock()) running->changed();
    });
  }
  if (list.empty()) observers_.erase(found);
}

}  // namespace quorvel
