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

  static LauncherLayout forRows(std::size_t rows, bool emptyQuery);
  // The frames the views are built with, before the first refresh lays them out.
  static LauncherLayout initial();
};

}  // namespace quorvel
