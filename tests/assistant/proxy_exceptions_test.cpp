#include <gtest/gtest.h>

#include "assistant/http_exchange.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

TEST(ProxyExceptions, TheUsersListJoinsLoopback) {
  struct Case {
    const char* lower;
    const char* upper;
    std::string expected;
  };
  const std::string loopback = "localhost,127.0.0.1,::1";
  for (const auto& [lower, upper, expected] : std::vector<Case>{
           {nullptr, nullptr, loopback},
           {".corp,llm.lan", nullptr, ".corp,llm.lan," + loopback},
           {nullptr, "10.0.0.0/8", "10.0.0.0/8," + loopback},
           {"a.example", "b.example", "a.example," + loopback},  // the lower-case name wins, as in curl
           {"", "b.example", "b.example," + loopback},
           {"*", nullptr, "*"},
       }) {
    testing::ScopedEnv lowerName{"no_proxy", lower};
    testing::ScopedEnv upperName{"NO_PROXY", upper};
    EXPECT_EQ(proxyExceptions(), expected) << (lower ? lower : "-") << " " << (upper ? upper : "-");
  }
}

}  // namespace
}  // namespace quorvel
