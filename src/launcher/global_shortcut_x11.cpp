#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>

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

GlobalShortcut::GlobalShortcut(std::function<void()> invoke) : invoke_(std::move(invoke)) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) {
    status_ = notOnX11;
    return;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  keycode_ = XKeysymToKeycode(xdisplay, XK_space);
  if (!keycode_) {
    status_ = BadValue;
    return;
  }
  const unsigned locks[] = {LockMask, modifierOf(xdisplay, XK_Num_Lock), modifierOf(xdisplay, XK_Scroll_Lock)};
  for (unsigned lock : locks) lockMask_ |= lock;
  for (unsigned subset = 0; subset < 8; ++subset) {
    unsigned mask = ShiftMask;
    for (unsigned bit = 0; bit < 3; ++bit)
      if (subset & (1u << bit)) mask |= locks[bit];
    if (std::find(modifiers_.begin(), modifiers_.end(), mask) == modifiers_.end()) modifiers_.push_back(mask);
  }

  root_ = gdk_get_default_root_window();
  gdk_window_add_filter(root_, onEvent, this);
  XkbSetDetectableAutoRepeat(xdisplay, True, nullptr);
  gdk_x11_display_error_trap_push(display);
  for (unsigned mask : modifiers_)
    XGrabKey(xdisplay, static_cast<int>(keycode_), mask, GDK_WINDOW_XID(root_), False, GrabModeAsync, GrabModeAsync);
  status_ = gdk_x11_display_error_trap_pop(display);
  grabbed_ = true;
  // A partial grab is no grab: whatever variants did succeed are given back.
  if (status_ != 0) ungrab();
}

GlobalShortcut::~GlobalShortcut() {
  ungrab();
  if (root_) gdk_window_remove_filter(root_, onEvent, this);
}

void GlobalShortcut::ungrab() {
  if (!grabbed_) return;
  grabbed_ = false;
  GdkDisplay* display = gdk_window_get_display(root_);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  for (unsigned mask : modifiers_) XUngrabKey(xdisplay, static_cast<int>(keycode_), mask, GDK_WINDOW_XID(root_));
  gdk_x11_display_error_trap_pop_ignored(display);
  XFlush(xdisplay);
}

GdkFilterReturn GlobalShortcut::onEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<GlobalShortcut*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  if ((event->type != KeyPress && event->type != KeyRelease) || !self->grabbed_) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  if (key.keycode != self->keycode_ || key.window != GDK_WINDOW_XID(self->root_)) return GDK_FILTER_CONTINUE;
  if (event->type == KeyRelease) {
    self->held_ = false;
    return GDK_FILTER_REMOVE;
  }
  if ((key.state & ~self->lockMask_) != ShiftMask || self->held_) return GDK_FILTER_REMOVE;
  self->held_ = true;
  if (self->invoke_) self->invoke_();
  return GDK_FILTER_REMOVE;
}

}  // namespace quorvel
