#include "keyboard/keyboard_profiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

using Application = KeyboardProfiles::Application;

KeyboardProfiles withApplications(std::vector<Application> applications) {
  KeyboardProfiles profiles;
  profiles.applications = std::move(applications);
  return profiles;
}

KeyboardProfiles numbered(std::size_t count) {
  KeyboardProfiles profiles;
  for (std::size_t i = 0; i < count; ++i) {
    profiles.applications.push_back({"mac:bundle:app" + std::to_string(i), "App", std::nullopt});
  }
  return profiles;
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

TEST(KeyboardProfiles, DocumentRules) {
  auto named = [](std::string id) { return withApplications({{std::move(id), "Editor", 1}}); };
  auto called = [](std::string name) { return withApplications({{"mac:bundle:a", std::move(name), std::nullopt}}); };
  auto layered = [](std::int64_t layer) { return withApplications({{"mac:bundle:a", "A", layer}}); };
  auto document = [](std::function<void(KeyboardProfiles&)> change) {
    KeyboardProfiles profiles;
    change(profiles);
    return profiles;
  };

  struct Case {
    const char* name;
    KeyboardProfiles profiles;
    bool valid;
  } cases[] = {
      {"defaults", KeyboardProfiles{}, true},
      {"version 2", document([](auto& p) { p.version = 2; }), false},
      {"version 0", document([](auto& p) { p.version = 0; }), false},
      {"default layer 254", document([](auto& p) { p.defaultLayer = 254; }), true},
      {"default layer 255", document([](auto& p) { p.defaultLayer = 255; }), false},
      {"default layer -1", document([](auto& p) { p.defaultLayer = -1; }), false},
      {"64 applications", numbered(64), true},
      {"65 applications", numbered(65), false},

      {"bundle of one character", named("mac:bundle:a"), true},
      {"bundle of 256 characters", named("mac:bundle:" + repeated("a", 256)), true},
      {"bundle of 257 characters", named("mac:bundle:" + repeated("a", 257)), false},
      {"bundle with dots, underscores, hyphens", named("mac:bundle:9com.Example_App-2"), true},
      {"bundle starting with a dot", named("mac:bundle:.hidden"), false},
      {"bundle starting with a hyphen", named("mac:bundle:-x"), false},
      {"empty bundle", named("mac:bundle:"), false},
      {"bundle with a space", named("mac:bundle:a b"), false},
      {"bundle with a non-ASCII letter", named("mac:bundle:café"), false},
      {"bundle followed by a line feed", named("mac:bundle:app\n"), false},
      {"root path", named("mac:path:/"), false},
      {"path of two characters", named("mac:path:/a"), true},
      {"path of 512 characters", named("mac:path:/" + repeated("a", 511)), true},
      {"path of 513 characters", named("mac:path:/" + repeated("a", 512)), false},
      {"path of 512 two-byte characters", named("mac:path:/" + repeated("é", 511)), true},
      {"relative path", named("mac:path:Applications/App"), false},
      {"path with a line feed", named("mac:path:/a\nb"), false},
      {"path with a carriage return", named("mac:path:/a\rb"), false},
      {"path followed by a line feed", named("mac:path:/a\n"), false},
      {"other scheme", named("win:bundle:app"), false},
      {"prefixed identifier", named("x mac:bundle:app"), false},
      {"identifier with broken UTF-8", named("mac:path:/a\xff"), false},
      {"same identifier twice",
       withApplications({{"mac:bundle:a", "A", std::nullopt}, {"mac:bundle:a", "B", std::nullopt}}), false},
      {"identifiers differing in case",
       withApplications({{"mac:bundle:a", "A", std::nullopt}, {"mac:bundle:A", "A", std::nullopt}}), true},

      {"name of spaces", called("   "), false},
      {"name of white space and line breaks", called(" \n\t\u3000"), false},
      {"empty name", called(""), false},
      {"name of 128 characters", called(repeated("n", 128)), true},
      {"name of 129 characters", called(repeated("n", 129)), false},
      {"name of 128 combined characters", called(repeated("e\u0301", 128)), true},
      {"name of 128 letters after a space", called(" " + repeated("n", 128)), false},
      {"layer 0", layered(0), true},
      {"layer 254", layered(254), true},
      {"layer 255", layered(255), false},
      {"layer -1", layered(-1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.profiles.validate(), c.valid) << c.name;
}

TEST(KeyboardProfiles, WritesCompactJsonWithoutAbsentLayers) {
  KeyboardProfiles profiles = withApplications({{"mac:bundle:a", "A", std::nullopt}, {"mac:path:/b", "B", 3}});
  profiles.enabled = true;
  profiles.defaultLayer = 2;
  const auto json = profiles.toJSON();
  EXPECT_FALSE(json["applications"][0].contains("layer"));
  EXPECT_EQ(json["applications"][1]["layer"], 3);
  EXPECT_EQ(json.dump().find('\n'), std::string::npos);
  EXPECT_EQ(KeyboardProfiles::fromJSON(json).profiles, profiles);
}

TEST(KeyboardProfiles, DecodingRequiresTypesAndKeys) {
  const std::string application = R"({"id":"mac:bundle:a","name":"A"})";
  auto document = [](const std::string& applications, const std::string& extra = "") {
    return R"({"version":1,"enabled":false,"defaultLayer":0,"applications":[)" + applications + "]" + extra + "}";
  };
  struct Case {
    const char* name;
    std::string json;
    bool decodes;
  } cases[] = {
      {"complete", document(application), true},
      {"layer missing", document(application), true},
      {"layer null", document(R"({"id":"mac:bundle:a","name":"A","layer":null})"), true},
      {"unknown keys", document(R"({"id":"mac:bundle:a","name":"A","icon":"x"})", R"(,"theme":"dark")"), true},
      {"integral float", R"({"version":1.0,"enabled":true,"defaultLayer":2,"applications":[]})", true},
      {"out-of-range layer still decodes", document(R"({"id":"mac:bundle:a","name":"A","layer":900})"), true},
      {"version missing", R"({"enabled":false,"defaultLayer":0,"applications":[]})", false},
      {"enabled missing", R"({"version":1,"defaultLayer":0,"applications":[]})", false},
      {"applications missing", R"({"version":1,"enabled":false,"defaultLayer":0})", false},
      {"version as text", R"({"version":"1","enabled":false,"defaultLayer":0,"applications":[]})", false},
      {"enabled as number", R"({"version":1,"enabled":1,"defaultLayer":0,"applications":[]})", false},
      {"fractional layer", R"({"version":1,"enabled":false,"defaultLayer":0.5,"applications":[]})", false},
      {"huge layer", R"({"version":1,"enabled":false,"defaultLayer":18446744073709551615,"applications":[]})",
       false},
      {"applications as object", R"({"version":1,"enabled":false,"defaultLayer":0,"applications":{}})", false},
      {"application not an object", document("1"), false},
      {"name missing", document(R"({"id":"mac:bundle:a"})"), false},
      {"id as number", document(R"({"id":7,"name":"A"})"), false},
      {"layer as text", document(R"({"id":"mac:bundle:a","name":"A","layer":"2"})"), false},
      {"array at the top", "[]", false},
  };
  for (const auto& c : cases) {
    auto decoded = KeyboardProfiles::fromJSON(nlohmann::json::parse(c.json));
    EXPECT_EQ(decoded.profiles.has_value(), c.decodes) << c.name;
    EXPECT_EQ(decoded.error.empty(), c.decodes) << c.name << ": " << decoded.error;
  }
}

}  // namespace
}  // namespace quorvel
