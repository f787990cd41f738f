// Holds Shift+Space on the root window, as another program owning the shortcut would, until killed.
// Prints "holding" once the grab is in place, or exits 1 when it could not take it.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool failed = false;

int recordError(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(recordError);
  XGrabKey(display, XKeysymToKeycode(display, XK_space), ShiftMask, DefaultRootWindow(display), False,
           GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  if (failed) return 1;
  std::puts("holding");
  std::fflush(stdout);
  for (;;) pause();
}
