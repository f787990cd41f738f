#pragma once

#include <functional>
#include <optional>
#include <string>

typedef struct _GActionMap GActionMap;

namespace quorvel {

class AppDelegate;

// What `quorvel --selected-text [WORD]` hands to the program: the selection's text (absent when there
// was none to read) and the word that picks the page.
struct SelectedText {
  std::optional<std::string> text;
  std::optional<std::string> word;
};

// Reads the text now: standard input when it is a pipe or a file, else the PRIMARY selection of the
// display GTK has opened.
SelectedText readSelectedText(const std::optional<std::string>& word);

// Passes the text to an instance that already runs, through the application's "selected-text" action;
// false when none runs (this process then starts and delivers it itself).
bool handSelectedTextToRunningInstance(const SelectedText& selected);

// The "selected-text" action; `delegate` gives the launched delegate, or null before launch.
void addSelectedTextAction(GActionMap* actions, std::function<AppDelegate*()> delegate);

// Opens the text's page, or shows the refusal in a message dialog.
void deliverSelectedText(AppDelegate& delegate, const SelectedText& selected);

}  // namespace quorvel
