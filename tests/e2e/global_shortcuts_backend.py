#!/usr/bin/python3
"""A test backend of the desktop portal's global shortcuts (org.freedesktop.impl.portal.GlobalShortcuts),
for the real xdg-desktop-portal frontend on the private session bus. It binds whatever it is asked to and
prints "bound ID TRIGGER" for each shortcut; each line on standard input is a shortcut id, pressed in the
last session bound. Prints "ready" once it owns its name. Usage: global_shortcuts_backend.py BUS_NAME"""
import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.impl.portal.GlobalShortcuts"
XML = f"""<node><interface name="{INTERFACE}">
  <method name="CreateSession"><arg type="o" direction="in"/><arg type="o" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{{sv}}" direction="in"/>
    <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="o" direction="in"/>
    <arg type="a(sa{{sv}})" direction="in"/><arg type="s" direction="in"/><arg type="a{{sv}}" direction="in"/>
    <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/></method>
  <method name="ListShortcuts"><arg type="o" direction="in"/><arg type="o" direction="in"/>
    <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/></method>
  <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{{sv}}"/></signal>
  <signal name="Deactivated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{{sv}}"/></signal>
  <signal name="ShortcutsChanged"><arg type="o"/><arg type="a(sa{{sv}})"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""

loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
bound = {"session": None, "shortcuts": []}


def shortcut_list():
    return GLib.Variant("a(sa{sv})", [(shortcut_id, {"description": GLib.Variant("s", description),
                                                     "trigger_description": GLib.Variant("s", trigger)})
                                      for shortcut_id, description, trigger in bound["shortcuts"]])


def call(connection, sender, path, interface, method, parameters, invocation):
    if method == "CreateSession":
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
    elif method == "BindShortcuts":
        _, session, shortcuts, _, _ = parameters.unpack()
        bound["session"] = session
        bound["shortcuts"] = [(shortcut_id, options.get("description", ""), options.get("preferred_trigger", ""))
                              for shortcut_id, options in shortcuts]
        for shortcut_id, _, trigger in bound["shortcuts"]:
            print(f"bound {shortcut_id} {trigger}", flush=True)
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": shortcut_list()})))
    else:
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": shortcut_list()})))


def get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def on_line(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    arguments = (bound["session"], line.strip(), GLib.get_monotonic_time() // 1000, {})
    for signal in ("Activated", "Deactivated"):
        bus.emit_signal(None, PATH, INTERFACE, signal, GLib.Variant("(osta{sv})", arguments))
    bus.flush_sync(None)
    print("pressed", flush=True)
    return True


bus.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call, get_property, None)
Gio.bus_own_name_on_connection(bus, sys.argv[1], Gio.BusNameOwnerFlags.NONE,
                               lambda *_: print("ready", flush=True), lambda *_: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IOCondition.IN | GLib.IOCondition.HUP, on_line)
loop.run()
