#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/page_target.h"

namespace quorvel {

class ClipboardHistory;
class PreferenceStore;

// The workspace web view as the bridge sees it.
using WorkspacePage = PageTarget;

// What the workspace bridge asks of the application and its workspace window. Main loop only.
class WorkspaceOwner {
 public:
  virtual ~WorkspaceOwner() = default;

  // The web preferences store (search engine, web row), which start-up may redirect.
  virtual PreferenceStore& webPreferences() = 0;

  // The plain text of the CLIPBOARD selection, "" when it holds none.
  virtual std::string clipboardText() = 0;
  // Replaces the CLIPBOARD selection's contents with the text.
  virtual void setClipboardText(const std::string& text) = 0;
  // Replaces them with a PNG image, offered as exactly these bytes.
  virtual void setClipboardImage(const std::string& png) = 0;
  // What was copied while Quorvel runs.
  virtual ClipboardHistory& clipboardHistory() = 0;

  // Asks the user for folders ("Choose search folders", folders only, several allowed), attached to
  // the workspace window. done runs once on the main loop: the chosen paths in the chooser's order,
  // or absent when the chooser was closed without confirming.
  virtual void chooseFolders(std::function<void(std::optional<std::vector<std::string>>)> done) = 0;

  // Opens a web or mail address in the desktop's default application for it; done runs once on the
  // main loop, true when one took it.
  virtual void openLink(const std::string& address, std::function<void(bool)> done) = 0;

  // Cancels a pending open and shows the launcher panel.
  virtual void openSearch() = 0;
  // Cancels the running filename search; the next one reads the stored folders.
  virtual void stopFileSearch() = 0;

  virtual void setDeviceEditorVisible(bool visible) = 0;
  // The page switched itself to this route: the window follows (its title, the device editor shown
  // only on "devices").
  virtual void showPage(const std::string& route) = 0;

  // The ids of every palette in the palette list, and the id of the selected one.
  virtual std::vector<std::string> paletteIDs() = 0;
  virtual std::string selectedPaletteID() = 0;
  // Applies the stored appearance mode and palette to every window.
  virtual void applyAppearance(const std::string& mode) = 0;

  // The workspace window during a capture: hidden, then brought to the front and made key.
  virtual void hideWorkspaceWindow() = 0;
  virtual void showWorkspaceWindow() = 0;
};

}  // namespace quorvel
