#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <vector>

#include "launcher/global_shortcut.h"

namespace quorvel {
namespace {

// The modifier bit a lock key sits on, or 0 when it has none.
unsigned modifierOf(Display* display, KeySym lock) {
  const KeyCode code = XKeysymToKeycode(display, lock);
  if (!code) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && !mask; ++modifier)
    for (int i = 0; i < map->max_keypermod; ++i)
      if (map->modifiermap[modifier * map->max_keypermod + i] == code) mask = 1u << modifier;
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

struct GlobalShortcut::XGrab {
  explicit XGrab(std::function<void()> action) : invoke(std::move(action)) {}
  ~XGrab();
  // Returns 0 or the X error of the grab.
  std::int32_t grab(GdkDisplay* display);
  void ungrab();
  static GdkFilterReturn onEvent(GdkXEvent* xevent, GdkEvent* event, gpointer self);

  std::function<void()> invoke;
  GdkWindow* root = nullptr;
  unsigned keycode = 0;
  unsigned lockMask = 0;
  // Shift with each combination of Caps Lock, Num Lock and Scroll Lock.
  std::vector<unsigned> modifiers;
  bool grabbed = false;
  // Auto-repeat of a held Space must not toggle again.
  bool held = false;
};

GlobalShortcut::GlobalShortcut(std::function<void()> invoke) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) {
    status_ = notOnX11;
    return;
  }
  grab_ = std::make_unique<XGrab>(std::move(invoke));
  status_ = grab_->grab(display);
}

GlobalShortcut::~GlobalShortcut() = default;

std::int32_t GlobalShortcut::XGrab::grab(GdkDisplay* display) {
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  keycode = XKeysymToKeycode(xdisplay, XK_space);
  if (!keycode) return BadValue;
  const unsigned locks[] = {LockMask, modifierOf(xdisplay, XK_Num_Lock), modifierOf(xdisplay, XK_Scroll_Lock)};
  for (unsigned lock : locks) lockMask |= lock;
  for (unsigned subset = 0; subset < 8; ++subset) {
    unsigned mask = ShiftMask;
    for (unsigned bit = 0; bit < 3; ++bit)
      if (subset & (1u << bit)) mask |= locks[bit];
    if (std::find(modifiers.begin(), modifiers.end(), mask) == modifiers.end()) modifiers.push_back(mask);
  }

  root = gdk_get_default_root_window();
  gdk_window_add_filter(root, onEvent, this);
  XkbSetDetectableAutoRepeat(xdisplay, True, nullptr);
  gdk_x11_display_error_trap_push(display);
  for (unsigned mask : modifiers)
    XGrabKey(xdisplay, static_cast<int>(keycode), mask, GDK_WINDOW_XID(root), False, GrabModeAsync, GrabModeAsync);
  const std::int32_t status = gdk_x11_display_error_trap_pop(display);
  grabbed = true;
  // A partial grab is no grab: whatever variants did succeed are given back.
  if (status != 0) ungrab();
  return status;
}

GlobalShortcut::XGrab::~XGrab() {
  ungrab();
  if (root) gdk_window_remove_filter(root, onEvent, this);
}

void GlobalShortcut::XGrab::ungrab() {
  if (!grabbed) return;
  grabbed = false;
  GdkDisplay* display = gdk_window_get_display(root);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  for (unsigned mask : modifiers) XUngrabKey(xdisplay, static_cast<int>(keycode), mask, GDK_WINDOW_XID(root));
  gdk_x11_display_error_trap_pop_ignored(display);
  XFlush(xdisplay);
}

GdkFilterReturn GlobalShortcut::XGrab::onEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<XGrab*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  if ((event->type != KeyPress && event->type != KeyRelease) || !self->grabbed) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  if (key.keycode != self->keycode || key.window != GDK_WINDOW_XID(self->root)) return GDK_FILTER_CONTINUE;
  if (event->type == KeyRelease) {
    self->held = false;
    return GDK_FILTER_REMOVE;
  }
  if ((key.state & ~self->lockMask) != ShiftMask || self->held) return GDK_FILTER_REMOVE;
  self->held = true;
  if (self->invoke) self->invoke();
  return GDK_FILTER_REMOVE;
}

}  // namespace quorvel
