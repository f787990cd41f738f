#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "voice/dictation_runtime.h"

typedef struct _GSubprocess GSubprocess;

namespace quorvel {

// One run of the local recogniser: a private folder with the input wave and the output file, and the
// child process writing its transcript there.
class DictationWorker {
 public:
  static constexpr std::size_t outputLimit = 262144;

  // Creates "halvane-dictation-<uuid>" (0700) in the temporary folder with input.wav and an empty
  // transcript.txt. Throws std::runtime_error; the folder is gone again when it does.
  DictationWorker(const DictationRuntime& runtime, std::string_view wave);
  // Runs stop().
  ~DictationWorker();
  DictationWorker(const DictationWorker&) = delete;
  DictationWorker& operator=(const DictationWorker&) = delete;

  // Starts the recogniser; `onExit` runs on a watcher thread once it has ended. Throws std::runtime_error.
  void launch(std::function<void()> onExit);
  // The transcript when the recogniser exited with status 0 and wrote at most 256 KiB of UTF-8.
  std::optional<std::string> readText();
  // Removes the folder, once.
  void cleanUp();
  // Terminates a running recogniser (killed if still running after about 100 ms), waits for it and
  // cleans up.
  void stop();

  const std::string& directory() const { return directory_; }

 private:
  DictationRuntime runtime_;
  std::string directory_;
  std::string input_;
  std::string output_;
  GSubprocess* process_ = nullptr;
  std::thread watcher_;
  std::atomic<bool> exited_{false};
  bool removed_ = false;
};

}  // namespace quorvel
