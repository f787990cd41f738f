#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The workspace's pages. Every page but `search` has a route string the page and the bridge use;
// selecting `search` opens the launcher instead.
enum class WorkspaceRoute { devices = 0, search = 1, clipboard = 2, voice = 3, settings = 4, assistant = 5 };

std::optional<std::string_view> pageRoute(WorkspaceRoute route);
// The page whose route string this is; absent for any other text.
std::optional<WorkspaceRoute> workspaceRouteForPage(std::string_view page);
// The workspace window's title on the page with this route ("Assistant — Quorvel"); "Quorvel" for
// any other text.
std::string workspaceWindowTitle(std::string_view page);

}  // namespace quorvel
