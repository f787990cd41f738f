#include "assistant/http_exchange.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "assistant/curl_library.h"
#include "core/log.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

CURLM* multiOf(void* handle) { return static_cast<CURLM*>(handle); }

bool successful(long status) { return status >= 200 && status <= 299; }

// How far an exchange has come; any change counts as activity.
struct Progress {
  curl_off_t connected = 0;     // microseconds to the connection, 0 until connected
  curl_off_t handshaken = 0;    // microseconds to the TLS handshake's end, 0 until done (or plain HTTP)
  curl_off_t sent = 0;
  std::size_t headers = 0;
  curl_off_t received = 0;
  bool operator==(const Progress&) const = default;
};

}  // namespace

std::string proxyExceptions() {
  std::string hosts = "localhost,127.0.0.1,::1";
  // Setting the list replaces libcurl's own reading of the environment, so the user's list joins it.
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    const char* user = std::getenv(name);
    if (!user || !*user) continue;
    // "*" (no proxy for any host) only means that when it stands alone.
    return std::string_view(user) == "*" ? user : std::string(user) + "," + hosts;
  }
  return hosts;
}

// The state of one transfer, reached from libcurl's write callback.
struct HttpExchange::Transfer {
  CURL* easy = nullptr;
  std::size_t bodyCap = 0;
  HttpReply reply;
  bool stoppedEarly = false;  // the body was no longer wanted: an error status or over the cap
  std::size_t headerBytes = 0;

  static std::size_t header(char*, std::size_t size, std::size_t count, void* context) {
    static_cast<Transfer*>(context)->headerBytes += size * count;
    return size * count;
  }

  Progress progress() const {
    Progress progress;
    curl().easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &progress.connected);
    curl().easy_getinfo(easy, CURLINFO_APPCONNECT_TIME_T, &progress.handshaken);
    curl().easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &progress.sent);
    curl().easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &progress.received);
    progress.headers = headerBytes;
    return progress;
  }

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    curl().easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->reply.status);
    // The body of an error status is never read; a body over the cap is kept only to one byte past it.
    if (!successful(transfer->reply.status)) {
      transfer->stoppedEarly = true;
      return 0;
    }
    const std::size_t room = transfer->bodyCap + 1 - transfer->reply.body.size();
    try {
      transfer->reply.body.append(data, std::min(length, room));
    } catch (const std::bad_alloc&) {
      return 0;  // nothing may unwind through libcurl; the transfer fails instead
    }
    if (length >= room) {
      transfer->stoppedEarly = true;
      return 0;
    }
    return length;
  }
};

void HttpExchange::initializeLibrary() {
  static const bool initialized = curl().global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialized) logLine("libcurl could not be initialised");
}

HttpExchange::HttpExchange(std::shared_ptr<const HttpRequest> request, HttpLimits limits, Completion completion)
    : request_(std::move(request)), limits_(limits), completion_(std::move(completion)), multi_(curl().multi_init()) {}

HttpExchange::~HttpExchange() { curl().multi_cleanup(multiOf(multi_)); }

void HttpExchange::cancel() {
  cancelled_ = true;
  if (multi_) curl().multi_wakeup(multiOf(multi_));
}

void HttpExchange::start() { completion_(run()); }

ExchangeResult HttpExchange::run() {
  if (cancelled_) return Cancelled{};
  CURL* easy = curl().easy_init();
  if (!multi_ || !easy) {
    if (easy) curl().easy_cleanup(easy);
    return HttpFailure{};
  }

  Transfer transfer;
  transfer.easy = easy;
  transfer.bodyCap = limits_.bodyCap;

  curl_slist* headers = nullptr;
  for (const auto& header : request_->headers) headers = curl().slist_append(headers, header.c_str());
  // libcurl would otherwise ask large bodies to wait for "100 Continue".
  headers = curl().slist_append(headers, "Expect:");

  curl().easy_setopt(easy, CURLOPT_URL, request_->url.c_str());
  curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl().easy_setopt(easy, CURLOPT_POST, 1L);
  curl().easy_setopt(easy, CURLOPT_POSTFIELDS, request_->body.data());
  curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_->body.size()));
  curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header);
  curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.total.count()));
  curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl().easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
  const std::string noProxy = proxyExceptions();
  curl().easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
  curl().multi_add_handle(multiOf(multi_), easy);

  ExchangeResult result = HttpFailure{};
  // Anything that moves the exchange on restarts the idle clock: the connection and the TLS handshake
  // completing, request bytes sent, response headers and body bytes received.
  auto lastActivity = Clock::now();
  Progress lastProgress;
  for (;;) {
    int running = 0;
    curl().multi_perform(multiOf(multi_), &running);
    int queued = 0;
    if (CURLMsg* message = curl().multi_info_read(multiOf(multi_), &queued); message && message->msg == CURLMSG_DONE) {
      const CURLcode code = message->data.result;
      curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.reply.status);
      if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stoppedEarly)) {
        if (!successful(transfer.reply.status)) transfer.reply.body.clear();
        result = std::move(transfer.reply);
      } else {
        logLine(std::string("AI request failed: ") + curl().easy_strerror(code));
      }
      break;
    }
    if (cancelled_) {
      result = Cancelled{};
      break;
    }
    const auto now = Clock::now();
    if (const Progress progress = transfer.progress(); progress != lastProgress) {
      lastProgress = progress;
      lastActivity = now;
    }
    const auto idleLeft = limits_.idle - std::chrono::duration_cast<std::chrono::milliseconds>(now - lastActivity);
    if (idleLeft <= std::chrono::milliseconds::zero()) {
      logLine("AI request failed: no data within the idle limit");
      break;
    }
    curl().multi_poll(multiOf(multi_), nullptr, 0, static_cast<int>(idleLeft.count()), nullptr);
  }

  curl().multi_remove_handle(multiOf(multi_), easy);
  curl().easy_cleanup(easy);
  curl().slist_free_all(headers);
  return result;
}

}  // namespace quorvel
