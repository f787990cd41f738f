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

bool holdsEveryModel(const fs::path& folder) {
  return std::all_of(std::begin(dictationModelFiles), std::end(dictationModelFiles),
                     [&folder](const auto& model) { return readableFileOfSize(folder / model.name, model.size); });
}

fs::path modelsUnder(const std::string& dataFolder) { return fs::path(dataFolder) / "Halvane" / "local-voice"; }

}  // namespace

std::optional<DictationRuntime> DictationRuntime::configured(const AppFolders& folders) {
  if (!folders.resources || !folders.applicationSupport) return std::nullopt;
  DictationRuntime runtime;
  runtime.executable = (fs::path(*folders.resources) / "local-voice" / "asr_infer").string();
  if (const char* models = std::getenv("HALVANE_LOCAL_VOICE_MODELS")) {
    runtime.models = models;
    return runtime;
  }
  runtime.models = modelsUnder(*folders.applicationSupport).string();
  if (holdsEveryModel(runtime.models)) return runtime;
  for (const auto& shared : folders.sharedData) {
    if (holdsEveryModel(modelsUnder(shared))) {
      runtime.models = modelsUnder(shared).string();
      break;
    }
  }
  return runtime;
}

bool DictationRuntime::available() const {
  std::error_code error;
  if (!fs::is_regular_file(executable, error) || ::access(executable.c_str(), X_OK) != 0) return false;
  return holdsEveryModel(models);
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
