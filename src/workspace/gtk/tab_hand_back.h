#pragma once

#include <optional>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventKey GdkEventKey;

namespace quorvel {

// When a page tabs past its last control (or Shift+Tab past its first), WebKit moves the window's
// focus to the next widget itself and then hands the same key press back to the window as unhandled.
// Left alone, the window moves the focus a second time, and the view the press came from still waits
// for it to return and passes its next key press to the window unseen by its page: with two views,
// Tab stopped on views with nothing focused in them. This keeps one press to one move: the handed-back
// press goes to the view it came from (which only takes it back) and then, once, to the view that now
// has the focus, whose page starts from its first control (Shift+Tab: its last).
class TabHandBack {
 public:
  explicit TabHandBack(GtkWidget* window);
  ~TabHandBack();
  TabHandBack(const TabHandBack&) = delete;
  TabHandBack& operator=(const TabHandBack&) = delete;

 private:
  static int onKeyPress(GtkWidget* window, GdkEventKey* event, void* self);

  struct Press {
    unsigned time;
    unsigned keyval;
    unsigned keycode;
    // The web view that had the focus when the press first arrived.
    GtkWidget* view;
    bool passedOn;
  };

  GtkWidget* window_;
  std::optional<Press> press_;
};

}  // namespace quorvel
