#include "assistant/ai_settings.h"

#include <uriparser/Uri.h>

#include <string_view>

#include "assistant/ai_failure.h"
#include "assistant/curl_library.h"
#include "core/text.h"

namespace quorvel {
namespace {

constexpr std::size_t maximumModelCharacters = 200;

bool present(const UriTextRangeA& range) { return range.first != nullptr; }

std::string_view textOf(const UriTextRangeA& range) {
  if (!present(range)) return {};
  return {range.first, static_cast<std::size_t>(range.afterLast - range.first)};
}

// Owns the parsed parts of one address.
class ParsedAddress {
 public:
  explicit ParsedAddress(const std::string& text) {
    const char* errorPosition = nullptr;
    parsed_ = uriParseSingleUriA(&uri_, text.c_str(), &errorPosition) == URI_SUCCESS;
  }
  ~ParsedAddress() {
    if (parsed_) uriFreeUriMembersA(&uri_);
  }
  ParsedAddress(const ParsedAddress&) = delete;
  ParsedAddress& operator=(const ParsedAddress&) = delete;

  bool parsed() const { return parsed_; }
  const UriUriA& uri() const { return uri_; }

 private:
  UriUriA uri_{};
  bool parsed_ = false;
};

bool isLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "127.0.0.1" || host == "::1";
}

// An empty port means the scheme's default; otherwise it must name a TCP port.
bool acceptablePort(std::string_view port) {
  if (port.empty()) return true;
  unsigned value = 0;
  for (char c : port) {  // the parser admits digits only
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) return false;
  }
  return value >= 1;
}

// The HTTP client parses the address again and refuses more than RFC 3986 does (sub-delimiters and
// percent escapes in a host name, for one): an address it would refuse must not be saved as valid.
bool clientAccepts(const std::string& url) {
  CURLU* handle = curl().url();
  if (!handle) return false;
  const bool accepted = curl().url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  curl().url_cleanup(handle);
  return accepted;
}

}  // namespace

std::string AISettings::validatedURL() const {
  // The endpoint is taken exactly as stored: no trimming, so stray spaces make it unparseable.
  ParsedAddress address(endpoint);
  if (!address.parsed()) throw AIFailure::configuration();
  const UriUriA& uri = address.uri();

  if (!present(uri.hostText)) throw AIFailure::configuration();
  const std::string host = text::lowercased(textOf(uri.hostText));

  // Present-but-empty counts: an endpoint ending in "?" or "#" is refused.
  if (present(uri.userInfo) || present(uri.query) || present(uri.fragment)) throw AIFailure::configuration();

  const std::string_view scheme = textOf(uri.scheme);
  const bool secure = present(uri.scheme) && scheme == "https";
  const bool localPlain = present(uri.scheme) && scheme == "http" && isLoopbackHost(host);
  if (!secure && !localPlain) throw AIFailure::configuration();

  if (text::trimmed(model).empty() || text::characterCount(model) > maximumModelCharacters) {
    throw AIFailure::configuration();
  }
  if (host.empty()) throw AIFailure::configuration();
  if (!acceptablePort(textOf(uri.portText))) throw AIFailure::configuration();

  // Nothing follows the path (no query or fragment), so appending to the text appends to the path.
  std::string url = endpoint;
  if (url.empty() || url.back() != '/') url += '/';
  url += "chat/completions";
  if (!clientAccepts(url)) throw AIFailure::configuration();
  return url;
}

}  // namespace quorvel
