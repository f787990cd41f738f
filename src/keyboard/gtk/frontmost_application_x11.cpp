#include "keyboard/gtk/frontmost_application_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keyboard/gtk/desktop_entry_match.h"

namespace quorvel {
namespace {

struct Property {
  Atom type = None;
  int format = 0;
  std::vector<unsigned char> bytes;
  unsigned long items = 0;
};

std::optional<Property> readProperty(Display* display, Window window, const char* name) {
  GdkDisplay* gdk = gdk_x11_lookup_xdisplay(display);
  gdk_x11_display_error_trap_push(gdk);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False,
                                        AnyPropertyType, &type, &format, &items, &remaining, &data);
  const bool failed = gdk_x11_display_error_trap_pop(gdk) != 0 || status != Success || type == None;
  std::optional<Property> property;
  if (!failed && data) {
    // Format 32 items are longs in memory, whatever their size on the wire.
    const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    property = Property{type, format, std::vector<unsigned char>(data, data + items * unit), items};
  }
  if (data) XFree(data);
  return property;
}

std::optional<unsigned long> cardinal(Display* display, Window window, const char* name) {
  auto property = readProperty(display, window, name);
  if (!property || property->format != 32 || property->items < 1) return std::nullopt;
  return *reinterpret_cast<const unsigned long*>(property->bytes.data());
}

// The strings of a STRING or UTF8_STRING property, split at their NUL bytes.
std::vector<std::string> strings(Display* display, Window window, const char* name) {
  auto property = readProperty(display, window, name);
  std::vector<std::string> found;
  if (!property || property->format != 8) return found;
  std::string text(property->bytes.begin(), property->bytes.end());
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    if (end > start) found.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

std::optional<FrontmostApplication> describe(Display* display, Window window) {
  if (window == None) return std::nullopt;
  FrontmostApplication application;
  if (auto pid = cardinal(display, window, "_NET_WM_PID")) application.pid = static_cast<pid_t>(*pid);
  if (gdk_x11_window_lookup_for_display(gdk_x11_lookup_xdisplay(display), window)) application.pid = ::getpid();
  if (application.pid == ::getpid()) return application;

  std::string executable;
  if (application.pid) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(*application.pid) + "/exe", error);
    if (!error) executable = target.string();
  }
  const auto wmClass = strings(display, window, "WM_CLASS");
  g_autoptr(GDesktopAppInfo) entry =
      desktopEntryForWindow(strings(display, window, "_GTK_APPLICATION_ID"), wmClass, executable);
  if (entry) {
    describeByEntry(application, entry);
  } else if (!executable.empty()) {
    application.executablePath = executable;
    application.name = wmClass.empty() ? std::filesystem::path(executable).filename().string() : wmClass.back();
  }
  return application;
}

Window activeWindow(Display* display) {
  auto window = cardinal(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
  return window ? static_cast<Window>(*window) : None;
}

}  // namespace

FrontmostApplicationWatch::FrontmostApplicationWatch(Changed changed) : changed_(std::move(changed)) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) {
    wayland_ = ForeignToplevelWatch::forCompositor(changed_);
    watching_ = wayland_ != nullptr;
    return;
  }
  GdkWindow* root = gdk_get_default_root_window();
  gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
  gdk_window_add_filter(root, reinterpret_cast<GdkFilterFunc>(&FrontmostApplicationWatch::onRootEvent), this);
  watching_ = true;
}

FrontmostApplicationWatch::~FrontmostApplicationWatch() {
  if (watching_ && !wayland_)
    gdk_window_remove_filter(gdk_get_default_root_window(),
                             reinterpret_cast<GdkFilterFunc>(&FrontmostApplicationWatch::onRootEvent), this);
}

std::optional<FrontmostApplication> FrontmostApplicationWatch::current() const {
  if (wayland_) return wayland_->current();
  if (!watching_) return std::nullopt;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  return describe(display, activeWindow(display));
}

int FrontmostApplicationWatch::onRootEvent(void* xevent, void*, void* data) {
  auto* self = static_cast<FrontmostApplicationWatch*>(data);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type != PropertyNotify) return GDK_FILTER_CONTINUE;
  Display* display = event->xproperty.display;
  if (event->xproperty.atom != XInternAtom(display, "_NET_ACTIVE_WINDOW", False)) return GDK_FILTER_CONTINUE;
  if (auto application = self->current(); application && self->changed_) self->changed_(*application);
  return GDK_FILTER_CONTINUE;
}

}  // namespace quorvel
