#!/usr/bin/python3
"""Quorvel in a Wayland session: the real program under headless sway, keys typed with wtype, the
compositor asked through swaymsg, pictures taken with grim, the clipboard set with wl-copy, the program read through the accessibility
bus, Shift+Space bound through the real xdg-desktop-portal frontend and a test backend. Started by
run_wayland_e2e.sh."""
import json
import os
import select
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from panel_e2e import Atspi, wait_for  # noqa: E402
from workspace_e2e import arguments  # noqa: E402
from workspace_page_e2e import PageRun, text_of  # noqa: E402


HERE = Path(__file__).parent
BACKEND = "org.freedesktop.impl.portal.desktop.quorveltest"
# Stands in for the user's drag: the headless compositor has no pointer. grim captures for real.
SLURP = "#!/bin/sh\necho selected >> \"$(dirname \"$0\")/selections\"\necho '100,100 240x160'\n"
# Another application's window, known to the compositor by its app id alone (no desktop entry).
SECOND_WINDOW = """
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk
GLib.set_prgname("second-window")
window = Gtk.Window(title="Second window")
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""
COPIED_WHILE_HIDDEN = "copied on wayland while hidden"


def wtype(*arguments):
    subprocess.run(["wtype", *arguments], check=True, timeout=30)


def type_text(text):
    wtype("-d", "15", text)


def key(name):
    wtype("-k", name)


def swaymsg(*command, kind="command"):
    answer = subprocess.run(["swaymsg", "-r", "-t", kind, "--", *command], capture_output=True, timeout=30)
    assert answer.returncode == 0, (command, answer.stdout, answer.stderr)
    return json.loads(answer.stdout)


def views(node=None):
    """Every window the compositor manages (layer surfaces are not among them)."""
    node = node or swaymsg(kind="get_tree")
    found = [node] if node.get("type") in ("con", "floating_con") and node.get("pid") else []
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found.extend(views(child))
    return found


def name_owned(name):
    answer = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                             "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name],
                            capture_output=True, text=True, timeout=10)
    return "true" in answer.stdout


class WaylandRun(PageRun):
    def prepare(self):
        self.quorvel = self.options.quorvel
        # The line the setup guide shows for sway, with this build's program.
        swaymsg("bindsym", "Shift+space", "exec", self.quorvel, "--toggle")
        self.bin = self.root / "bin"
        self.bin.mkdir()
        (self.bin / "slurp").write_text(SLURP)
        (self.bin / "slurp").chmod(0o755)
        self.start_portal()

    def start_portal(self):
        """The real frontend, told of the test backend alone."""
        portals = self.root / "portals"
        portals.mkdir()
        (portals / "quorveltest.portal").write_text(
            f"[portal]\nDBusName={BACKEND}\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=sway\n")
        self.backend = self.start([sys.executable, str(HERE / "global_shortcuts_backend.py"), BACKEND],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        assert self.backend_line() == "ready", "the test portal backend did not start"
        self.start(["/usr/libexec/xdg-desktop-portal"], env={**os.environ, "XDG_DESKTOP_PORTAL_DIR": str(portals)},
                   stdout=subprocess.DEVNULL, stderr=open(self.root / "portal.log", "w"))
        wait_for("the portal frontend", lambda: name_owned("org.freedesktop.portal.Desktop"))

    def backend_line(self, timeout=15):
        ready, _, _ = select.select([self.backend.stdout], [], [], timeout)
        assert ready, "the test portal backend said nothing"
        return self.backend.stdout.readline().strip()

    def launch(self):
        self.log = self.root / "quorvel.log"
        environment = {**os.environ, "PATH": f"{self.bin}:{os.environ['PATH']}"}
        self.app = self.start([self.quorvel], env=environment, stdout=open(self.log, "w"), stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL)
        wait_for("the launcher at start-up", self.desktop.field_focused, timeout=30)
        wait_for("the start-up log", lambda: "settings ready" in self.log.read_text())

    def screenshot(self, name):
        subprocess.run(["grim", str(Path(self.options.artifacts) / f"wayland-{name}.png")], check=True, timeout=30)

    def own_views(self):
        return [view for view in views() if view["pid"] == self.app.pid]

    # The cases ----------------------------------------------------------------------------------

    def the_portal_binds_shift_space(self):
        assert self.backend_line() == "bound toggle-launcher SHIFT+space"
        wait_for("the binding logged", lambda: "Shift+Space bound through the portal" in self.log.read_text())
        self.backend.stdin.write("toggle-launcher\n")
        assert self.backend_line() == "pressed"
        wait_for("the panel hidden by the portal's shortcut", self.desktop.panel_hidden)
        self.backend.stdin.write("toggle-launcher\n")
        assert self.backend_line() == "pressed"
        wait_for("the panel shown by the portal's shortcut", self.desktop.field_focused)

    def a_copy_while_hidden_is_recorded_through_data_control(self):
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        assert self.own_views() == [], self.own_views()
        # wl-copy serves the copy until stopped; its output is not left open on ours.
        holder = self.start(["wl-copy", "--foreground", COPIED_WHILE_HIDDEN],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        history = self.root / "data" / "HalvaneNative" / "clipboard-history.json"
        wait_for("the copy saved in the history", lambda: history.exists() and COPIED_WHILE_HIDDEN in history.read_text())
        self.stop(holder)

    def the_launcher_is_an_overlay_taking_the_query(self):
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        wtype("-M", "shift", "-k", "space", "-m", "shift")
        wait_for("the panel shown and focused", self.desktop.field_focused)
        # A layer surface: no window of the compositor's, so no title bar, above every window.
        assert self.own_views() == [], self.own_views()
        type_text("chat")
        wait_for("the typed query", lambda: self.desktop.query() == "chat")
        wait_for("the chat row selected", lambda: (self.desktop.selected() or "").startswith("Chat"))
        self.screenshot("launcher")

    def chat_and_return_open_the_assistant_with_the_keyboard_in_the_message_box(self):
        key("Return")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        wait_for("the Assistant page", lambda: self.heading("Assistant"), timeout=30)
        message = self.field("Message")
        wait_for("the message box focused", lambda: self.desktop.states(message).contains(Atspi.StateType.FOCUSED))
        type_text("hello there")
        wait_for("the typed message", lambda: text_of(self.field("Message")) == "hello there")
        # The workspace window is an ordinary window of the compositor's, with its decorations.
        workspace = self.own_views()
        assert len(workspace) == 1 and workspace[0]["focused"], workspace
        self.screenshot("assistant")

    def a_region_capture_attaches_an_image(self):
        self.press("Screenshot")
        wait_for("the screenshot preview", lambda: self.desktop.find(
            lambda n: n.get_name() == "Screenshot to send", self.document()), timeout=30)
        self.button("Remove screenshot")
        assert (self.bin / "selections").read_text() == "selected\n"
        self.screenshot("assistant-capture")

    def the_selected_text_comes_through_data_control(self):
        # wl-copy owns the selection until stopped; its output is not left open on ours.
        holder = self.start(["wl-copy", "--primary", "--foreground", "selected on wayland"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the primary selection", lambda: subprocess.run(
            ["wl-paste", "--primary", "--no-newline"], capture_output=True, timeout=10).stdout == b"selected on wayland")
        self.selected_text("explain")
        wait_for("the selection as the draft", lambda: text_of(self.field("Message")) == "selected on wayland")
        self.stop(holder)

    def the_clipboard_page_shows_the_copy_in_light_and_dark(self):
        self.open_page("Clipboard")
        wait_for("the copy in the history", lambda: self.desktop.find(
            lambda n: n.get_name() == COPIED_WHILE_HIDDEN, self.document()))
        # Recorded in the background here: no word about copies seen only while focused.
        assert not self.text_shown("recorded while a Quorvel window has the focus")
        self.screenshot("clipboard-light")
        self.open_page("Settings")
        wait_for("the Dark choice", lambda: self.all(Atspi.Role.RADIO_BUTTON, "Dark"))[0].do_action(0)
        wait_for("dark chosen", lambda: self.desktop.states(self.all(Atspi.Role.RADIO_BUTTON, "Dark")[0])
                 .contains(Atspi.StateType.CHECKED))
        self.open_page("Clipboard")
        wait_for("the copy in the history", lambda: self.desktop.find(
            lambda n: n.get_name() == COPIED_WHILE_HIDDEN, self.document()))
        self.screenshot("clipboard-dark")
        wtype("-M", "shift", "-k", "space", "-m", "shift")
        wait_for("the panel shown and focused", self.desktop.field_focused)
        type_text("chat")
        wait_for("the typed query", lambda: self.desktop.query() == "chat")
        self.screenshot("launcher-dark")
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)

    def the_editor_lists_the_application_brought_to_the_front(self):
        script = self.root / "second_window.py"
        script.write_text(SECOND_WINDOW)
        second = self.start([sys.executable, str(script)], stdin=subprocess.DEVNULL)
        wait_for("the second window", lambda: any(view.get("app_id") == "second-window" for view in views()))
        swaymsg('[app_id="second-window"]', "focus")
        wait_for("the second window in front", lambda: any(
            view.get("app_id") == "second-window" and view["focused"] for view in views()))
        self.stop(second)
        # Back to the workspace through the launcher.
        wtype("-M", "shift", "-k", "space", "-m", "shift")
        wait_for("the panel shown and focused", self.desktop.field_focused)
        type_text("clipboard")
        wait_for("the clipboard row", lambda: (self.desktop.selected() or "").startswith("Clipboard"))
        key("Return")
        wait_for("the Clipboard page", lambda: self.heading("Clipboard"), timeout=30)
        self.open_page("Devices")
        wait_for("the second window's application listed", lambda: self.desktop.find(
            lambda n: "second-window" in text_of(n)), timeout=30)
        assert not self.desktop.find(lambda n: "Switching layers by application needs" in text_of(n))
        self.screenshot("devices")

    def the_windows_were_built_without_toolkit_criticals(self):
        log = self.log.read_text()
        assert "Gtk-CRITICAL" not in log, log

    def report_failure(self):
        self.screenshot("failure")
        print("--- the compositor's windows ---\n" + json.dumps(views(), indent=1)[:4000], file=sys.stderr)

    def cases(self):
        return [self.the_portal_binds_shift_space,
                self.a_copy_while_hidden_is_recorded_through_data_control,
                self.the_launcher_is_an_overlay_taking_the_query,
                self.chat_and_return_open_the_assistant_with_the_keyboard_in_the_message_box,
                self.a_region_capture_attaches_an_image,
                self.the_selected_text_comes_through_data_control,
                self.the_clipboard_page_shows_the_copy_in_light_and_dark,
                self.the_editor_lists_the_application_brought_to_the_front,
                self.the_windows_were_built_without_toolkit_criticals]


def main():
    parser = arguments()
    parser.add_argument("--artifacts", required=True)
    sys.exit(WaylandRun(parser.parse_args()).run())


if __name__ == "__main__":
    main()
