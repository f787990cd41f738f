#pragma once
// The test suite's loopback chat service, started once per benchmark program.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvel::benchsupport {

using namespace std::chrono_literals;

inline pid_t spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  return pid;
}

inline int waitForExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The test suite's chat service, on its own port, for the life of the benchmark program.
class ChatService {
 public:
  ChatService() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-chat-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    const std::string portFile = folder_ + "/port";
    pid_ = spawn({"/usr/bin/python3", CHAT_SERVER_SCRIPT, "--port-file", portFile});
    for (int i = 0; i < 400 && !std::filesystem::exists(portFile); ++i) std::this_thread::sleep_for(25ms);
    std::ifstream(portFile) >> port_;
    if (port_ == 0) throw std::runtime_error("the chat service did not start");
  }
  ~ChatService() {
    kill(pid_, SIGTERM);
    waitForExit(pid_);
    std::filesystem::remove_all(folder_);
  }

  std::string endpoint(const std::string& route = "/bench") const {
    return "http://127.0.0.1:" + std::to_string(port_) + route;
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  pid_t pid_ = 0;
  int port_ = 0;
};

inline ChatService& service() {
  static ChatService running;
  return running;
}

}  // namespace quorvel::benchsupport
