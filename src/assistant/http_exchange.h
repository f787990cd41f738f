#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/cancellation_token.h"

namespace quorvel {

// One POST, as built by AIService::chatRequest.
struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
};

struct HttpReply {
  long status = 0;
  std::string body;  // at most the body cap plus one byte; empty for statuses outside 200...299
};

// The exchange could not be completed: no connection, DNS or TLS failure, a time limit, ...
struct HttpFailure {
  bool operator==(const HttpFailure&) const = default;
};

using ExchangeResult = std::variant<HttpReply, HttpFailure, Cancelled>;

struct HttpLimits {
  std::chrono::milliseconds idle{60'000};   // longest pause without bytes (headers count) or progress
  std::chrono::milliseconds total{65'000};  // the whole exchange
  std::size_t bodyCap = 2'000'000;          // a longer body is cut at bodyCap + 1 bytes
};

// Hosts reached without a proxy: the user's own no_proxy list, and loopback always.
std::string proxyExceptions();

// What a data request's shared state starts and cancels.
class ExchangeTask {
 public:
  virtual ~ExchangeTask() = default;
  virtual void start() = 0;
  // Safe from any thread, at any time.
  virtual void cancel() = 0;
};

// One HTTP exchange through libcurl: redirects are not followed (a 3xx is the final reply), no
// cookies, caches or stored credentials, TLS peers verified, only http and https. start() runs the
// exchange on the calling thread and then calls the completion with the result, also on that
// thread; cancel() from another thread ends the transfer promptly.
class HttpExchange final : public ExchangeTask {
 public:
  using Completion = std::function<void(ExchangeResult)>;

  HttpExchange(std::shared_ptr<const HttpRequest> request, HttpLimits limits, Completion completion);
  ~HttpExchange() override;
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  void start() override;
  void cancel() override;

  // Sets up libcurl for the process; call once on the main thread before any exchange.
  static void initializeLibrary();

 private:
  struct Transfer;

  ExchangeResult run();

  std::shared_ptr<const HttpRequest> request_;
  HttpLimits limits_;
  Completion completion_;
  std::atomic<bool> cancelled_{false};
  void* multi_;  // CURLM*, alive as long as this object so that cancel() can always wake it
};

}  // namespace quorvel
