#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "voice/app_folders.h"
#include "voice/dictation_models.h"

namespace quorvel::testing {

// An installed program's folders with a stand-in recogniser script, the model files at their listed sizes
// (sparse), and a temporary folder of its own for the workers.
class DictationFixture {
 public:
  DictationFixture()
      : tmp_("TMPDIR", (root_.path() / "tmp").c_str()), models_("HALVANE_LOCAL_VOICE_MODELS", nullptr) {
    namespace fs = std::filesystem;
    fs::create_directories(root_.path() / "tmp");
    fs::create_directories(root_.path() / "Resources" / "local-voice");
    fs::create_directories(modelsFolder());
    for (const auto& model : dictationModelFiles) {
      fs::path file = modelsFolder() / model.name;
      fs::create_directories(file.parent_path());
      std::ofstream(file).close();
      fs::resize_file(file, model.size);
    }
    writeMetadata(R"({"NSMicrophoneUsageDescription": "Dictation", "NSSpeechRecognitionUsageDescription": "Speech"})");
    setRecogniser("printf '[0.00 - 1.00] hello there\\n'");
  }

  AppFolders folders() const {
    return {(root_.path() / "Resources").string(), (root_.path() / "data").string(), {}};
  }
  std::filesystem::path modelsFolder() const { return root_.path() / "data" / "Halvane" / "local-voice"; }
  std::filesystem::path recogniser() const { return root_.path() / "Resources" / "local-voice" / "asr_infer"; }
  std::filesystem::path temporaryFolder() const { return root_.path() / "tmp"; }
  std::filesystem::path file(const std::string& name) const { return root_.path() / name; }

  // The recogniser becomes a shell script with this body.
  void setRecogniser(const std::string& body) const {
    std::ofstream(recogniser()) << "#!/bin/sh\n" << body << "\n";
    ::chmod(recogniser().c_str(), 0755);
  }

  void writeMetadata(const std::string& json) const { std::ofstream(root_.path() / "Resources" / "Info.json") << json; }

  // The workers' folders still present.
  std::vector<std::string> workerFolders() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder()))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  TempFolder root_;
  ScopedEnv tmp_;
  ScopedEnv models_;
};

}  // namespace quorvel::testing
