#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/filename_query.h"
#include "launcher/launcher_opening.h"
#include "scripted_opening.h"
#include "launcher/launcher_panel_view.h"

namespace quorvel::testing {

// The panel as the controller drives it; the test plays the user.
class RecordingView final : public LauncherPanelView {
 public:
  std::string queryText() const override { return query; }
  void replaceQueryText(const std::string& text) override { query = text; }
  bool isVisible() const override { return visible; }
  bool isKey() const override { return visible && key; }
  void present() override {
    visible = true;
    key = true;
    ++presented;
  }
  void hide() override {
    visible = false;
    key = false;
  }
  void render(const LauncherPanelContent& content) override {
    ++renders;
    last = content;
    selection = content.selection;
  }
  std::optional<std::size_t> selectedRow() const override { return selection; }
  void selectRow(std::size_t row) override { selection = row; }
  void setHint(const std::string& text) override { hint = text; }
  void setDictationButton(const LauncherDictationButton& button) override { buttons.push_back(button); }

  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& row : last.rows) out.push_back(row.title);
    return out;
  }

  std::string query;
  bool visible = false;
  bool key = false;
  int presented = 0;
  int renders = 0;
  LauncherPanelContent last;
  std::optional<std::size_t> selection;
  std::string hint;
  std::vector<LauncherDictationButton> buttons;
};

// A file-name lookup the test answers by hand.
struct ScriptedQueries {
  struct Query final : FilenameQuery {
    explicit Query(ScriptedQueries& queries) : owner(queries) {}
    bool start(std::vector<std::string> tokens, Completion completion) override {
      owner.tokens.push_back(std::move(tokens));
      owner.completion = std::move(completion);
      return true;
    }
    void cancel() override { owner.completion = nullptr; }
    ScriptedQueries& owner;
  };
  FilenameQueryFactory factory() {
    return [this] { return std::make_unique<Query>(*this); };
  }
  void answer(std::vector<std::string> locations) {
    auto done = std::move(completion);
    completion = nullptr;
    done(std::move(locations));
  }
  std::vector<std::vector<std::string>> tokens;
  FilenameQuery::Completion completion;
};

}  // namespace quorvel::testing
