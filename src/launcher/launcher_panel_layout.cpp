#include "launcher/launcher_panel_layout.h"

#include <algorithm>

namespace quorvel {

LauncherLayout LauncherLayout::forRows(std::size_t rows, bool emptyQuery) {
  LauncherLayout layout;
  const int shownRows = static_cast<int>(std::min(rows, visibleRows));
  if (emptyQuery) {
    layout.height = emptyHeight;
  } else {
    // Up to seven rows grow the panel; more scroll inside the list.
    layout.height = rows < 8 ? rowHeight * static_cast<int>(std::max<std::size_t>(rows, 1)) + 104 : tallestHeight;
  }
  const int h = layout.height;
  layout.search = {20, h - 60, 484, 38};
  layout.dictationButton = {512, h - 54, 32, 28};
  layout.settingsButton = {552, h - 54, 68, 28};
  layout.quickStrip = {20, 42, 540, 28};
  layout.quickStripVisible = emptyQuery;
  layout.hint = {24, 12, 580, 16};
  layout.results = {12, 34, 616, rowHeight * shownRows + 2};
  layout.resultsVisible = rows > 0;
  layout.emptyLabel = {24, 64, 580, 20};
  layout.emptyLabelAllowed = !emptyQuery && rows == 0;
  return layout;
}

LauncherLayout LauncherLayout::initial() {
  LauncherLayout layout = forRows(0, true);
  layout.search = {20, 72, 516, 38};
  layout.dictationButton = {512, 78, 32, 28};
  layout.resultsVisible = false;
  return layout;
}

namespace launcher_placement {
namespace {

// The highest top edge within the area for a panel `height` tall: its top wins when it cannot fit.
int clampedTop(const ScreenRect& area, int top, int height) {
  return std::max(area.y, std::min(top, area.y + area.height - height));
}

}  // namespace

ScreenRect shown(const ScreenRect& workArea, int height) {
  const int x = workArea.x + std::max(0, (workArea.width - LauncherLayout::panelWidth) / 2);
  // A sixth of the area above the centred position, as dialogs sit.
  const int top = workArea.y + (workArea.height - height) / 2 - workArea.height / 6;
  return {x, clampedTop(workArea, top, std::max(height, LauncherLayout::tallestHeight)), LauncherLayout::panelWidth, height};
}

ScreenRect grown(const ScreenRect& workArea, const ScreenRect& panel) {
  ScreenRect moved = panel;
  moved.y = clampedTop(workArea, panel.y, panel.height);
  return moved;
}

}  // namespace launcher_placement
}  // namespace quorvel
