#pragma once

#include <cstddef>

namespace quorvel {

// A frame in the panel's content, origin at its bottom-left corner (y grows upwards).
struct LauncherFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const LauncherFrame&) const = default;

  // The same frame measured from the top edge of a content area `contentHeight` tall.
  int top(int contentHeight) const { return contentHeight - y - height; }
};

// Where every part of the launcher sits for a number of rows; recomputed on every refresh.
struct LauncherLayout {
  static constexpr int panelWidth = 640;
  static constexpr int emptyHeight = 132;
  static constexpr int rowHeight = 56;
  static constexpr int tallestHeight = 496;
  static constexpr std::size_t visibleRows = 7;

  int height = emptyHeight;
  LauncherFrame search;
  LauncherFrame dictationButton;
  LauncherFrame settingsButton;
  LauncherFrame quickStrip;
  bool quickStripVisible = true;
  LauncherFrame hint;
  LauncherFrame results;
  bool resultsVisible = false;
  LauncherFrame emptyLabel;
  // Whether the empty label may show at all; its text decides the rest.
  bool emptyLabelAllowed = false;
  bool operator==(const LauncherLayout&) const = default;

  static LauncherLayout forRows(std::size_t rows, bool emptyQuery);
  // The frames the views are built with, before the first refresh lays them out.
  static LauncherLayout initial();
};

// A rectangle on the screen, origin at the top-left (y grows downwards), as the window system gives it.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// Where the panel goes on a monitor's work area.
namespace launcher_placement {

// The top-left corner of a panel `height` tall on being shown: centred across, somewhat above the
// middle, and high enough that the panel grown to its tallest still fits the area.
ScreenRect shown(const ScreenRect& workArea, int height);
// The panel at `panel` (already at its new height) keeps its top edge unless that would take it past
// the bottom of the area; then it moves up just enough.
ScreenRect grown(const ScreenRect& workArea, const ScreenRect& panel);

}  // namespace launcher_placement
}  // namespace quorvel
