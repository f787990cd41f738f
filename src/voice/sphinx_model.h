#pragma once

#include <string>

namespace quorvel {

// The three parts of a PocketSphinx model, laid out as Debian ships them:
// <folder>/<name>/ (acoustic), <folder>/<name>.lm.bin, <folder>/cmudict-<name>.dict.
struct SphinxModel {
  std::string acoustic;
  std::string languageModel;
  std::string dictionary;

  static SphinxModel inFolder(const std::string& folder, const std::string& name);
  // The dictionary is the one beside the language model that carries the same name.
  static SphinxModel forFiles(const std::string& acoustic, const std::string& languageModel);

  bool installed() const;
};

}  // namespace quorvel
