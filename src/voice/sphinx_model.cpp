#include "voice/sphinx_model.h"

#include <filesystem>

namespace quorvel {

namespace {
constexpr std::string_view languageModelSuffix = ".lm.bin";
}

SphinxModel SphinxModel::inFolder(const std::string& folder, const std::string& name) {
  std::filesystem::path base(folder);
  return {(base / name).string(), (base / (name + std::string(languageModelSuffix))).string(),
          (base / ("cmudict-" + name + ".dict")).string()};
}

SphinxModel SphinxModel::forFiles(const std::string& acoustic, const std::string& languageModel) {
  std::filesystem::path lm(languageModel);
  std::string name = lm.filename().string();
  if (name.size() > languageModelSuffix.size() && name.ends_with(languageModelSuffix))
    name.resize(name.size() - languageModelSuffix.size());
  return {acoustic, languageModel, (lm.parent_path() / ("cmudict-" + name + ".dict")).string()};
}

bool SphinxModel::installed() const {
  std::error_code error;
  return std::filesystem::is_directory(acoustic, error) &&
         std::filesystem::is_regular_file(languageModel, error) &&
         std::filesystem::is_regular_file(dictionary, error);
}

}  // namespace quorvel
