// Measures the launcher panel's latency on a running program's X display: Shift+Space until the panel is
// mapped, focused and drawn, and a keystroke until the new rows are drawn. Keys go in through XTest;
// drawing is seen through XDamage on the panel window. Built and run by panel_latency.sh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// From the panel's top edge, the rows start below the search field (at 68 points).
constexpr int rowsTop = 68;
// The panel's height when empty, and with all ten rows.
constexpr int emptyHeight = 132;
constexpr int fullHeight = 496;

struct Probe {
  Display* display = nullptr;
  Window panel = 0;
  int damageEvent = 0;
  bool mapped = false;
  bool focused = false;
  bool drawn = false;      // damage since the last reset
  bool rowsDrawn = false;  // damage reaching the rows since the last reset
  int height = 0;

  void handle(const XEvent& event) {
    if (event.type == MapNotify) mapped = true;
    if (event.type == UnmapNotify) mapped = focused = false;
    if (event.type == ConfigureNotify) height = event.xconfigure.height;
    if (event.type == FocusIn && event.xfocus.detail != NotifyPointer) focused = true;
    if (event.type == FocusOut && event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior &&
        event.xfocus.mode != NotifyGrab)
      focused = false;
    if (event.type == damageEvent + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      drawn = true;
      if (damage.area.y + damage.area.height > rowsTop) rowsDrawn = true;
    }
  }

  // Handles events until the condition holds; false after the timeout.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
        if (condition()) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(std::min<long>(left, 50)));
    }
    return true;
  }

  // Lets drawing settle: returns once no event arrived for `quiet`.
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(60)) {
    for (;;) {
      XFlush(display);
      pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
      if (!XPending(display) && poll(&descriptor, 1, static_cast<int>(quiet.count())) == 0) return;
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
      }
    }
  }

  void press(KeySym symbol, bool shift = false) {
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (shift) XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    XFlush(display);
  }
};

Window findPanel(Display* display) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) && name && std::strcmp(name, "Quorvel") == 0 &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.width == 640)
      found = children[i];
    if (name) XFree(name);
  }
  if (children) XFree(children);
  return found;
}

// The file search answers 0.15 s after the last key at the earliest, and a walk of the tree takes a while.
constexpr std::chrono::milliseconds searchQuiet{400};

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

void report(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double fraction) {
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(fraction * (samples.size() - 1) + 0.5))];
  };
  std::printf("%-34s n=%zu  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", what, samples.size(), at(0.5), at(0.95),
              samples.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::atoi(argv[1]) : 200;
  Probe probe;
  probe.display = XOpenDisplay(nullptr);
  if (!probe.display) return 2;
  int damageError = 0;
  if (!XDamageQueryExtension(probe.display, &probe.damageEvent, &damageError)) return 2;
  if (!probe.waitUntil([&] { return (probe.panel = findPanel(probe.display)) != 0; }, std::chrono::seconds(120))) {
    std::fprintf(stderr, "no launcher panel on the display\n");
    return 1;
  }
  XSelectInput(probe.display, probe.panel, StructureNotifyMask | FocusChangeMask);
  XDamageCreate(probe.display, probe.panel, XDamageReportRawRectangles);
  XWindowAttributes attributes;
  XGetWindowAttributes(probe.display, probe.panel, &attributes);
  probe.mapped = attributes.map_state == IsViewable;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(probe.display, &focus, &revert);
  probe.focused = probe.mapped && focus == probe.panel;
  probe.settle();

  // The applications are scanned in the background: measure once "tool", which only the generated
  // applications match, fills all ten rows. The program shows the panel as it starts, and a Shift+Space
  // crossing that hides it again: the panel is asked for until it stays shown with the keyboard, and the
  // query typed again if it went away.
  probe.waitUntil([&] { return probe.mapped && probe.focused; }, std::chrono::seconds(10));
  auto scanStart = Clock::now();
  for (int tries = 0;; ++tries) {
    if (tries == 5) {
      std::fprintf(stderr, "the applications never filled the rows\n");
      return 1;
    }
    probe.settle(std::chrono::milliseconds(300));
    if (!probe.mapped || !probe.focused) {
      probe.press(XK_space, true);  // shows the panel, or gives it the keyboard
      probe.waitUntil([&] { return probe.mapped && probe.focused; });
      continue;
    }
    for (int i = 0; i < 8; ++i) probe.press(XK_BackSpace);
    scanStart = Clock::now();
    for (const KeySym key : {XK_t, XK_o, XK_o, XK_l}) probe.press(key);
    if (probe.waitUntil([&] { return probe.height == fullHeight || !probe.mapped; }, std::chrono::seconds(120)) &&
        probe.mapped)
      break;
  }
  std::printf("%-34s %6.0f ms\n", "applications shown (scan included)",
              std::chrono::duration<double, std::milli>(Clock::now() - scanStart).count());
  probe.settle();
  for (int i = 0; i < 4; ++i) probe.press(XK_BackSpace);
  if (!probe.waitUntil([&] { return probe.height == emptyHeight; })) return 1;
  probe.settle();

  std::vector<double> shortcut;
  for (int i = 0; i < presses; ++i) {
    if (probe.mapped) {
      probe.press(XK_space, true);
      if (!probe.waitUntil([&] { return !probe.mapped; })) return 1;
      probe.settle();
    }
    probe.drawn = false;
    const auto start = Clock::now();
    probe.press(XK_space, true);
    if (!probe.waitUntil([&] { return probe.mapped && probe.focused && probe.drawn; })) {
      std::fprintf(stderr, "the panel did not show\n");
      return 1;
    }
    shortcut.push_back(milliseconds(Clock::now() - start));
    probe.settle();
  }

  // Later characters of a query, as a user types them, with the file search walking its tree after each:
  // "tool 1" fills every row; a second digit ("tool 12", ...) ranks other applications into as many rows,
  // BackSpace brings the first ones back. Both count. Each press waits until the file search's answer has
  // been drawn too, so that a late answer is never taken for the next key's rows.
  for (const KeySym key : {XK_t, XK_o, XK_o, XK_l, XK_space, XK_1}) probe.press(key);
  if (!probe.waitUntil([&] { return probe.height == fullHeight; })) return 1;
  probe.settle(searchQuiet);
  std::vector<double> keystroke;
  for (int i = 0; i < presses; ++i) {
    const KeySym key = i % 2 == 0 ? static_cast<KeySym>(XK_2 + (i / 2) % 8) : XK_BackSpace;
    probe.rowsDrawn = false;
    const auto start = Clock::now();
    probe.press(key);
    if (!probe.waitUntil([&] { return probe.rowsDrawn; })) {
      std::fprintf(stderr, "no rows were drawn\n");
      return 1;
    }
    keystroke.push_back(milliseconds(Clock::now() - start));
    probe.settle(searchQuiet);
  }
  // Read while the measured load (if any) still runs: the average of the last minute.
  const std::string load = loadAverage();

  report("Shift+Space to panel shown+focused", shortcut);
  report("later keystroke to new rows drawn", keystroke);
  std::printf("load average while measuring: %s\n", load.c_str());
  return 0;
}
