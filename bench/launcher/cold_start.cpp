// Cold start of launchers on an X display: from exec until the program's first window is mapped and
// shows drawn content (more than one colour), for each command in turn, `runs` times; for a launcher
// given a QUERY (not "-"), also until that query, typed once the window shows, has filled its rows.
// Each process is ended before the next starts. Built and run by cold_start.sh.
// Usage: cold_start RUNS NAME CLASS QUERY COMMAND... [-- NAME CLASS QUERY COMMAND...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Launcher {
  std::string name;
  std::string windowClass;  // lower case, matched against either part of WM_CLASS
  std::string query;        // typed once the window shows, until the window grows to `rowsHeight`
  std::vector<std::string> command;
  std::vector<double> samples;
  std::vector<double> rowSamples;
};

// The launcher panel's height with every row filled: the applications have been found and ranked.
constexpr int rowsHeight = 496;

void typeText(Display* display, const std::string& text) {
  for (const char c : text) {
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(c));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  XFlush(display);
}

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool hasClass(Display* display, Window window, const std::string& wanted) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool match = (hint.res_name && lower(hint.res_name) == wanted) || (hint.res_class && lower(hint.res_class) == wanted);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

// True when the window's pixels are not one flat colour: something beyond a background was drawn.
bool showsContent(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool varied = false;
  for (int y = 0; y < attributes.height && !varied; y += 2)
    for (int x = 0; x < attributes.width && !varied; x += 2) varied = XGetPixel(image, x, y) != first;
  XDestroyImage(image);
  return varied;
}

pid_t spawn(const std::vector<std::string>& command) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Their messages would only interleave with the figures.
  if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
  }
  std::vector<char*> arguments;
  for (const auto& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }  // windows may vanish while they are inspected

struct Sample {
  double drawn = -1;  // ms from exec to content drawn; negative when it did not happen within ten seconds
  double rows = -1;   // ms from exec to the rows filled for the launcher's query, when it has one
};

Sample measure(Display* display, int damageEvent, const Launcher& launcher) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);
  const auto start = Clock::now();
  const pid_t pid = spawn(launcher.command);
  const auto deadline = start + std::chrono::seconds(10);
  std::vector<Window> watched;
  Sample sample;
  double& elapsed = sample.drawn;
  const auto done = [&] { return elapsed >= 0 && (launcher.query.empty() || sample.rows >= 0); };
  while (!done() && Clock::now() < deadline) {
    while (XPending(display) && !done()) {
      XEvent event;
      XNextEvent(display, &event);
      Window window = 0;
      if (event.type == ConfigureNotify && elapsed >= 0 && event.xconfigure.height >= rowsHeight &&
          std::find(watched.begin(), watched.end(), event.xconfigure.window) != watched.end()) {
        sample.rows = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        continue;
      }
      if (elapsed >= 0) continue;
      if (event.type == CreateNotify) {
        // Watched from creation, so no drawing after the map can be missed.
        XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
      } else if (event.type == MapNotify && hasClass(display, event.xmap.window, launcher.windowClass)) {
        watched.push_back(event.xmap.window);
        window = event.xmap.window;
      } else if (event.type == damageEvent + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        XDamageSubtract(display, damage.damage, None, None);
        if (std::find(watched.begin(), watched.end(), damage.drawable) != watched.end()) window = damage.drawable;
      }
      if (window && showsContent(display, window)) {
        elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!launcher.query.empty()) {
          XSelectInput(display, window, StructureNotifyMask);
          typeText(display, launcher.query);
        }
      }
    }
    pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
    poll(&descriptor, 1, 20);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XSelectInput(display, root, NoEventMask);
  XSync(display, True);
  return sample;
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: cold_start RUNS NAME CLASS QUERY COMMAND... [-- NAME CLASS QUERY COMMAND...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<Launcher> launchers;
  for (int i = 2; i < argc;) {
    if (i + 3 >= argc) return 2;
    Launcher launcher{argv[i], lower(argv[i + 1]), argv[i + 2] == std::string("-") ? "" : argv[i + 2], {}, {}, {}};
    for (i += 3; i < argc && std::string(argv[i]) != "--"; ++i) launcher.command.push_back(argv[i]);
    ++i;
    launchers.push_back(std::move(launcher));
  }
  Display* display = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) return 2;
  XSetErrorHandler(ignoreErrors);
  // Alternating, so that a change of load on the machine falls on every launcher alike.
  for (int run = 0; run < runs; ++run) {
    for (auto& launcher : launchers) {
      const Sample sample = measure(display, damageEvent, launcher);
      if (sample.drawn < 0 || (!launcher.query.empty() && sample.rows < 0)) {
        std::fprintf(stderr, "%s drew no window (or no rows) within ten seconds\n", launcher.name.c_str());
        return 1;
      }
      launcher.samples.push_back(sample.drawn);
      if (sample.rows >= 0) launcher.rowSamples.push_back(sample.rows);
    }
  }
  for (const auto& launcher : launchers) {
    const auto [low, high] = std::minmax_element(launcher.samples.begin(), launcher.samples.end());
    std::printf("cold start %-16s n=%zu  median %7.1f ms  min %7.1f ms  max %7.1f ms\n", launcher.name.c_str(),
                launcher.samples.size(), median(launcher.samples), *low, *high);
    if (launcher.rowSamples.empty()) continue;
    // The first run scanned every entry; the later ones started from the cache the first one wrote.
    std::vector<double> cached(launcher.rowSamples.begin() + 1, launcher.rowSamples.end());
    std::printf("  applications in the rows: first run %7.1f ms", launcher.rowSamples.front());
    if (!cached.empty())
      std::printf(", later runs median %7.1f ms  min %7.1f ms  max %7.1f ms", median(cached),
                  *std::min_element(cached.begin(), cached.end()), *std::max_element(cached.begin(), cached.end()));
    std::printf("\n");
  }
  return 0;
}
