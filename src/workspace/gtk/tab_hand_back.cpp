#include "workspace/gtk/tab_hand_back.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace quorvel {
namespace {

bool isTab(unsigned keyval) {
  return keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab;
}

GtkWidget* focusedView(GtkWidget* window) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  return focus && WEBKIT_IS_WEB_VIEW(focus) ? focus : nullptr;
}

}  // namespace

TabHandBack::TabHandBack(GtkWidget* window) : window_(window) {
  g_signal_connect(window_, "key-press-event", G_CALLBACK(onKeyPress), this);
}

TabHandBack::~TabHandBack() { g_signal_handlers_disconnect_by_data(window_, this); }

int TabHandBack::onKeyPress(GtkWidget* window, GdkEventKey* event, void* data) {
  auto* self = static_cast<TabHandBack*>(data);
  if (!isTab(event->keyval)) return FALSE;
  auto& press = self->press_;
  const bool handedBack = press && press->time == event->time && press->keyval == event->keyval &&
                          press->keycode == event->hardware_keycode && press->view;
  if (!handedBack) {
    press = Press{event->time, event->keyval, event->hardware_keycode, focusedView(window), false};
    return FALSE;
  }
  // Both views are the window's own and outlive the press's handling here.
  gtk_widget_event(press->view, reinterpret_cast<GdkEvent*>(event));
  GtkWidget* next = focusedView(window);
  if (next && !press->passedOn) {
    press->passedOn = true;
    press->view = next;
    gtk_widget_event(next, reinterpret_cast<GdkEvent*>(event));
  }
  return TRUE;
}

}  // namespace quorvel
