#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher_panel_layout.h"
#include "launcher/launcher_result.h"

namespace quorvel {

// How the microphone button looks for one dictation state.
struct LauncherDictationButton {
  enum class Tint { secondary, red };
  std::string symbol;
  std::string tooltip;  // also the accessible label
  Tint tint = Tint::secondary;
  bool operator==(const LauncherDictationButton&) const = default;
};

// One refresh of the panel: the layout for the row count, the rows, the selected row and the empty line.
struct LauncherPanelContent {
  LauncherLayout layout;
  std::vector<LauncherResult> rows;
  std::optional<std::size_t> selection;
  std::optional<std::string> emptyText;  // absent: the empty-result line is hidden
};

// The panel's widgets as the controller sees them. The toolkit implements it; tests record it.
class LauncherPanelView {
 public:
  virtual ~LauncherPanelView() = default;

  virtual std::string queryText() const = 0;
  // Replaces the search text and puts the insertion point at its end, with no selection.
  virtual void replaceQueryText(const std::string& text) = 0;

  virtual bool isVisible() const = 0;
  // The panel has the keyboard focus of the desktop.
  virtual bool isKey() const = 0;
  // Activates the program, centres the panel, brings it to the front with the keyboard focus on the
  // search field.
  virtual void present() = 0;
  virtual void hide() = 0;

  virtual void render(const LauncherPanelContent& content) = 0;
  virtual std::optional<std::size_t> selectedRow() const = 0;
  // Selects the row and scrolls it into view.
  virtual void selectRow(std::size_t row) = 0;

  virtual void setHint(const std::string& text) = 0;
  virtual void setDictationButton(const LauncherDictationButton& button) = 0;
};

}  // namespace quorvel
