#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/manual_scheduler.h"
#include "launcher/launcher_panel_controller.h"
#include "launcher_panel_fakes.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using Key = LauncherKeyPress::Key;
using Phase = LauncherPanelDictation::Phase;
using Request = LauncherPanelController::WorkspaceRequest;
using Controller = LauncherPanelController;
using testing::RecordingView;
using testing::ScriptedOpening;
using testing::ScriptedQueries;

class ScriptedDictation final : public LauncherPanelDictation {
 public:
  Status status() const override { return current; }
  void toggle() override { ++toggles; }
  void cancel() override {
    ++cancels;
    if (current.phase == Phase::idle) return;
    current = {};
    if (listener.changed) listener.changed();
  }
  void listen(Listener l) override { listener = std::move(l); }
  void become(Status status) {
    current = std::move(status);
    if (listener.changed) listener.changed();
  }
  Status current;
  Listener listener;
  int toggles = 0;
  int cancels = 0;
};

class LauncherPanelControllerTest : public ::testing::Test {
 protected:
  LauncherPanelControllerTest() {
    std::ofstream(folder / "Budget.ods") << "x";
    applications = std::vector<ApplicationEntry>{{"/apps/calendar.desktop", "Calendar"},
                    {"/apps/calculator.desktop", "Calculator"},
                    {"/apps/terminal.desktop", "Terminal"}};
    filenameSearch.changed = [this](const FilenameSearchSnapshot&) { controller->filenameSearchChanged(); };
    controller = std::make_unique<Controller>(
        view, filenameSearch, actions, &dictation, [this]() -> const ApplicationCatalog& { return applications; },
        [this] { return webEngine; },
        Controller::Shell{
            .hideWorkspace = nullptr,
            .showWorkspace = [this](const Request& request) { workspace.push_back(request); },
            .showSettings = [this] { ++settingsShown; },
            .setupPending = nullptr,
            .showSetup = nullptr,
        },
        Controller::Options{});
  }

  void type(const std::string& text) {
    view.query = text;
    controller->queryEdited();
  }
  bool press(Key key, bool control = false, bool composing = false,
             LauncherKeyPress::Focus focus = LauncherKeyPress::Focus::field) {
    return controller->handleKey({key, control, composing, focus});
  }

  testing::TempFolder folder;
  ManualScheduler scheduler;
  ScriptedQueries queries;
  FilenameSearch filenameSearch{scheduler, queries.factory()};
  std::shared_ptr<ScriptedOpening> opening = std::make_shared<ScriptedOpening>();
  std::set<std::string> missing;
  LauncherActions actions{scheduler, opening, [this](const std::string& path) { return !missing.contains(path); }};
  ScriptedDictation dictation;
  ApplicationCatalog applications;
  std::optional<std::string> webEngine;
  RecordingView view;
  std::vector<Request> workspace;
  int settingsShown = 0;
  std::unique_ptr<Controller> controller;
};

TEST(LauncherLayoutTest, HeightFollowsRowsAndKeepsTheSearchFieldUnderTheTopEdge) {
  struct Case {
    std::size_t rows;
    bool empty;
    int height;
    int listHeight;
  };
  for (const Case& c : {Case{0, true, 132, 2}, Case{0, false, 160, 2}, Case{1, false, 160, 58},
                        Case{7, false, 496, 394}, Case{20, false, 496, 394}}) {
    const LauncherLayout layout = LauncherLayout::forRows(c.rows, c.empty);
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.results.height, c.listHeight);
    EXPECT_EQ(layout.resultsVisible, c.rows > 0);
    EXPECT_EQ(layout.quickStripVisible, c.empty);
    EXPECT_EQ(layout.emptyLabelAllowed, !c.empty && c.rows == 0);
    // Measured from the top, the field and buttons stay put while the panel grows downwards.
    EXPECT_EQ(layout.search, (LauncherFrame{20, c.height - 60, 484, 38}));
    EXPECT_EQ(layout.search.top(layout.height), 22);
    EXPECT_EQ(layout.settingsButton.top(layout.height), 26);
    EXPECT_EQ(layout.hint.top(layout.height), layout.height - 28);
  }
}

TEST(LauncherPlacementTest, ShownPanelSitsAboveTheMiddleAndLeavesRoomToGrow) {
  struct Case {
    ScreenRect area;
    int height;
    ScreenRect expected;
  };
  for (const Case& c : {
           // 1280 x 800: above the centred 334, and the tallest panel (496) still ends inside.
           Case{{0, 0, 1280, 800}, 132, {320, 201, 640, 132}},
           // A second monitor to the right with a top bar: its own area counts.
           Case{{1280, 32, 1920, 1048}, 132, {1920, 316, 640, 132}},
           // Too short for the centred place: moved up so the grown panel fits.
           Case{{0, 0, 1024, 560}, 132, {192, 64, 640, 132}},
           // Shorter than the tallest panel, or narrower than the panel: the top-left corner stays inside.
           Case{{10, 20, 600, 400}, 160, {10, 20, 640, 160}},
       }) {
    SCOPED_TRACE(c.area.y);
    EXPECT_EQ(launcher_placement::shown(c.area, c.height), c.expected);
  }
}

TEST(LauncherPlacementTest, GrowingKeepsTheTopEdgeUnlessThePanelWouldLeaveTheArea) {
  const ScreenRect area{0, 0, 1280, 800};
  EXPECT_EQ(launcher_placement::grown(area, {320, 201, 640, 496}), (ScreenRect{320, 201, 640, 496}));
  // Dragged low by the user, then grown.
  EXPECT_EQ(launcher_placement::grown(area, {100, 600, 640, 496}), (ScreenRect{100, 304, 640, 496}));
}

TEST_F(LauncherPanelControllerTest, ShowRendersTheEmptyPanelWithTheNormalHint) {
  controller->showLauncher();
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.last.layout.height, 132);
  EXPECT_TRUE(view.last.rows.empty());
  EXPECT_FALSE(view.last.emptyText);
  EXPECT_EQ(view.hint, Controller::normalHint);
  ASSERT_EQ(view.buttons.size(), 1u);
  EXPECT_EQ(view.buttons[0], (LauncherDictationButton{"mic", "Dictate search offline",
                                                      LauncherDictationButton::Tint::secondary}));
}

TEST_F(LauncherPanelControllerTest, SelectionFollowsItsResultWhenFilesArriveAndFallsBackToTheFirstRow) {
  controller->showLauncher();
  type("cal");
  EXPECT_EQ(view.titles(), (std::vector<std::string>{"Calculator", "Calendar"}));
  EXPECT_EQ(view.hint, Controller::searchingHint);
  controller->moveSelection(1);
  ASSERT_EQ(view.selection, 1u);

  scheduler.advance(150ms);
  ASSERT_EQ(queries.tokens.size(), 1u);
  queries.answer({"/home/u/cal notes.txt"});
  EXPECT_EQ(view.titles(), (std::vector<std::string>{"Calculator", "Calendar", "cal notes.txt"}));
  EXPECT_EQ(view.selection, 1u) << "still Calendar";
  EXPECT_EQ(view.hint, Controller::normalHint);

  // Calendar disappears: the first row is selected.
  type("calc");
  EXPECT_EQ(view.titles(), (std::vector<std::string>{"Calculator"}));
  EXPECT_EQ(view.selection, 0u);
}

TEST_F(LauncherPanelControllerTest, EveryEditAndEveryAnswerRendersOnce) {
  controller->showLauncher();
  // Each edit changes the file search's state at once: idle, searching, idle again.
  for (const std::string typed : {"c", "ca", "cal", "c", ""}) {
    const int before = view.renders;
    type(typed);
    EXPECT_EQ(view.renders, before + 1) << typed;
  }
  type("cal");
  scheduler.advance(150ms);
  const int before = view.renders;
  queries.answer({"/home/u/cal notes.txt"});
  EXPECT_EQ(view.renders, before + 1);
}

TEST_F(LauncherPanelControllerTest, ApplicationsFoundLaterJoinTheShownRowsOnly) {
  controller->showLauncher();
  type("cal");
  applications = std::vector<ApplicationEntry>{{"/apps/calendar.desktop", "Calendar"},
                                               {"/apps/calcium.desktop", "Calcium"}};
  const int before = view.renders;
  controller->applicationsChanged();
  EXPECT_EQ(view.titles(), (std::vector<std::string>{"Calcium", "Calendar"}));
  EXPECT_EQ(view.renders, before + 1);

  controller->dismissLauncher();
  controller->applicationsChanged();
  EXPECT_EQ(view.renders, before + 1) << "a hidden panel is not drawn";
}

TEST_F(LauncherPanelControllerTest, EmptyResultTextSaysWhy) {
  controller->showLauncher();
  type("zzqx");
  EXPECT_EQ(view.last.layout.height, 160);
  EXPECT_EQ(view.last.emptyText, std::string(Controller::searchingText));

  scheduler.advance(150ms + 6s);  // the file-name search runs out of time
  EXPECT_EQ(view.last.emptyText, std::string(Controller::unfinishedText));
  EXPECT_EQ(view.hint, Controller::unavailableHint);

  type("zzqy");
  scheduler.advance(150ms);
  queries.answer({});
  EXPECT_EQ(view.last.emptyText, std::string(Controller::noResultsText));
  EXPECT_EQ(view.hint, Controller::normalHint);

  type((folder.path() / "absent.txt").string());
  EXPECT_EQ(view.last.emptyText, std::string(Controller::missingPathText));
  type((folder.path() / "Budget.ods").string());
  EXPECT_EQ(view.titles(), std::vector<std::string>{"Budget.ods"});
  EXPECT_FALSE(view.last.emptyText);
}

TEST_F(LauncherPanelControllerTest, OpeningShowsProgressClosesOnSuccessAndKeepsFailuresUntilTheQueryChanges) {
  controller->showLauncher();
  type("term");
  EXPECT_TRUE(press(Key::returnKey));
  ASSERT_EQ(opening->opened.size(), 1u);
  EXPECT_EQ(view.hint, Controller::openingHint);
  // A second Return while the attempt runs does nothing.
  EXPECT_TRUE(press(Key::returnKey));
  EXPECT_EQ(opening->opened.size(), 1u);

  opening->completions[0](false);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.hint, LauncherActions::couldNotOpenMessage);
  // A trailing space leaves the trimmed query, and so the failure, alone.
  type("term ");
  EXPECT_EQ(view.hint, LauncherActions::couldNotOpenMessage);
  type("termi");
  EXPECT_EQ(view.hint, Controller::searchingHint) << "the failure is gone";

  EXPECT_TRUE(press(Key::returnKey));
  opening->completions[1](true);
  EXPECT_FALSE(view.visible);
}

TEST_F(LauncherPanelControllerTest, TypingWhileOpeningCancelsTheAttempt) {
  controller->showLauncher();
  type("term");
  press(Key::returnKey);
  type("termin");
  EXPECT_EQ(actions.state(), LauncherActions::State::idle());
  EXPECT_EQ(view.hint, Controller::searchingHint);
  opening->completions[0](true);  // the abandoned attempt's late answer
  EXPECT_TRUE(view.visible);
}

TEST_F(LauncherPanelControllerTest, FailureMessageStaysOnItsRowAndGoesWhenTheSelectionMoves) {
  controller->showLauncher();
  type("cal");
  press(Key::returnKey);
  opening->completions[0](false);
  controller->selectionChanged();
  EXPECT_EQ(view.hint, LauncherActions::couldNotOpenMessage);
  press(Key::down);
  controller->selectionChanged();
  EXPECT_EQ(view.hint, Controller::searchingHint);
}

TEST_F(LauncherPanelControllerTest, ArrowsClampAndStartAtTheFirstRow) {
  controller->showLauncher();
  type("cal");
  view.selection.reset();
  press(Key::up);
  EXPECT_EQ(view.selection, 0u);
  press(Key::down);
  press(Key::down);
  EXPECT_EQ(view.selection, 1u) << "the last row stays selected";
  press(Key::up);
  press(Key::up);
  EXPECT_EQ(view.selection, 0u);
}

TEST_F(LauncherPanelControllerTest, EscapeEndsDictationFirstAndThenClosesThePanel) {
  controller->showLauncher();
  type("term");
  dictation.become({Phase::recording, "Listening locally… Click the microphone again to transcribe."});
  EXPECT_EQ(view.buttons.back(), (LauncherDictationButton{"stop.circle.fill", "Stop and transcribe",
                                                          LauncherDictationButton::Tint::red}));
  EXPECT_EQ(view.hint, "Listening locally… Click the microphone again to transcribe.");
  press(Key::returnKey);
  EXPECT_TRUE(opening->opened.empty()) << "Return does nothing while dictating";

  press(Key::escape);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(dictation.current.phase, Phase::idle);
  EXPECT_EQ(view.buttons.back().symbol, "mic");
  press(Key::escape);
  EXPECT_FALSE(view.visible);
}

TEST_F(LauncherPanelControllerTest, DictatedTextReplacesTheQueryOnlyWhileThePanelIsKey) {
  controller->showLauncher();
  EXPECT_TRUE(dictation.listener.canRecord());
  dictation.listener.onText("calc");
  EXPECT_EQ(view.query, "calc");
  EXPECT_EQ(view.titles(), std::vector<std::string>{"Calculator"});
  EXPECT_EQ(dictation.cancels, 0) << "a dictated query is no edit that cancels dictation";

  view.key = false;
  EXPECT_FALSE(dictation.listener.canRecord());
  dictation.listener.onText("terminal");
  EXPECT_EQ(view.query, "calc");
}

TEST_F(LauncherPanelControllerTest, RevealWorksOnlyForFilesAndApplications) {
  const std::string budget = (folder.path() / "Budget.ods").string();
  webEngine = "Google";
  controller->showLauncher();
  type("weather");
  EXPECT_EQ(view.titles(), std::vector<std::string>{"Search Google"});
  EXPECT_TRUE(press(Key::returnKey, true));
  type("translate hello");
  press(Key::returnKey, true);
  EXPECT_TRUE(opening->revealed.empty());
  EXPECT_TRUE(view.visible);

  // The panel closes once the file browser answers, and stays with the message when nothing showed it.
  type(budget);
  press(Key::returnKey, true);
  ASSERT_EQ(opening->revealed.size(), 1u);
  EXPECT_TRUE(view.visible);
  opening->completions.back()(false);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.hint, LauncherActions::couldNotOpenMessage);
  press(Key::returnKey, true);
  opening->completions.back()(true);
  EXPECT_FALSE(view.visible);
}

TEST_F(LauncherPanelControllerTest, CommandsOpenTheirPagesWithDrafts) {
  struct Case {
    std::string query;
    Request request;
  };
  for (const Case& c : {Case{"chat what now", {"assistant", "what now", "ask"}},
                        Case{"translate bonjour", {"clipboard", "bonjour", std::nullopt}},
                        Case{"voice", {"voice", std::nullopt, std::nullopt}},
                        Case{"device settings", {"devices", std::nullopt, std::nullopt}}}) {
    SCOPED_TRACE(c.query);
    workspace.clear();
    controller->showLauncher();
    type(c.query);
    press(Key::returnKey);
    EXPECT_FALSE(view.visible);
    EXPECT_EQ(workspace, std::vector<Request>{c.request});
  }
  workspace.clear();
  controller->openQuickAction(1);
  EXPECT_EQ(workspace, (std::vector<Request>{{"clipboard", std::nullopt, std::nullopt}}));
  controller->openQuickAction(4);
  EXPECT_EQ(workspace.size(), 2u);
  controller->openQuickAction(9);
  EXPECT_EQ(workspace.size(), 2u);
}

TEST_F(LauncherPanelControllerTest, SettingsGoThroughTheShell) {
  controller->showLauncher();
  type("settings");
  press(Key::returnKey);
  EXPECT_EQ(settingsShown, 1);
  EXPECT_TRUE(workspace.empty());
  EXPECT_TRUE(press(Key::comma, true));
  EXPECT_EQ(settingsShown, 2);
}

TEST_F(LauncherPanelControllerTest, KeysAreLeftAloneWhileComposingOrUnknown) {
  controller->showLauncher();
  type("term");
  for (Key key : {Key::returnKey, Key::escape, Key::up, Key::down, Key::comma})
    EXPECT_FALSE(press(key, false, true));
  EXPECT_FALSE(press(Key::other));
  EXPECT_FALSE(press(Key::comma));
  EXPECT_FALSE(press(Key::down, true));
  // A focused button keeps Return and the arrows.
  EXPECT_FALSE(press(Key::returnKey, false, false, LauncherKeyPress::Focus::other));
  EXPECT_FALSE(press(Key::down, false, false, LauncherKeyPress::Focus::other));
  EXPECT_TRUE(press(Key::returnKey, false, false, LauncherKeyPress::Focus::list) && opening->opened.size() == 1);
  opening->completions[0](false);
  opening->opened.clear();
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(opening->opened.empty());
}

TEST_F(LauncherPanelControllerTest, ToggleShowsAndHidesAndLosingFocusHides) {
  controller->toggleLauncher();
  EXPECT_TRUE(view.visible);
  controller->toggleLauncher();
  EXPECT_FALSE(view.visible);

  controller->toggleLauncher();
  controller->resignedKey();
  EXPECT_FALSE(view.visible);

  controller->showLauncher();
  dictation.become({Phase::permission, "Waiting for microphone access…"});
  controller->resignedKey();
  EXPECT_TRUE(view.visible) << "the permission prompt takes the focus";
}

TEST_F(LauncherPanelControllerTest, HidingStopsTheFileSearchSoShowingSearchesAgain) {
  controller->showLauncher();
  type("cal");
  controller->dismissLauncher();
  EXPECT_EQ(filenameSearch.snapshot(), FilenameSearchSnapshot{});
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  controller->showLauncher();
  EXPECT_EQ(view.hint, Controller::searchingHint);
  scheduler.advance(150ms);
  EXPECT_EQ(queries.tokens.size(), 1u);
}

TEST_F(LauncherPanelControllerTest, MicrophoneButtonTogglesUnlessAnAttemptIsOpening) {
  controller->showLauncher();
  controller->toggleDictation();
  EXPECT_EQ(dictation.toggles, 1);
  type("term");
  press(Key::returnKey);
  controller->toggleDictation();
  EXPECT_EQ(dictation.toggles, 1);
}

}  // namespace
}  // namespace quorvel
