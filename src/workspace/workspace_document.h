#pragma once

#include <string>

namespace quorvel {

// The workspace page as one HTML string: workspace.css and workspace.js from the resources folder
// inlined ("</script" in the script escaped so it cannot end the element early). Without the script
// the page says "Shared interface missing"; without the style sheet it is unstyled.
std::string workspaceDocument(const std::string& resourcesFolder);

}  // namespace quorvel
