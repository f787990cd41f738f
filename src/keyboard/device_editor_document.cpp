#include "keyboard/device_editor_document.h"

#include <filesystem>
#include <string_view>

#include "core/log.h"
#include "core/paths.h"
#include "core/text.h"

namespace quorvel {
namespace {

// The tag forms the editor's bundler writes, and what replaces them around the file's text.
struct InlinedTag {
  std::string_view extension;
  std::string_view opening;
  std::string_view closing;
  std::string_view replacementOpening;
  std::string_view replacementClosing;
};

constexpr InlinedTag inlinedTags[] = {
    {".js", R"(<script type="module" crossorigin src="./assets/)", R"("></script>)", R"(<script type="module">)",
     "</script>"},
    {".css", R"(<link rel="stylesheet" crossorigin href="./assets/)", R"(">)", "<style>", "</style>"},
};

}  // namespace

std::optional<std::string> deviceEditorBridgeScript(const std::string& editorFolder) {
  return text::readFile(paths::joined(paths::parent(editorFolder), "bridge.js"));
}

std::string deviceEditorDocument(const std::string& editorFolder) {
  const std::string page = paths::joined(editorFolder, "device.html");
  logLine("loading editor " + page);
  auto html = text::readFile(page);
  if (!html) return deviceEditorMissingText;
  return rewriteDeviceEditorPage(std::move(*html), paths::joined(editorFolder, "assets"),
                                 text::readFile(paths::joined(paths::parent(editorFolder), "native-shell.css")));
}

std::string rewriteDeviceEditorPage(std::string html, const std::string& assetsFolder,
                                    const std::optional<std::string>& nativeStyle) {
  html = text::replacingAll(html, "script-src 'self'", "script-src 'self' 'unsafe-inline'");

  std::error_code error;
  for (std::filesystem::directory_iterator entry(assetsFolder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    const std::string name = entry->path().filename().string();
    for (const auto& tag : inlinedTags) {
      if (entry->path().extension() != tag.extension) continue;
      const auto content = text::readFile(entry->path());
      if (!content) continue;
      const std::string original = std::string(tag.opening) + name + std::string(tag.closing);
      const std::string body = tag.extension == ".js" ? text::inlineScript(*content) : *content;
      const std::string inlined = std::string(tag.replacementOpening) + body + std::string(tag.replacementClosing);
      html = text::replacingAll(html, original, inlined);
    }
  }

  if (nativeStyle) html = text::replacingAll(html, "</head>", "<style>" + *nativeStyle + "</style></head>");
  return html;
}

}  // namespace quorvel
