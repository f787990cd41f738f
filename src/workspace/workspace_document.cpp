#include "workspace/workspace_document.h"

#include "core/paths.h"
#include "core/text.h"

namespace quorvel {

std::string workspaceDocument(const std::string& resourcesFolder) {
  const std::string script = text::readFile(paths::joined(resourcesFolder, "workspace.js"))
                                 .value_or("document.body.textContent='Shared interface missing'");
  const std::string style = text::readFile(paths::joined(resourcesFolder, "workspace.css")).value_or("");
  return "<!doctype html><html><head><meta charset='utf-8'><meta name='viewport' "
         "content='width=device-width,initial-scale=1'><style>" +
         style + "</style></head><body><div id='react-app'></div><script>" + text::inlineScript(script) +
         "</script></body></html>";
}

}  // namespace quorvel
