#include "workspace/workspace_route.h"

#include <array>

namespace quorvel {
namespace {

constexpr std::array<std::pair<WorkspaceRoute, std::string_view>, 5> pages{{
    {WorkspaceRoute::devices, "devices"},
    {WorkspaceRoute::clipboard, "clipboard"},
    {WorkspaceRoute::voice, "voice"},
    {WorkspaceRoute::settings, "settings"},
    {WorkspaceRoute::assistant, "assistant"},
}};

}  // namespace

std::optional<std::string_view> pageRoute(WorkspaceRoute route) {
  for (const auto& [candidate, name] : pages)
    if (candidate == route) return name;
  return std::nullopt;
}

std::optional<WorkspaceRoute> workspaceRouteForPage(std::string_view page) {
  for (const auto& [route, name] : pages)
    if (name == page) return route;
  return std::nullopt;
}

}  // namespace quorvel
