#include "assistant/ai_settings.h"

#include <gtest/gtest.h>

#include "assistant/ai_failure.h"

namespace quorvel {
namespace {

struct EndpointCase {
  const char* endpoint;
  const char* address;  // nullptr: refused with `configuration`
};

void PrintTo(const EndpointCase& c, std::ostream* out) { *out << c.endpoint; }

class EndpointTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointTest, BecomesTheRequestAddressOrIsRefused) {
  const auto& c = GetParam();
  AISettings settings{c.endpoint, "gpt-test"};
  if (c.address) {
    EXPECT_EQ(settings.validatedURL(), c.address);
  } else {
    try {
      settings.validatedURL();
      ADD_FAILURE() << "accepted " << c.endpoint;
    } catch (const AIFailure& failure) {
      EXPECT_EQ(failure, AIFailure::configuration());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endpoints, EndpointTest,
    ::testing::Values(
        EndpointCase{"https://api.example.com/v1", "https://api.example.com/v1/chat/completions"},
        EndpointCase{"https://api.example.com/v1/", "https://api.example.com/v1/chat/completions"},
        EndpointCase{"https://api.example.com", "https://api.example.com/chat/completions"},
        EndpointCase{"https://API.Example.com:8443/a/b", "https://API.Example.com:8443/a/b/chat/completions"},
        EndpointCase{"http://localhost:11434/v1", "http://localhost:11434/v1/chat/completions"},
        EndpointCase{"http://LOCALHOST/v1", "http://LOCALHOST/v1/chat/completions"},
        EndpointCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080/chat/completions"},
        EndpointCase{"http://[::1]:8080/v1", "http://[::1]:8080/v1/chat/completions"},
        // Plain HTTP only to this machine, and only under the names the loopback check knows.
        EndpointCase{"http://127.0.0.2/v1", nullptr},
        EndpointCase{"http://0.0.0.0/v1", nullptr},
        EndpointCase{"http://api.example.com/v1", nullptr},
        EndpointCase{"ftp://api.example.com/v1", nullptr},
        EndpointCase{"HTTPS://api.example.com/v1", nullptr},
        EndpointCase{"api.example.com/v1", nullptr},
        EndpointCase{"//api.example.com/v1", nullptr},
        EndpointCase{"https:api.example.com", nullptr},
        EndpointCase{"https:///v1", nullptr},
        // User information, queries and fragments are refused even when empty.
        EndpointCase{"https://user:secret@api.example.com/v1", nullptr},
        EndpointCase{"https://@api.example.com/v1", nullptr},
        EndpointCase{"https://api.example.com/v1?", nullptr},
        EndpointCase{"https://api.example.com/v1?version=2", nullptr},
        EndpointCase{"https://api.example.com/v1#", nullptr},
        EndpointCase{"https://api.example.com/v1#part", nullptr},
        // Taken exactly as typed: no trimming, nothing escaped on the user's behalf.
        EndpointCase{" https://api.example.com/v1", nullptr},
        EndpointCase{"https://api.example.com/v1 ", nullptr},
        EndpointCase{"https://api.example.com/my path", nullptr},
        EndpointCase{"", nullptr},
        // What the HTTP client would refuse at every turn is refused here: ports out of range and
        // host characters RFC 3986 allows but the client does not.
        EndpointCase{"https://api.example.com:65535/v1", "https://api.example.com:65535/v1/chat/completions"},
        EndpointCase{"https://api.example.com:/v1", "https://api.example.com:/v1/chat/completions"},
        EndpointCase{"https://my_host.example/v1", "https://my_host.example/v1/chat/completions"},
        EndpointCase{"http://localhost:80801/v1", nullptr},
        EndpointCase{"https://api.example.com:65536/v1", nullptr},
        EndpointCase{"https://api.example.com:0/v1", nullptr},
        EndpointCase{"https://api.example.com:000443/v1", "https://api.example.com:000443/v1/chat/completions"},
        EndpointCase{"https://api.example.co!/v1", nullptr},
        EndpointCase{"https://a$b.example.com/v1", nullptr},
        EndpointCase{"https://a;b=c.example.com/v1", nullptr},
        EndpointCase{"https://[v1.fe80::1]/v1", nullptr}));

struct ModelCase {
  std::string model;
  bool accepted;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.model.size() << " bytes"; }

class ModelTest : public ::testing::TestWithParam<ModelCase> {};

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_P(ModelTest, IsCheckedUntrimmedInUserPerceivedCharacters) {
  AISettings settings{"https://api.example.com/v1", GetParam().model};
  if (GetParam().accepted) {
    EXPECT_NO_THROW(settings.validatedURL());
  } else {
    EXPECT_THROW(settings.validatedURL(), AIFailure);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ModelTest,
                         ::testing::Values(ModelCase{"", false}, ModelCase{"   ", false}, ModelCase{" \n\t", false},
                                           ModelCase{"  gpt-4o  ", true}, ModelCase{repeated("m", 200), true},
                                           ModelCase{repeated("m", 201), false},
                                           // "e" with a combining accent is one character of two code points.
                                           ModelCase{repeated("e\xCC\x81", 200), true},
                                           ModelCase{repeated("e\xCC\x81", 201), false},
                                           ModelCase{" " + repeated("m", 199), true},
                                           ModelCase{" " + repeated("m", 200), false}));

}  // namespace
}  // namespace quorvel
