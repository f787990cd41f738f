#!/usr/bin/python3
"""The first start end to end: the setup guide read through the accessibility bus and finished with the
keyboard alone, the choices in the stores, the launcher coloured as chosen (screenshot pixels), the
settings page showing those choices and following changes made elsewhere, typed words reaching the page
each way of opening the workspace gives the keyboard to, the workspace window's title and buttons, a
second start straight to the launcher, and a change of the desktop's colour scheme followed while
running. Runs under a real window manager (with_xvfb.sh). Started by run_setup_e2e.sh."""
import argparse
import json
import os
import subprocess
import sys
import time
import traceback
from pathlib import Path

from panel_e2e import Atspi, Desktop, Processes, key, type_text, wait_for

STORE = "app.quorvel.Quorvel"
TIMEOUT = 20.0


def extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def pixel(image, x, y):
    """The (red, green, blue) of one pixel of a PNG, read by ImageMagick."""
    out = subprocess.run(["convert", str(image), "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True).stdout
    values = out.splitlines()[1].split("(")[1].split(")")[0].split(",")
    return tuple(round(float(v)) for v in values[:3])


def near(actual, expected, tolerance=4):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def mixed(surface, accent, amount):
    return tuple(s * (1 - amount) + a * amount for s, a in zip(surface, accent))


class SetupDesktop(Desktop):
    def setup_frame(self):
        frame = self.find(lambda n: n.get_role() == Atspi.Role.FRAME and n.get_name() == "Set up Quorvel")
        return frame if frame is not None and self.states(frame).contains(Atspi.StateType.SHOWING) else None

    def named(self, name, role=None):
        frame = self.setup_frame()
        if frame is None:
            return None
        return self.find(lambda n: n.get_name() == name and (role is None or n.get_role() == role), frame)

    def heading(self, text):
        return self.named(text, Atspi.Role.HEADING)

    def focused(self, name):
        node = self.named(name)
        return node is not None and self.states(node).contains(Atspi.StateType.FOCUSED)

    def checked(self, name):
        node = self.named(name, Atspi.Role.RADIO_BUTTON)
        return node is not None and self.states(node).contains(Atspi.StateType.CHECKED)

    def workspace_frame(self):
        frame = self.find(lambda n: n.get_role() == Atspi.Role.FRAME and n.get_name().endswith(" — Quorvel"))
        return frame if frame is not None and self.states(frame).contains(Atspi.StateType.SHOWING) else None

    def workspace_title(self):
        frame = self.workspace_frame()
        return None if frame is None else frame.get_name()

    def in_workspace(self, predicate):
        frame = self.workspace_frame()
        return None if frame is None else self.find(
            lambda n: predicate(n) and self.states(n).contains(Atspi.StateType.SHOWING), frame)

    def workspace_node(self, name, role):
        return self.in_workspace(lambda n: n.get_role() == role and n.get_name() == name)

    def workspace_checked(self, name):
        node = self.workspace_node(name, Atspi.Role.RADIO_BUTTON)
        return node is not None and self.states(node).contains(Atspi.StateType.CHECKED)

    def workspace_focused(self, name, role):
        node = self.workspace_node(name, role)
        return node is not None and self.states(node).contains(Atspi.StateType.FOCUSED)

    def workspace_text(self):
        """The text of the text box that has the keyboard."""
        frame = self.workspace_frame()
        # WebKit leaves SHOWING off a text area: the focus says it is the one in use.
        field = None if frame is None else self.find(
            lambda n: "Text" in n.get_interfaces() and self.states(n).contains(Atspi.StateType.FOCUSED)
            and self.states(n).contains(Atspi.StateType.EDITABLE), frame)
        return None if field is None else field.get_text(0, -1)

    def shows_text(self, text):
        frame = self.setup_frame()

        def has(node):
            return "Text" in node.get_interfaces() and text in node.get_text(0, -1)
        return frame is not None and self.find(has, frame) is not None


class Run(Processes):
    def __init__(self, options):
        super().__init__()
        self.options = options
        self.root = Path(options.root)
        self.artifacts = Path(options.artifacts)
        self.desktop = SetupDesktop()
        self.store = self.root / "config" / STORE / f"{STORE}.json"
        self.log = None
        self.app = None
        self.portal = None

    def launch(self, name, scheme):
        self.portal = self.start([sys.executable, str(Path(__file__).with_name("settings_portal_owner.py")), str(scheme)],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        assert self.portal.stdout.readline().strip() == b"ready", "the test portal did not start"
        self.log = self.root / f"{name}.log"
        # A GNOME session as far as the shortcut writer can tell, with its settings in a key file here.
        env = {**os.environ, "XDG_CURRENT_DESKTOP": "GNOME", "GSETTINGS_BACKEND": "keyfile"}
        self.app = self.start([self.options.quorvel], env=env, stdout=open(self.log, "w"), stderr=subprocess.STDOUT)

    def stop_app(self):
        self.stop(self.app)
        self.stop(self.portal)
        wait_for("the program to leave the accessibility bus", lambda: self.desktop.application() is None)

    def log_text(self):
        return self.log.read_text()

    def screenshot(self, name):
        path = self.artifacts / name
        subprocess.run(["import", "-window", "root", str(path)], check=True)
        return path

    def choose_and_continue(self, heading, choice):
        d = self.desktop
        wait_for(f"the step {heading!r}", lambda: d.heading(heading), TIMEOUT)
        if choice:
            key("Down")
            wait_for(f"{choice!r} chosen", lambda: d.checked(choice))
        self.tab_to_next()
        key("Return")

    def tab_to_next(self):
        """Tab from the step's choice: past Back, once it is enabled, to Next."""
        d = self.desktop
        for _ in range(2):
            key("Tab")
            try:
                wait_for("Next focused", lambda: d.focused("Next"), 2)
                return
            except AssertionError:
                pass
        raise AssertionError("Tab never reached Next")

    # Cases --------------------------------------------------------------------------------------

    def first_start_shows_the_guide(self):
        (self.root / "data" / "applications" / "zylo-recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Zylo Recorder\nExec=true\nIcon=audio-x-generic\n")
        # Another program holds Shift+Space at the first start.
        self.holder = self.start([self.options.holder], stdout=subprocess.PIPE)
        assert self.holder.stdout.readline().strip() == b"holding", "the other program could not grab Shift+Space"
        self.launch("first", 0)
        d = self.desktop
        wait_for("the guide's first step", lambda: d.heading("Welcome to Quorvel"), TIMEOUT)
        wait_for("the first choice focused", lambda: d.focused("Match the system"), TIMEOUT)
        assert not d.panel_shown(), "the launcher showed before setup was finished"

    def keyboard_alone_finishes_the_guide(self):
        d = self.desktop
        key("Down")
        key("Down")
        wait_for("Dark chosen", lambda: d.checked("Dark"))
        wait_for("the dark appearance applied", lambda: "appearance dark" in self.log_text())
        self.tab_to_next()
        key("Return")
        self.choose_and_continue("Pick an accent colour", "Ocean")
        wait_for("the speech step", lambda: d.heading("Speech language"), TIMEOUT)
        self.screenshot("setup-speech-step-dark.png")
        # No Chinese model is installed here: the guide says so beside the language.
        self.choose_and_continue("Speech language", "Chinese (Simplified) — speech model not installed")
        wait_for("the shortcut step", lambda: d.heading("Open Quorvel with Shift+Space"), TIMEOUT)
        self.shortcut_held_elsewhere()
        wait_for("the shortcut reported ready", lambda: d.shows_text("Shift+Space is ready"))
        key("shift+space")
        wait_for("the press noticed", lambda: d.shows_text("It works: Shift+Space opens Quorvel."))
        self.screenshot("setup-shortcut-step.png")
        # The retry button went with the failure: the keyboard goes on from the page.
        self.tab_to_next()
        key("Return")
        wait_for("the last step", lambda: d.heading("You’re all set"), TIMEOUT)
        wait_for("the launcher button focused", lambda: d.focused("Open the launcher"))
        key("Return")
        wait_for("the launcher after the guide", d.field_focused, TIMEOUT)
        wait_for("the guide gone", lambda: d.setup_frame() is None)

        stored = json.loads(self.store.read_text())
        for name, value in {"native.appearance": "dark", "native.palette": "ocean",
                            "native.speechLanguage": "zh-CN", "native.setupCompleted.v1": True}.items():
            assert stored.get(name) == value, f"{name}: {stored.get(name)!r} in {stored}"

    def shortcut_held_elsewhere(self):
        """The step says so, adds GNOME's own shortcut on request, and a retry takes Shift+Space once free."""
        d = self.desktop
        wait_for("the grab failure told", lambda: d.shows_text("Quorvel could not use Shift+Space"))
        wait_for("Try again focused", lambda: d.focused("Try again"))
        key("Tab")
        wait_for("the GNOME offer focused", lambda: d.focused("Add the shortcut to GNOME"))
        key("Return")
        wait_for("the GNOME shortcut added", lambda: d.shows_text("Added. Press Shift+Space to try it."))
        keyfile = (self.root / "config" / "glib-2.0" / "settings" / "keyfile").read_text()
        assert "--toggle" in keyfile and "<Shift>space" in keyfile, keyfile
        self.stop(self.holder)
        key("shift+Tab")
        wait_for("Try again focused", lambda: d.focused("Try again"))
        key("Return")

    def launcher_shows_the_dark_surface_and_the_accent(self):
        d = self.desktop
        type_text("zylo")
        wait_for("the row selected", lambda: d.selected() == "Zylo Recorder")
        image = self.screenshot("setup-dark-launcher.png")
        self.expect_launcher_colours(image, surface=(0x20, 0x22, 0x28), accent=(0x6c, 0xb6, 0xff))

    def expect_launcher_colours(self, image, surface, accent):
        d = self.desktop
        field_x, field_y, _, field_h = extents(d.field())
        results = d.results()
        row = results.get_selected_child(0)
        row_x, row_y, row_w, row_h = extents(row)
        card = pixel(image, field_x - 6, field_y + field_h // 2)
        assert near(card, surface), f"card {card}, expected {surface}"
        selected = pixel(image, row_x + row_w - 6, row_y + row_h // 2)
        expected = mixed(surface, accent, 0.2)  # the tint the launcher mixes, light enough for 4.5:1
        assert near(selected, expected, 6), f"selected row {selected}, expected about {expected}"

    def write_store(self, **values):
        stored = json.loads(self.store.read_text())
        stored.update(values)
        # As an editor saves: in place.
        with open(self.store, "w") as out:
            out.write(json.dumps(stored))

    def settings_show_the_guides_choices(self):
        d = self.desktop
        key("ctrl+comma")
        wait_for("the settings page", lambda: d.workspace_title() == "Settings — Quorvel", TIMEOUT)
        wait_for("Dark shown as chosen", lambda: d.workspace_checked("Dark"), TIMEOUT)
        assert d.workspace_checked("Ocean"), "the guide's palette is not shown"
        wait_for("the chosen mode focused", lambda: d.workspace_focused("Dark", Atspi.Role.RADIO_BUTTON))
        self.screenshot("settings-after-setup-dark.png")

    def a_change_anywhere_reaches_the_page_and_a_save_keeps_the_rest(self):
        d = self.desktop
        d.workspace_node("Light", Atspi.Role.RADIO_BUTTON).do_action(0)
        wait_for("Light stored", lambda: json.loads(self.store.read_text()).get("native.appearance") == "light")
        assert json.loads(self.store.read_text()).get("native.palette") == "ocean", self.store.read_text()
        wait_for("Light shown", lambda: d.workspace_checked("Light"))
        self.write_store(**{"native.palette": "rose", "native.appearance": "dark"})
        wait_for("the edited palette shown", lambda: d.workspace_checked("Rose") and d.workspace_checked("Dark"), TIMEOUT)
        self.screenshot("settings-edited-outside-dark.png")
        self.write_store(**{"native.palette": "ocean", "native.appearance": "light"})
        wait_for("the palette back", lambda: d.workspace_checked("Ocean") and d.workspace_checked("Light"), TIMEOUT)
        wait_for("the light appearance applied", lambda: "appearance light" in self.log_text())
        self.screenshot("settings-light.png")

    def open_from_the_launcher(self, query, row):
        d = self.desktop
        key("shift+space")
        wait_for("the launcher", d.field_focused, TIMEOUT)
        key("ctrl+a", "BackSpace")
        type_text(query)
        wait_for(f"the {row} row", lambda: d.selected() == row)
        key("Return")

    def typed_words_reach_the_page_each_way_opens(self):
        d = self.desktop
        for attempt in range(3):
            self.open_from_the_launcher("chat", "Chat")
            # Keys pressed while the window manager moves the focus have no window to go to.
            wait_for("the message box given the keyboard", lambda: d.workspace_text() is not None, TIMEOUT)
            # The first key after the hand-over is sometimes dropped here (xdotool under Xvfb and
            # metacity); End changes nothing in the box either way.
            key("End")
            words = f"words{attempt}"
            type_text(words)
            wait_for("the words in the message box", lambda: (d.workspace_text() or "").endswith(words), TIMEOUT)
            assert d.workspace_title() == "Assistant — Quorvel", d.workspace_title()
        self.open_from_the_launcher("clipboard", "Clipboard")
        wait_for("the draft given the keyboard", lambda: d.workspace_title() == "Clipboard — Quorvel"
                 and d.workspace_text() is not None, TIMEOUT)
        key("End")
        type_text("a draft")
        wait_for("the words in the clipboard draft", lambda: (d.workspace_text() or "").endswith("a draft"), TIMEOUT)
        assert d.workspace_title() == "Clipboard — Quorvel", d.workspace_title()
        self.open_from_the_launcher("voice", "Voice")
        wait_for("Start recording focused", lambda: d.workspace_focused("Start recording", Atspi.Role.TOGGLE_BUTTON), TIMEOUT)
        self.settings_from_the_launcher()

    def settings_from_the_launcher(self):
        d = self.desktop
        key("shift+space")
        wait_for("the launcher", d.field_focused, TIMEOUT)
        key("ctrl+comma")
        wait_for("the chosen mode focused", lambda: d.workspace_focused("Light", Atspi.Role.RADIO_BUTTON), TIMEOUT)

    def the_workspace_window_has_a_title_and_named_buttons(self):
        d = self.desktop
        frame = d.workspace_frame()
        names = {n.get_name() for n in [d.workspace_node(name, Atspi.Role.PUSH_BUTTON)
                                         for name in ("Close", "Minimize", "Maximize")] if n is not None}
        assert "Close" in names, f"title-bar buttons: {names}"
        window = subprocess.run(["xdotool", "search", "--name", "^Settings — Quorvel$"], check=True,
                                capture_output=True, text=True).stdout.split()[0]

        def state():
            return subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        page = d.in_workspace(lambda n: n.get_role() == Atspi.Role.DOCUMENT_WEB)
        width, height = page.get_extents(Atspi.CoordType.SCREEN).width, page.get_extents(Atspi.CoordType.SCREEN).height
        assert (width, height) == (1080, 740), f"content {width} x {height}"
        if "Maximize" in names:
            wait_for("the maximise button", lambda: d.workspace_node("Maximize", Atspi.Role.PUSH_BUTTON)).do_action(0)
            wait_for("the window maximised", lambda: "MAXIMIZED_HORZ" in state())
            wait_for("the restore button", lambda: d.find(
                lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() in ("Restore", "Maximize"),
                d.workspace_frame())).do_action(0)
            wait_for("the window restored", lambda: "MAXIMIZED_HORZ" not in state())
        if "Minimize" in names:
            # The title bar makes its buttons anew when the window is restored.
            wait_for("the minimise button", lambda: d.workspace_node("Minimize", Atspi.Role.PUSH_BUTTON)).do_action(0)
            wait_for("the window minimised", lambda: "HIDDEN" in state())
            self.settings_from_the_launcher()
            wait_for("the window back", lambda: "HIDDEN" not in state())
        assert frame is not None

    def second_start_goes_to_the_launcher(self):
        self.stop_app()
        stored = json.loads(self.store.read_text())
        stored["native.appearance"] = "system"
        self.store.write_text(json.dumps(stored))
        self.launch("second", 2)
        d = self.desktop
        wait_for("the launcher at the second start", d.field_focused, TIMEOUT)
        assert d.setup_frame() is None, "the guide showed again"
        assert "appearance light" in self.log_text(), self.log_text()

    def system_scheme_change_recolours_the_launcher(self):
        d = self.desktop
        type_text("zylo")
        wait_for("the row selected", lambda: d.selected() == "Zylo Recorder")
        light = self.screenshot("setup-system-light-launcher.png")
        self.expect_launcher_colours(light, surface=(0xf7, 0xf7, 0xf9), accent=(0x1f, 0x6f, 0xc5))
        self.portal.stdin.write(b"1\n")
        self.portal.stdin.flush()
        assert self.portal.stdout.readline().strip() == b"changed"
        wait_for("the dark appearance followed", lambda: "appearance dark" in self.log_text())

        def recoloured():
            image = self.screenshot("setup-system-dark-launcher.png")
            self.expect_launcher_colours(image, surface=(0x20, 0x22, 0x28), accent=(0x6c, 0xb6, 0xff))
            return True
        wait_for("the launcher recoloured", recoloured)

    def run(self):
        cases = [self.first_start_shows_the_guide, self.keyboard_alone_finishes_the_guide,
                 self.launcher_shows_the_dark_surface_and_the_accent, self.settings_show_the_guides_choices,
                 self.a_change_anywhere_reaches_the_page_and_a_save_keeps_the_rest,
                 self.typed_words_reach_the_page_each_way_opens, self.the_workspace_window_has_a_title_and_named_buttons,
                 self.second_start_goes_to_the_launcher,
                 self.system_scheme_change_recolours_the_launcher]
        self.artifacts.mkdir(parents=True, exist_ok=True)
        try:
            for case in cases:
                started = time.monotonic()
                case()
                print(f"ok {case.__name__} ({time.monotonic() - started:.2f} s)", flush=True)
            return 0
        except Exception:
            traceback.print_exc()
            if self.log and self.log.exists():
                print("--- program log ---\n" + self.log_text(), file=sys.stderr)
            try:
                self.screenshot("setup-failure.png")
            except Exception:
                pass
            return 1
        finally:
            for process in list(self.processes):
                self.stop(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--holder", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--artifacts", required=True)
    sys.exit(Run(parser.parse_args()).run())


if __name__ == "__main__":
    main()
