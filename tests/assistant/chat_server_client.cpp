#include "chat_server_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace quorvel::testing {
namespace {

int portFrom(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value) throw std::runtime_error(std::string(variable) + " is not set: run through run_with_chat_server.sh");
  return std::atoi(value);
}

std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

int ChatServer::port() { return portFrom("CHAT_SERVER_PORT"); }
int ChatServer::tlsPort() { return portFrom("CHAT_SERVER_TLS_PORT"); }

std::string ChatServer::endpoint(const std::string& route) {
  return "http://127.0.0.1:" + std::to_string(port()) + route;
}

nlohmann::json ChatServer::stats() {
  std::string body;
  CURL* easy = curl_easy_init();
  const std::string url = endpoint("/stats");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  const CURLcode code = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  if (code != CURLE_OK) throw std::runtime_error(std::string("stats: ") + curl_easy_strerror(code));
  return nlohmann::json::parse(body);
}

int ChatServer::hits(const std::string& route) {
  return stats()["hits"].value(route + "/chat/completions", 0);
}

int ChatServer::disconnects(const std::string& route) { return stats()["disconnects"].value(route, 0); }

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace quorvel::testing
