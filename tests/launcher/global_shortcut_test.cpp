// Runs on an X server of its own (tests/e2e/with_xvfb.sh), with the shortcut holder as the other program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "launcher/global_shortcut.h"

// Xlib's macros clash with GoogleTest's names: its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace quorvel {
namespace {

// Runs the main loop until the condition holds or five seconds pass.
bool runUntil(const std::function<bool()>& condition) {
  bool expired = false;
  const guint timeout = g_timeout_add(5000, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired);
  while (!condition() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timeout);
  return condition();
}

// Another program trying to take Shift+Space; it answers "holding" when it got it.
class Holder {
 public:
  Holder() {
    const char* argv[] = {QUORVEL_SHORTCUT_HOLDER, nullptr};
    process_ = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, nullptr);
    GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    char* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
    holding_ = line && std::string(line) == "holding";
    g_free(line);
    g_object_unref(lines);
  }
  ~Holder() {
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  bool holding() const { return holding_; }

 private:
  GSubprocess* process_ = nullptr;
  bool holding_ = false;
};

class GlobalShortcutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display"; }

  void tap(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  void pressShiftSpace() {
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    tap(XK_space);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XFlush(display);
  }

  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  int presses = 0;
};

TEST_F(GlobalShortcutTest, PressesReachTheActionWhateverLocksAreOn) {
  GlobalShortcut shortcut([this] { ++presses; });
  ASSERT_EQ(shortcut.status(), 0);
  pressShiftSpace();
  EXPECT_TRUE(runUntil([&] { return presses == 1; }));

  for (KeySym lock : {XK_Caps_Lock, XK_Num_Lock}) {
    tap(lock);  // on
    pressShiftSpace();
    tap(lock);  // off again
    XFlush(display);
  }
  EXPECT_TRUE(runUntil([&] { return presses == 3; }));

  // Space alone is not the shortcut.
  tap(XK_space);
  pressShiftSpace();
  EXPECT_TRUE(runUntil([&] { return presses == 4; }));
}

TEST_F(GlobalShortcutTest, TheGrabGoesWithItsOwnerAndAReplacementTakesIt) {
  auto shortcut = std::make_unique<GlobalShortcut>([this] { ++presses; });
  ASSERT_EQ(shortcut->status(), 0);
  EXPECT_FALSE(Holder().holding()) << "the grab keeps other programs out";

  shortcut.reset();
  EXPECT_TRUE(Holder().holding()) << "released with its owner";

  int replacementPresses = 0;
  GlobalShortcut replacement([&] { ++replacementPresses; });
  ASSERT_EQ(replacement.status(), 0);
  pressShiftSpace();
  EXPECT_TRUE(runUntil([&] { return replacementPresses == 1; }));
  EXPECT_EQ(presses, 0);
}

TEST_F(GlobalShortcutTest, AShortcutHeldElsewhereReportsBadAccessAndHoldsNothing) {
  Holder holder;
  ASSERT_TRUE(holder.holding());
  GlobalShortcut shortcut([this] { ++presses; });
  EXPECT_EQ(shortcut.status(), BadAccess);
  pressShiftSpace();
  XSync(display, False);
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace quorvel
