#include "voice/dictation_worker.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/text.h"
#include "core/uuid.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

DictationWorker::DictationWorker(Scheduler& scheduler, const DictationRuntime& runtime, std::string_view wave)
    : runtime_(runtime), scheduler_(scheduler) {
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error) throw std::runtime_error("no temporary folder");
  directory_ = (temporary / ("halvane-dictation-" + randomUUID())).string();
  input_ = (fs::path(directory_) / "input.wav").string();
  output_ = (fs::path(directory_) / "transcript.txt").string();
  if (::mkdir(directory_.c_str(), 0700) != 0) {
    removed_ = true;  // nothing of ours to remove
    throw std::runtime_error("cannot create " + directory_);
  }
  try {
    writeFile(input_, wave);
    writeFile(output_, {});
  } catch (...) {
    cleanUp();
    throw;
  }
}

DictationWorker::~DictationWorker() {
  stop();
}

void DictationWorker::launch(std::function<void()> onExit) {
  if (process_) throw std::runtime_error("already launched");
  int output = ::open(output_.c_str(), O_WRONLY | O_CLOEXEC);
  if (output < 0) {
    cleanUp();
    throw std::runtime_error("cannot open " + output_);
  }
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE);
  g_subprocess_launcher_take_stdout_fd(launcher, output);  // closed with the launcher
  std::vector<std::string> arguments = runtime_.arguments(input_);
  std::vector<const gchar*> argv{runtime_.executable.c_str()};
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;
  process_.reset(g_subprocess_launcher_spawnv(launcher, argv.data(), &error));
  if (!process_) {
    std::string reason = error ? error->message : "cannot start the recogniser";
    cleanUp();
    throw std::runtime_error(reason);
  }
  const bool watching = runOffMainLoop<bool>(
      scheduler_, guard_,
      [process = sharedReference(process_.get())] {
        g_subprocess_wait(process.get(), nullptr, nullptr);
        return true;
      },
      [this, onExit = std::move(onExit)](bool) {
        exited_ = true;
        if (onExit) onExit();
      });
  if (!watching) {
    stop();
    throw std::runtime_error("cannot watch the recogniser");
  }
}

std::optional<std::string> DictationWorker::readText() {
  if (!process_ || !exited_ || !g_subprocess_get_if_exited(process_.get()) ||
      g_subprocess_get_exit_status(process_.get()) != 0)
    return std::nullopt;
  std::ifstream file(output_, std::ios::binary);
  if (!file) return std::nullopt;
  std::error_code error;
  auto size = fs::file_size(output_, error);
  if (error || size > outputLimit) return std::nullopt;
  std::string bytes(outputLimit + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  if (bytes.size() > outputLimit || !text::isValidUtf8(bytes)) return std::nullopt;
  return bytes;
}

void DictationWorker::cleanUp() {
  if (removed_) return;
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
  removed_ = true;
}

void DictationWorker::stop() {
  guard_.revoke();
  if (process_ && !exited_ && !stopped_) {
    stopped_ = true;
    // Both are no-ops once the process has been reaped, so the late kill needs no check.
    g_subprocess_send_signal(process_.get(), SIGTERM);
    scheduler_.postAfter(std::chrono::milliseconds(100),
                         [process = sharedReference(process_.get())] { g_subprocess_force_exit(process.get()); });
  }
  cleanUp();
}

}  // namespace quorvel
