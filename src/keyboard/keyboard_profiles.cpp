#include "keyboard/keyboard_profiles.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "core/text.h"

namespace quorvel {
namespace {

// ICU counts the repetitions in code points, so the limits are characters, not bytes.
const icu::RegexPattern* identifierPattern() {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(R"(^mac:(?:bundle:[A-Za-z0-9][A-Za-z0-9._-]{0,255}|path:/[^\r\n]{1,511})$)"),
        0, parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
  }();
  return pattern.get();
}

bool isLayer(std::int64_t layer) { return layer >= 0 && layer <= KeyboardProfiles::highestLayer; }

bool isValidName(const std::string& name) {
  return text::isValidUtf8(name) && !text::trimmed(name).empty() &&
         text::characterCount(name) <= KeyboardProfiles::maximumNameCharacters;
}

// Integers may arrive as integral floating-point numbers (1.0) from some writers.
std::optional<std::int64_t> integerValue(const nlohmann::json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    double number = value.get<double>();
    if (std::isfinite(number) && number == std::trunc(number) && number >= -0x1p63 && number < 0x1p63) {
      return static_cast<std::int64_t>(number);
    }
  }
  return std::nullopt;
}

struct DecodeError {
  std::string message;
};

const nlohmann::json& member(const nlohmann::json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) throw DecodeError{where + "\"" + key + "\" is missing"};
  return *it;
}

std::int64_t integerMember(const nlohmann::json& object, const char* key, const std::string& where) {
  auto number = integerValue(member(object, key, where));
  if (!number) throw DecodeError{where + "\"" + key + "\" is not an integer"};
  return *number;
}

std::string stringMember(const nlohmann::json& object, const char* key, const std::string& where) {
  const auto& value = member(object, key, where);
  if (!value.is_string()) throw DecodeError{where + "\"" + key + "\" is not a string"};
  return value.get<std::string>();
}

KeyboardProfiles::Application decodeApplication(const nlohmann::json& value, const std::string& where) {
  if (!value.is_object()) throw DecodeError{where + "is not an object"};
  KeyboardProfiles::Application application;
  application.id = stringMember(value, "id", where);
  application.name = stringMember(value, "name", where);
  auto layer = value.find("layer");
  if (layer != value.end() && !layer->is_null()) {
    application.layer = integerValue(*layer);
    if (!application.layer) throw DecodeError{where + "\"layer\" is not an integer"};
  }
  return application;
}

KeyboardProfiles decode(const nlohmann::json& value) {
  if (!value.is_object()) throw DecodeError{"keyboard profiles are not an object"};
  KeyboardProfiles profiles;
  profiles.version = integerMember(value, "version", "");
  const auto& enabled = member(value, "enabled", "");
  if (!enabled.is_boolean()) throw DecodeError{"\"enabled\" is not a boolean"};
  profiles.enabled = enabled.get<bool>();
  profiles.defaultLayer = integerMember(value, "defaultLayer", "");
  const auto& applications = member(value, "applications", "");
  if (!applications.is_array()) throw DecodeError{"\"applications\" is not an array"};
  for (std::size_t i = 0; i < applications.size(); ++i) {
    profiles.applications.push_back(
        decodeApplication(applications[i], "application " + std::to_string(i) + ": "));
  }
  return profiles;
}

}  // namespace

bool isValidApplicationIdentifier(const std::string& id) {
  const icu::RegexPattern* pattern = identifierPattern();
  if (!pattern || !text::isValidUtf8(id)) return false;
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(id);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return false;
  // "$" also matches before a final line break; the identifier must end where the match ends.
  return matcher->end(status) == subject.length() && U_SUCCESS(status);
}

bool KeyboardProfiles::validate() const {
  if (version != currentVersion || !isLayer(defaultLayer) || applications.size() > maximumApplications) {
    return false;
  }
  std::set<std::string> seen;
  for (const auto& application : applications) {
    if (!isValidApplicationIdentifier(application.id) || !seen.insert(application.id).second) return false;
    if (!isValidName(application.name)) return false;
    if (application.layer && !isLayer(*application.layer)) return false;
  }
  return true;
}

nlohmann::json KeyboardProfiles::toJSON() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& application : applications) {
    nlohmann::json entry = {{"id", application.id}, {"name", application.name}};
    if (application.layer) entry["layer"] = *application.layer;
    list.push_back(std::move(entry));
  }
  return {{"version", version}, {"enabled", enabled}, {"defaultLayer", defaultLayer}, {"applications", list}};
}

KeyboardProfiles::Decoded KeyboardProfiles::fromJSON(const nlohmann::json& value) {
  try {
    return {decode(value), {}};
  } catch (const DecodeError& error) {
    return {std::nullopt, error.message};
  }
}

}  // namespace quorvel
