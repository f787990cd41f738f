#include "workspace/workspace_route.h"

#include <array>

namespace quorvel {
namespace {

struct Page {
  WorkspaceRoute route;
  std::string_view name;
  // As the page's navigation names it.
  std::string_view title;
};

constexpr std::array<Page, 5> pages{{
    {WorkspaceRoute::devices, "devices", "Devices"},
    {WorkspaceRoute::clipboard, "clipboard", "Clipboard"},
    {WorkspaceRoute::voice, "voice", "Voice"},
    {WorkspaceRoute::settings, "settings", "Settings"},
    {WorkspaceRoute::assistant, "assistant", "Assistant"},
}};

}  // namespace

std::optional<std::string_view> pageRoute(WorkspaceRoute route) {
  for (const auto& page : pages)
    if (page.route == route) return page.name;
  return std::nullopt;
}

std::optional<WorkspaceRoute> workspaceRouteForPage(std::string_view page) {
  for (const auto& candidate : pages)
    if (candidate.name == page) return candidate.route;
  return std::nullopt;
}

std::string workspaceWindowTitle(std::string_view page) {
  for (const auto& candidate : pages)
    if (candidate.name == page) return std::string(candidate.title) + " \u2014 Quorvel";
  return "Quorvel";
}

}  // namespace quorvel
