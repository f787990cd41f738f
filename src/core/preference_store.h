#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

class Scheduler;

// Keeps one preference observer registered; stopping it or letting it go ends the observation, and a
// notification already queued for it is then dropped. Safe to stop from inside the observer.
class PreferenceObservation {
 public:
  struct Observer;

  PreferenceObservation() = default;
  explicit PreferenceObservation(std::shared_ptr<Observer> observer) : observer_(std::move(observer)) {}
  PreferenceObservation(PreferenceObservation&&) noexcept = default;
  PreferenceObservation& operator=(PreferenceObservation&& other) noexcept;
  ~PreferenceObservation() { stop(); }

  void stop();

 private:
  std::shared_ptr<Observer> observer_;
};

// One preference domain: a JSON object of keys kept in one file, read once and written through.
// Handles of the same domain share one object, so each sees the others' writes at once.
// A file that exists but cannot be read leaves the domain damaged: it still answers from memory but
// never overwrites that file during this run.
class PreferenceStore {
 public:
  // The application's standard domain.
  static std::shared_ptr<PreferenceStore> standard();
  // A named suite, or null when the name cannot name a domain of its own.
  static std::shared_ptr<PreferenceStore> suite(const std::string& name);

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  bool damaged() const { return damaged_; }

  std::optional<std::string> string(const std::string& key) const;
  std::optional<std::vector<std::string>> stringList(const std::string& key) const;
  std::optional<nlohmann::json> list(const std::string& key) const;
  std::optional<nlohmann::json> object(const std::string& key) const;
  // Absent or unconvertible values read as false.
  bool boolean(const std::string& key) const;

  // Stores and saves the value; observers of the key hear of it when it differs from the stored one.
  void set(const std::string& key, nlohmann::json value);

  // Reads the file again after a change made outside; observers of each key whose value it changed
  // hear of it. A file that is missing or cannot be read leaves the values as they are.
  void reload();

  // Calls `changed` on the scheduler's loop after each set or reload that changes the key's value.
  [[nodiscard]] PreferenceObservation observe(const std::string& key, Scheduler& scheduler,
                                              std::function<void()> changed);

  // Opens the domain stored in `file`; the folder is the process's preference folder in normal use.
  PreferenceStore(std::string name, std::string file);

 private:
  void load();
  // The file's object, absent when it is missing or cannot be read; then `failure` says why, empty when missing.
  std::optional<nlohmann::json> readFile(std::string& failure) const;
  void notify(const std::string& key);

  std::string name_;
  std::string file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool damaged_ = false;
  // Held weakly: each observation owns its observer.
  std::map<std::string, std::vector<std::weak_ptr<PreferenceObservation::Observer>>> observers_;
};

}  // namespace quorvel
