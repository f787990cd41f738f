#include "voice/dictation_runtime.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "voice/dictation_models.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

bool readableFileOfSize(const fs::path& file, std::uint64_t size) {
  std::error_code error;
  return fs::is_regular_file(file, error) && fs::file_size(file, error) == size && !error &&
         ::access(file.c_str(), R_OK) == 0;
}

}  // namespace

std::optional<DictationRuntime> DictationRuntime::configured(const AppFolders& folders) {
  if (!folders.resources || !folders.applicationSupport) return std::nullopt;
  DictationRuntime runtime;
  runtime.executable = (fs::path(*folders.resources) / "local-voice" / "asr_infer").string();
  if (const char* models = std::getenv("HALVANE_LOCAL_VOICE_MODELS"))
    runtime.models = models;
  else
    runtime.models = (fs::path(*folders.applicationSupport) / "Halvane" / "local-voice").string();
  return runtime;
}

bool DictationRuntime::available() const {
  std::error_code error;
  if (!fs::is_regular_file(executable, error) || ::access(executable.c_str(), X_OK) != 0) return false;
  return std::all_of(std::begin(dictationModelFiles), std::end(dictationModelFiles), [this](const auto& model) {
    return readableFileOfSize(fs::path(models) / model.name, model.size);
  });
}

std::vector<std::string> DictationRuntime::arguments(const std::string& audio) const {
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  return {"--vae-model", (fs::path(models) / dictationAcousticModel).string(),
          "--lm-model",  (fs::path(models) / dictationLanguageModel).string(),
          "--audio",     audio,
          "-t",          std::to_string(std::min(processors, 4u)),
          "--max-tokens", "256",
          "--greedy"};
}

}  // namespace quorvel
