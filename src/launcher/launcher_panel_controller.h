#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/application_catalog.h"
#include "launcher/filename_search.h"
#include "launcher/launcher_actions.h"
#include "launcher/launcher_command.h"
#include "launcher/launcher_panel_dictation.h"
#include "launcher/launcher_panel_view.h"
#include "launcher/launcher_result.h"

namespace quorvel {

// A key press as the panel's key handler hands it over: the key's role, whether Control (the command
// key of this desktop) is held, whether an input method is composing text in the search field, and
// which part of the panel has the keyboard focus.
struct LauncherKeyPress {
  enum class Key { returnKey, escape, up, down, comma, other };
  enum class Focus { field, list, other };
  Key key = Key::other;
  bool control = false;
  bool composing = false;
  Focus focus = Focus::field;
};

// The launcher's controller: shows and hides the panel, turns each edit of the query into ranked rows
// with a stable selection, maps keys to actions, opens, reveals and runs the selected row, and keeps the
// hint line and the microphone button in step with the opener, the file-name search and dictation.
// Toolkit-free; main loop only.
class LauncherPanelController {
 public:
  // A workspace page to show for a command row, with the draft (and its action) handed to the page.
  struct WorkspaceRequest {
    std::string page;
    std::optional<std::string> draft;
    std::optional<std::string> action;
    bool operator==(const WorkspaceRequest&) const = default;
  };
  // What the rest of the program does for the panel. Unset operations are skipped.
  struct Shell {
    std::function<void()> hideWorkspace;
    std::function<void(const WorkspaceRequest&)> showWorkspace;
    std::function<void()> showSettings;
    // True while the setup guide has to be shown instead of the panel.
    std::function<bool()> setupPending;
    // Shows the setup guide; `shortcutPressed` tells it the shortcut was the reason.
    std::function<void(bool shortcutPressed)> showSetup;
  };
  struct Options {
    bool auditing = false;
    // False in audit mode without a fixture folder: the panel then never asks for files.
    bool searchFiles = true;
  };

  static constexpr std::string_view normalHint = "↑↓ Navigate     ↵ Open     Ctrl+↵ Show in Folder     Esc Dismiss";
  static constexpr std::string_view searchingHint = "Searching filenames…     Esc Dismiss";
  static constexpr std::string_view unavailableHint = "File search unavailable · apps and actions still work";
  static constexpr std::string_view openingHint = "Opening…     Esc Dismiss";

  static constexpr std::string_view noResultsText = "No results. Try an app, filename or action.";
  static constexpr std::string_view searchingText = "Searching indexed filenames…";
  static constexpr std::string_view unfinishedText = "File search did not finish. Try another query.";
  static constexpr std::string_view missingPathText = "This path does not exist or is not accessible.";

  // The installed applications as of now, asked on every search.
  using Applications = std::function<const ApplicationCatalog&()>;

  // `dictation` may be null: the microphone then stays idle.
  LauncherPanelController(LauncherPanelView& view, FilenameSearch& filenameSearch, LauncherActions& actions,
                          LauncherPanelDictation* dictation, Applications applications,
                          std::function<std::optional<std::string>()> webEngine, Shell shell, Options options);
  ~LauncherPanelController();
  LauncherPanelController(const LauncherPanelController&) = delete;
  LauncherPanelController& operator=(const LauncherPanelController&) = delete;

  void showLauncher();
  // The global shortcut's action.
  void toggleLauncher();
  void dismissLauncher();
  void handleEscape();

  // Every edit of the search text.
  void queryEdited();
  void refreshSearch();
  // The file-name search published, or the installed applications changed; only a visible panel follows.
  void filenameSearchChanged();
  void applicationsChanged();
  void updateLauncherActionFeedback();

  void openSelection();
  void revealSelection();
  void moveSelection(int delta);
  void openQuickAction(std::size_t index);
  void toggleDictation();
  void runCommand(LauncherCommand::ID id, const std::optional<std::string>& draft);
  void showSettings();

  void selectionChanged();
  // The panel stopped being the focused window.
  void resignedKey();
  // True when the key was handled and must go no further.
  bool handleKey(const LauncherKeyPress& press);

  const std::vector<LauncherResult>& searchResults() const { return searchResults_; }
  const std::string& renderedQuery() const { return renderedQuery_; }

  // The page a command row opens, or absent for the settings command.
  static std::optional<WorkspaceRequest> workspaceRequest(LauncherCommand::ID id,
                                                          const std::optional<std::string>& draft);
  static LauncherDictationButton dictationButton(LauncherPanelDictation::Phase phase);

 private:
  LauncherPanelDictation::Status dictationStatus() const;
  void refreshIfVisible();
  void cancelDictation();
  // Dictation, opener and file search stop; the panel hides.
  void closePanel();
  std::optional<std::size_t> validSelection() const;
  std::string emptyText(const std::string& trimmed) const;
  std::string hintText() const;

  LauncherPanelView& view_;
  FilenameSearch& filenameSearch_;
  LauncherActions& actions_;
  LauncherPanelDictation* dictation_;
  Applications applications_;
  std::function<std::optional<std::string>()> webEngine_;
  Shell shell_;
  Options options_;

  std::vector<LauncherResult> searchResults_;
  std::string renderedQuery_;
  bool refreshing_ = false;
  std::optional<std::string> dictationTooltip_;
};

}  // namespace quorvel
