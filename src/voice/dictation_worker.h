#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/background_work.h"
#include "core/glib_ptr.h"
#include "core/scheduler.h"
#include "voice/dictation_runtime.h"

typedef struct _GSubprocess GSubprocess;

namespace quorvel {

// One run of the local recogniser: a private folder with the input wave and the output file, and the
// child process writing its transcript there.
class DictationWorker {
 public:
  static constexpr std::size_t outputLimit = 262144;

  // Creates "halvane-dictation-<uuid>" (0700) in the temporary folder with input.wav and an empty
  // transcript.txt. Throws std::runtime_error; the folder is gone again when it does. `scheduler` is
  // the main loop, which must outlive every recogniser this worker starts.
  DictationWorker(Scheduler& scheduler, const DictationRuntime& runtime, std::string_view wave);
  // Runs stop().
  ~DictationWorker();
  DictationWorker(const DictationWorker&) = delete;
  DictationWorker& operator=(const DictationWorker&) = delete;

  // Starts the recogniser; `onExit` runs on the main loop once it has ended, unless the worker was
  // stopped or destroyed first. Throws std::runtime_error.
  void launch(std::function<void()> onExit);
  // The transcript when the recogniser exited with status 0 and wrote at most 256 KiB of UTF-8.
  std::optional<std::string> readText();
  // Removes the folder, once.
  void cleanUp();
  // Terminates a running recogniser (killed if it is still running 100 ms later, even when the worker
  // is gone by then) and cleans up at once; `onExit` is not called any more.
  void stop();

  const std::string& directory() const { return directory_; }

 private:
  DictationRuntime runtime_;
  std::string directory_;
  std::string input_;
  std::string output_;
  Scheduler& scheduler_;
  GObjectPtr<GSubprocess> process_;
  bool exited_ = false;
  bool stopped_ = false;
  bool removed_ = false;
  // Silences the exit watch once the worker is stopped or gone.
  LifetimeGuard guard_;
};

}  // namespace quorvel
