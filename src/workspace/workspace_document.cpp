#include "workspace/workspace_document.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace quorvel {
namespace {

std::optional<std::string> readText(const std::string& path) {
  auto result = files::read(path);
  // Text that is not UTF-8 cannot be read as UTF-8: it counts as missing.
  if (result.status != files::ReadStatus::ok || !text::isValidUtf8(result.bytes)) return std::nullopt;
  return std::move(result.bytes);
}

std::string escapedScript(std::string script) {
  static constexpr std::string_view end = "</script";
  for (std::size_t at = script.find(end); at != std::string::npos; at = script.find(end, at + end.size() + 1))
    script.replace(at, end.size(), "<\\/script");
  return script;
}

}  // namespace

std::string workspaceDocument(const std::string& resourcesFolder) {
  const std::string script = readText(paths::joined(resourcesFolder, "workspace.js"))
                                 .value_or("document.body.textContent='Shared interface missing'");
  const std::string style = readText(paths::joined(resourcesFolder, "workspace.css")).value_or("");
  return "<!doctype html><html><head><meta charset='utf-8'><meta name='viewport' "
         "content='width=device-width,initial-scale=1'><style>" +
         style + "</style></head><body><div id='react-app'></div><script>" + escapedScript(script) +
         "</script></body></html>";
}

}  // namespace quorvel
