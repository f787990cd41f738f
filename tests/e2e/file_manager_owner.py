#!/usr/bin/python3
"""Owns org.freedesktop.FileManager1 on the session bus and appends the URIs of each ShowItems call to a
file, one line a call. Prints "ready" once the name is owned; runs until killed."""
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name='org.freedesktop.FileManager1'>
<method name='ShowItems'><arg type='as' name='URIs' direction='in'/>
<arg type='s' name='StartupId' direction='in'/></method></interface></node>"""

record = sys.argv[1]


def called(connection, sender, path, interface, method, parameters, invocation):
    uris, _ = parameters.unpack()
    with open(record, "a") as out:
        out.write(" ".join(uris) + "\n")
    invocation.return_value(None)


def acquired(connection, name):
    print("ready", flush=True)


def bus_acquired(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object("/org/freedesktop/FileManager1", node.interfaces[0], called, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, acquired, lambda *_: sys.exit(1))
GLib.MainLoop().run()
