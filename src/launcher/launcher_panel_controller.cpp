#include "launcher/launcher_panel_controller.h"

#include <algorithm>
#include <utility>

#include "core/text.h"
#include "launcher/launcher_search.h"

namespace quorvel {

using Phase = LauncherPanelDictation::Phase;
using ActionKind = LauncherActions::State::Kind;
using SnapshotState = FilenameSearchSnapshot::State;

LauncherPanelController::LauncherPanelController(LauncherPanelView& view, FilenameSearch& filenameSearch,
                                                 LauncherActions& actions, LauncherPanelDictation* dictation,
                                                 Applications applications,
                                                 std::function<std::optional<std::string>()> webEngine, Shell shell,
                                                 Options options)
    : view_(view),
      filenameSearch_(filenameSearch),
      actions_(actions),
      dictation_(dictation),
      applications_(std::move(applications)),
      webEngine_(std::move(webEngine)),
      shell_(std::move(shell)),
      options_(options) {
  actions_.changed = [this](const LauncherActions::State& state) {
    if (!view_.isVisible()) return;
    if (state.kind == ActionKind::opened) {
      closePanel();
    } else {
      updateLauncherActionFeedback();
    }
  };
  if (dictation_) {
    dictation_->listen({
        .canRecord = [this] { return view_.isVisible() && view_.isKey(); },
        .changed = [this] { updateLauncherActionFeedback(); },
        .onText =
            [this](const std::string& text) {
              if (!view_.isKey()) return;
              view_.replaceQueryText(text);
              refreshSearch();
            },
    });
  }
  updateLauncherActionFeedback();
}

LauncherPanelController::~LauncherPanelController() {
  actions_.changed = nullptr;
  if (dictation_) dictation_->listen({});
}

LauncherPanelDictation::Status LauncherPanelController::dictationStatus() const {
  return dictation_ ? dictation_->status() : LauncherPanelDictation::Status{};
}

void LauncherPanelController::cancelDictation() {
  if (dictation_) dictation_->cancel();
}

void LauncherPanelController::closePanel() {
  cancelDictation();
  actions_.cancel();
  filenameSearch_.cancel();
  view_.hide();
}

void LauncherPanelController::showLauncher() {
  if (!options_.auditing && shell_.setupPending && shell_.setupPending()) {
    if (shell_.showSetup) shell_.showSetup(false);
    return;
  }
  if (shell_.hideWorkspace) shell_.hideWorkspace();
  refreshSearch();
  view_.present();
}

void LauncherPanelController::toggleLauncher() {
  if (shell_.setupPending && shell_.setupPending()) {
    if (shell_.showSetup) shell_.showSetup(true);
    return;
  }
  if (!view_.isKey()) {
    actions_.cancel();
    showLauncher();
  } else {
    closePanel();
  }
}

void LauncherPanelController::dismissLauncher() { closePanel(); }

void LauncherPanelController::handleEscape() {
  const bool wasActive = dictationStatus().active();
  cancelDictation();
  if (wasActive) return;  // Escape only ends the dictation then
  closePanel();
}

void LauncherPanelController::queryEdited() {
  cancelDictation();
  refreshSearch();
}

void LauncherPanelController::filenameSearchChanged() { refreshIfVisible(); }

void LauncherPanelController::applicationsChanged() { refreshIfVisible(); }

void LauncherPanelController::refreshIfVisible() {
  // A change published from inside a refresh is rendered by that refresh.
  if (view_.isVisible() && !refreshing_) refreshSearch();
}

std::optional<std::size_t> LauncherPanelController::validSelection() const {
  const auto row = view_.selectedRow();
  if (row && *row < searchResults_.size()) return row;
  return std::nullopt;
}

void LauncherPanelController::refreshSearch() {
  const std::string trimmed = text::trimmed(view_.queryText());
  if (trimmed != renderedQuery_) {
    actions_.cancel();
    renderedQuery_ = trimmed;
  }
  if (options_.searchFiles) {
    refreshing_ = true;
    filenameSearch_.search(trimmed);
    refreshing_ = false;
  }
  const FilenameSearchSnapshot& snapshot = filenameSearch_.snapshot();
  const std::vector<std::string> files = snapshot.query == trimmed ? snapshot.paths : std::vector<std::string>{};

  std::optional<std::string> remembered;
  if (const auto row = validSelection()) remembered = searchResults_[*row].stableID();

  searchResults_ = LauncherSearch::results(trimmed, applications_(), files, webEngine_ ? webEngine_() : std::nullopt);

  LauncherPanelContent content;
  content.layout = LauncherLayout::forRows(searchResults_.size(), trimmed.empty());
  if (content.layout.emptyLabelAllowed) content.emptyText = emptyText(trimmed);
  if (!searchResults_.empty()) {
    content.selection = 0;
    if (remembered) {
      const auto same = std::find_if(searchResults_.begin(), searchResults_.end(),
                                     [&](const LauncherResult& row) { return row.stableID() == *remembered; });
      if (same != searchResults_.end()) content.selection = static_cast<std::size_t>(same - searchResults_.begin());
    }
  }
  content.rows = searchResults_;
  view_.render(content);
  updateLauncherActionFeedback();
}

std::string LauncherPanelController::emptyText(const std::string& trimmed) const {
  const FilenameSearchSnapshot& snapshot = filenameSearch_.snapshot();
  const bool belongs = snapshot.query == trimmed;
  if (belongs && snapshot.state == SnapshotState::searching) return std::string(searchingText);
  if (LauncherSearch::pathURL(trimmed)) return std::string(missingPathText);
  if (belongs && snapshot.state == SnapshotState::unavailable) return std::string(unfinishedText);
  return std::string(noResultsText);
}

LauncherDictationButton LauncherPanelController::dictationButton(Phase phase) {
  switch (phase) {
    case Phase::permission:
    case Phase::transcribing:
      return {"xmark.circle", "Cancel dictation", LauncherDictationButton::Tint::secondary};
    case Phase::recording:
      return {"stop.circle.fill", "Stop and transcribe", LauncherDictationButton::Tint::red};
    case Phase::idle:
    case Phase::message:
      break;
  }
  return {"mic", "Dictate search offline", LauncherDictationButton::Tint::secondary};
}

std::string LauncherPanelController::hintText() const {
  if (auto message = dictationStatus().message) return *message;
  const LauncherActions::State& state = actions_.state();
  if (state.kind == ActionKind::opening) return std::string(openingHint);
  if (state.kind == ActionKind::failed) return state.message;
  const FilenameSearchSnapshot& snapshot = filenameSearch_.snapshot();
  if (snapshot.query == renderedQuery_) {
    if (snapshot.state == SnapshotState::searching) return std::string(searchingHint);
    if (snapshot.state == SnapshotState::unavailable) return std::string(unavailableHint);
  }
  return std::string(normalHint);
}

void LauncherPanelController::updateLauncherActionFeedback() {
  const LauncherDictationButton button = dictationButton(dictationStatus().phase);
  if (dictationTooltip_ != button.tooltip) {
    view_.setDictationButton(button);
    dictationTooltip_ = button.tooltip;
  }
  view_.setHint(hintText());
}

void LauncherPanelController::openSelection() {
  if (dictationStatus().active()) return;
  const auto row = validSelection();
  if (!row || actions_.state().kind == ActionKind::opening) return;
  const LauncherResult::Destination destination = searchResults_[*row].destination;
  if (const auto* command = std::get_if<LauncherResult::Command>(&destination)) {
    runCommand(command->id, command->draft);
    return;
  }
  actions_.open(destination);
}

void LauncherPanelController::revealSelection() {
  if (dictationStatus().active()) return;
  const auto row = validSelection();
  if (!row) return;
  // Like an open, the panel closes once the file browser answers and shows the message when nothing could.
  actions_.reveal(searchResults_[*row].destination);
}

void LauncherPanelController::moveSelection(int delta) {
  if (searchResults_.empty()) return;
  const auto row = validSelection();
  if (!row) {
    view_.selectRow(0);
    return;
  }
  const long last = static_cast<long>(searchResults_.size()) - 1;
  view_.selectRow(static_cast<std::size_t>(std::clamp(static_cast<long>(*row) + delta, 0L, last)));
}

void LauncherPanelController::openQuickAction(std::size_t index) {
  const auto& commands = LauncherCommand::all();
  if (index < commands.size()) runCommand(commands[index].id, std::nullopt);
}

void LauncherPanelController::toggleDictation() {
  if (actions_.state().kind == ActionKind::opening) return;
  actions_.cancel();
  if (dictation_) dictation_->toggle();
}

namespace {

// Where a page command goes, and whether it hands over its draft (with which action).
struct CommandRoute {
  std::string_view page;
  bool takesDraft = false;
  std::optional<std::string_view> action;
};

std::optional<CommandRoute> commandRoute(LauncherCommand::ID id) {
  using ID = LauncherCommand::ID;
  switch (id) {
    case ID::clipboard:
    case ID::translate:
      return CommandRoute{"clipboard", true, std::nullopt};
    case ID::voice:
      return CommandRoute{"voice", false, std::nullopt};
    case ID::chat:
      return CommandRoute{"assistant", true, "ask"};
    case ID::explain:
      return CommandRoute{"assistant", true, "explain"};
    case ID::summarize:
      return CommandRoute{"assistant", true, "summarize"};
    case ID::polish:
      return CommandRoute{"assistant", true, "polish"};
    case ID::devices:
      return CommandRoute{"devices", false, std::nullopt};
    case ID::settings:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<LauncherPanelController::WorkspaceRequest> LauncherPanelController::workspaceRequest(
    LauncherCommand::ID id, const std::optional<std::string>& draft) {
  const auto route = commandRoute(id);
  if (!route) return std::nullopt;
  WorkspaceRequest request{std::string(route->page), std::nullopt, std::nullopt};
  if (route->takesDraft && draft) {
    request.draft = draft;
    if (route->action) request.action = std::string(*route->action);
  }
  return request;
}

void LauncherPanelController::runCommand(LauncherCommand::ID id, const std::optional<std::string>& draft) {
  const auto request = workspaceRequest(id, draft);
  if (!request) {
    showSettings();
    return;
  }
  closePanel();
  if (shell_.showWorkspace) shell_.showWorkspace(*request);
}

void LauncherPanelController::showSettings() {
  if (shell_.showSettings) shell_.showSettings();
}

void LauncherPanelController::selectionChanged() {
  if (actions_.state().kind != ActionKind::failed) return;
  const auto row = validSelection();
  if (!row) return;
  if (actions_.target() != searchResults_[*row].destination) {
    actions_.cancel();
    updateLauncherActionFeedback();
  }
}

void LauncherPanelController::resignedKey() {
  if (!view_.isVisible()) return;
  // The microphone permission prompt takes the focus while dictation waits for it.
  if (dictationStatus().phase == Phase::permission) return;
  closePanel();
}

bool LauncherPanelController::handleKey(const LauncherKeyPress& press) {
  using Key = LauncherKeyPress::Key;
  if (press.composing) return false;
  if (press.control && press.key == Key::comma) {
    showSettings();
    return true;
  }
  if (press.control && press.key == Key::returnKey) {
    revealSelection();
    return true;
  }
  if (press.key == Key::escape) {
    handleEscape();
    return true;
  }
  // Return and the arrows belong to the field and the list; a focused button keeps its own keys.
  if (press.focus == LauncherKeyPress::Focus::other) return false;
  switch (press.key) {
    case Key::returnKey:
      openSelection();
      return true;
    case Key::down:
    case Key::up:
      if (press.control) return false;
      moveSelection(press.key == Key::down ? 1 : -1);
      return true;
    case Key::escape:
    case Key::comma:
    case Key::other:
      break;
  }
  return false;
}

}  // namespace quorvel
