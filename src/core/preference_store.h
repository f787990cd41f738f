#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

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

  void set(const std::string& key, nlohmann::json value);

  // Opens the domain stored in `file`; the folder is the process's preference folder in normal use.
  PreferenceStore(std::string name, std::string file);

 private:
  void load();

  std::string name_;
  std::string file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool damaged_ = false;
};

}  // namespace quorvel
