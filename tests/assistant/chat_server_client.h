#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>

namespace quorvel::testing {

// The loopback chat service started by run_with_chat_server.sh.
struct ChatServer {
  static int port();     // CHAT_SERVER_PORT
  static int tlsPort();  // CHAT_SERVER_TLS_PORT
  static std::string endpoint(const std::string& route);  // "http://127.0.0.1:<port>" + route

  // {"hits": {path: count}, "disconnects": {route: count}}
  static nlohmann::json stats();
  static int hits(const std::string& route);         // requests to route + "/chat/completions"
  static int disconnects(const std::string& route);  // held connections the client closed
};

// Polls the condition until it holds or the timeout passes; true when it holds.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace quorvel::testing
