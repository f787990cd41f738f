#!/usr/bin/python3
"""A screenshot portal for tests: owns org.freedesktop.portal.Desktop on the session bus and answers
each Screenshot call with the line in the answers file, "RESPONSE [URI]", or never for "hold".
Notes each call and each Close in the log file."""

import argparse
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

PORTAL = "org.freedesktop.portal.Desktop"
DESKTOP = "/org/freedesktop/portal/desktop"
INTERFACES = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
    <signal name="Response">
      <arg type="u" name="response"/>
      <arg type="a{sv}" name="results"/>
    </signal>
  </interface>
</node>""")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answers", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    loop = GLib.MainLoop()
    requests = {}

    def note(line):
        with open(args.log, "a") as log:
            log.write(line + "\n")

    def request_call(connection, sender, path, interface, method, parameters, invocation):
        note("close " + path)
        connection.unregister_object(requests.pop(path))
        invocation.return_value(None)

    def respond(connection, sender, path, response, uri):
        if path not in requests:
            return
        connection.unregister_object(requests.pop(path))
        results = {"uri": GLib.Variant("s", uri)} if uri else {}
        connection.emit_signal(sender, path, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (response, results)))

    def screenshot_call(connection, sender, path, interface, method, parameters, invocation):
        _, options = parameters.unpack()
        token = options.get("handle_token")
        if not token:
            invocation.return_dbus_error("org.freedesktop.portal.Error.InvalidArgument", "no handle_token")
            return
        handle = "%s/request/%s/%s" % (DESKTOP, sender[1:].replace(".", "_"), token)
        requests[handle] = connection.register_object(handle, INTERFACES.lookup_interface(
            "org.freedesktop.portal.Request"), request_call, None, None)
        interactive = options.get("interactive") is True
        note("screenshot %s interactive=%s" % (handle, interactive))
        invocation.return_value(GLib.Variant("(o)", (handle,)))

        with open(args.answers) as answers:
            answer = answers.read().split()
        if answer == ["hold"]:
            return
        response = int(answer[0]) if interactive else 2
        uri = answer[1] if len(answer) > 1 else None
        GLib.idle_add(respond, connection, sender, handle, response, uri)

    def acquired(connection, name):
        connection.register_object(DESKTOP, INTERFACES.lookup_interface("org.freedesktop.portal.Screenshot"),
                                   screenshot_call, None, None)

    def lost(connection, name):
        print("screenshot_portal: cannot own " + PORTAL, file=sys.stderr)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, PORTAL, Gio.BusNameOwnerFlags.NONE, acquired, None, lost)
    loop.run()
    return 1


if __name__ == "__main__":
    sys.exit(main())
