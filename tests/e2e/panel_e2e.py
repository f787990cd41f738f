#!/usr/bin/python3
"""The launcher end to end: the real program on a private X server and session bus, keys typed with
xdotool, the panel read through the accessibility bus. Started by run_panel_e2e.sh."""
import argparse
import os
import subprocess
import sys
import time
import traceback
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SEARCH_NAME = "Search apps, files and actions"
NORMAL_HINT = "↑↓ Navigate     ↵ Open     Ctrl+↵ Show in Folder     Esc Dismiss"
GONE_MESSAGE = "This item no longer exists. Search again or choose another result."
MISSING_PATH = "This path does not exist or is not accessible."
TIMEOUT = 15.0


def wait_for(what, condition, timeout=TIMEOUT):
    """Polls the condition until it gives a true value, at most `timeout` seconds."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = condition()
        except Exception as error:  # the tree may change while it is read
            last = error
        else:
            if last:
                return last
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what} (last: {last!r})")
        time.sleep(0.03)


def key(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "15", text], check=True)


class Desktop:
    """The program's accessible tree, read afresh on every question."""

    def __init__(self):
        Atspi.init()

    def application(self):
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(index)
            if child is not None and child.get_name() == "quorvel":
                child.clear_cache()
                return child
        return None

    @staticmethod
    def children(node):
        """The children still answering: a web process that has ended leaves its page in the tree for a
        while, and asking it fails."""
        try:
            count = node.get_child_count()
        except GLib.Error:
            return []
        alive = []
        for index in range(count):
            try:
                child = node.get_child_at_index(index)
                if child is not None:
                    child.get_role()
                    alive.append(child)
            except GLib.Error:
                continue
        return alive

    def find(self, predicate, node=None):
        node = node or self.application()
        if node is None:
            return None
        for child in self.children(node):
            if child is None:
                continue
            if predicate(child):
                return child
            found = self.find(predicate, child)
            if found is not None:
                return found
        return None

    def panel(self):
        return self.find(lambda n: n.get_role() == Atspi.Role.FRAME and n.get_name() == "Quorvel")

    def field(self):
        return self.find(lambda n: n.get_name() == SEARCH_NAME and n.get_role() != Atspi.Role.FRAME)

    def results(self):
        return self.find(lambda n: n.get_name() == "Search results")

    def card_labels(self):
        """The hint and the empty-result line, in that order: the labels sitting on the card itself."""
        field = self.field()
        return [n for n in self.children(field.get_parent()) if n.get_role() == Atspi.Role.LABEL]

    @staticmethod
    def states(node):
        return node.get_state_set()

    def panel_shown(self):
        panel = self.panel()
        return panel is not None and self.states(panel).contains(Atspi.StateType.SHOWING)

    def panel_hidden(self):
        # GTK takes hidden windows out of the application's children.
        if self.application() is None:
            return False
        panel = self.panel()
        return panel is None or not self.states(panel).contains(Atspi.StateType.SHOWING)

    def field_focused(self):
        field = self.field()
        return self.panel_shown() and field is not None and self.states(field).contains(Atspi.StateType.FOCUSED)

    def query(self):
        field = self.field()
        return field.get_text(0, -1)

    def rows(self):
        results = self.results()
        if results is None or not self.states(results.get_parent()).contains(Atspi.StateType.SHOWING):
            return []
        return [row.get_name() for row in self.children(results)]

    def selected(self):
        results = self.results()
        if results is None or results.get_n_selected_children() == 0:
            return None
        return results.get_selected_child(0).get_name()

    def focused_row(self):
        focused = [row for row in self.children(self.results()) if self.states(row).contains(Atspi.StateType.FOCUSED)]
        return focused[0].get_name() if focused else None

    def hint(self):
        return self.card_labels()[0].get_name()

    def empty_text(self):
        label = self.card_labels()[1]
        return label.get_name() if self.states(label).contains(Atspi.StateType.SHOWING) else None


class Processes:
    """The processes a run starts, each stopped by process id when it ends."""

    def __init__(self):
        self.processes = []

    def start(self, command, **kwargs):
        process = subprocess.Popen(command, **kwargs)
        self.processes.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes.remove(process)


class Run(Processes):
    def __init__(self, options):
        self.options = options
        self.root = Path(options.root)
        self.bin = self.root / "bin"
        self.fixture = self.root / "fixture"
        self.launches = self.root / "launches"
        self.reveals = self.root / "reveals"
        super().__init__()
        self.desktop = Desktop()
        self.app = None
        self.log = None

    # Set-up -------------------------------------------------------------------------------------

    def prepare(self):
        self.bin.mkdir(parents=True, exist_ok=True)
        self.fixture.mkdir(parents=True, exist_ok=True)
        recorder = self.bin / "zylo-recorder"
        recorder.write_text(f'#!/bin/sh\nprintf "launched %s\\n" "$*" >> "{self.launches}"\n')
        recorder.chmod(0o755)
        (self.root / "data" / "applications" / "zylo-recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Zylo Recorder\nExec=zylo-recorder %U\n"
            "Icon=audio-x-generic\n")
        for name in ("zylo-notes.txt", "zylo-report.pdf", "zylo-gone.txt"):
            (self.fixture / name).write_text("fixture\n")
        owner = self.start([sys.executable, str(Path(__file__).with_name("file_manager_owner.py")),
                            str(self.reveals)], stdout=subprocess.PIPE)
        assert owner.stdout.readline().strip() == b"ready", "the test file manager did not start"

    def environment(self):
        env = dict(os.environ)
        env["PATH"] = f"{self.bin}:{env['PATH']}"
        env["HALVANE_AUDIT_SEARCH_FIXTURE"] = str(self.fixture)
        return env

    def launch_app(self, name, *arguments, **variables):
        self.log = self.root / f"{name}.log"
        self.app = self.start([self.options.quorvel, *arguments], env={**self.environment(), **variables},
                              stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        wait_for("the launcher at start-up", self.desktop.field_focused)
        wait_for("the start-up log", lambda: "settings ready" in self.log.read_text())

    def stop_app(self):
        self.stop(self.app)
        wait_for("the program to leave the accessibility bus", lambda: self.desktop.application() is None)

    def log_text(self):
        return self.log.read_text()

    # Helpers ------------------------------------------------------------------------------------

    def toggle_shown(self):
        key("shift+space")
        wait_for("the panel shown and focused", self.desktop.field_focused)

    def toggle_hidden(self):
        key("shift+space")
        wait_for("the panel hidden", self.desktop.panel_hidden)

    def select(self, name):
        rows = self.desktop.rows()
        target = rows.index(name)
        current = rows.index(self.desktop.selected())
        step = "Down" if target > current else "Up"
        for _ in range(abs(target - current)):
            key(step)
        wait_for(f"{name} selected", lambda: self.desktop.selected() == name)

    def search(self, text, expected_first):
        key("ctrl+a")
        type_text(text)
        return wait_for(f"rows for {text}",
                        lambda: (rows := self.desktop.rows()) and rows[0] == expected_first and
                        self.desktop.hint() == NORMAL_HINT and rows)

    # The cases ----------------------------------------------------------------------------------

    def shortcut_toggles_the_panel(self):
        assert "not registered" not in self.log_text(), self.log_text()
        self.toggle_hidden()
        self.toggle_shown()
        self.toggle_hidden()
        self.toggle_shown()

    def the_launcher_alone_maps_no_webkit(self):
        # WebKit's libraries and processes cost more memory than the launcher itself: a user of the
        # launcher alone never pays for them, not even once the panel has drawn and start-up is over.
        assert "libwebkit2gtk" not in Path(f"/proc/{self.app.pid}/maps").read_text()
        children = subprocess.run(["ps", "-o", "comm=", "--ppid", str(self.app.pid)], capture_output=True,
                                  text=True).stdout.split()
        assert not [name for name in children if name.startswith("WebKit")], children

    def click(self, node, times=1, dx=0):
        # dx moves the click off the centre: quick single clicks on one spot would pair into a double click.
        box = node.get_extents(Atspi.CoordType.SCREEN)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2 + dx), str(box.y + box.height // 2),
                        "click", "--repeat", str(times), "--delay", "80", "1"], check=True)

    def quick_buttons_run_their_commands(self):
        # Page commands close the panel on their way to the workspace.
        for name in ("Translate", "Settings"):
            button = self.desktop.find(lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == name)
            self.click(button)
            wait_for("the panel hidden", self.desktop.panel_hidden)
            self.toggle_shown()

    def typing_ranks_applications_and_files(self):
        self.search("zylo", "Zylo Recorder")
        files = sorted(["zylo-gone.txt", "zylo-notes.txt", "zylo-report.pdf"])
        wait_for("the fixture files", lambda: self.desktop.rows() == ["Zylo Recorder", *files])
        assert self.desktop.selected() == "Zylo Recorder"
        assert self.desktop.empty_text() is None
        artifacts = Path(self.options.artifacts)
        artifacts.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(artifacts / "launcher-panel.png")], check=True)

    def arrows_move_the_selection(self):
        rows = self.desktop.rows()
        key("Down")
        wait_for("the second row selected", lambda: self.desktop.selected() == rows[1])
        for _ in range(len(rows) + 2):
            key("Down")
        wait_for("the last row selected", lambda: self.desktop.selected() == rows[-1])
        key("Up")
        wait_for("the row above selected", lambda: self.desktop.selected() == rows[-2])

    def control_return_reveals_the_file(self):
        self.select("zylo-notes.txt")
        key("ctrl+Return")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        expected = (self.fixture / "zylo-notes.txt").as_uri()
        wait_for("the file shown in the file manager",
                 lambda: self.reveals.exists() and self.reveals.read_text().split() == [expected])

    def return_launches_the_application(self):
        self.toggle_shown()
        assert self.desktop.query() == "zylo", "the query survives hiding"
        wait_for("the rows again", lambda: len(self.desktop.rows()) == 4)
        self.select("Zylo Recorder")
        key("Return")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        wait_for("the recorder launched",
                 lambda: self.launches.exists() and self.launches.read_text().startswith("launched"))

    def the_keyboard_cursor_follows_the_arrows_in_the_list(self):
        # Else the list's own keys (Space, Page Up, ...) would act on the row clicked last.
        self.toggle_shown()
        wait_for("the rows again", lambda: len(self.desktop.rows()) == 4)
        rows = self.desktop.rows()
        self.click(self.desktop.children(self.desktop.results())[0])
        wait_for("the clicked row focused", lambda: self.desktop.focused_row() == rows[0])
        key("Down")
        key("Down")
        wait_for("the third row selected and focused",
                 lambda: self.desktop.selected() == rows[2] and self.desktop.focused_row() == rows[2])
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)

    def double_click_opens_the_row(self):
        self.toggle_shown()
        wait_for("the rows again", lambda: len(self.desktop.rows()) == 4)
        row = self.desktop.children(self.desktop.results())[0]
        self.click(row, times=2)
        wait_for("the panel hidden", self.desktop.panel_hidden)
        wait_for("the recorder launched again",
                 lambda: self.launches.read_text().count("launched") == 2)

    def a_missing_file_shows_its_message(self):
        self.toggle_shown()
        wait_for("the rows again", lambda: "zylo-gone.txt" in self.desktop.rows())
        self.select("zylo-gone.txt")
        (self.fixture / "zylo-gone.txt").unlink()
        key("Return")
        wait_for("the opener's message", lambda: self.desktop.hint() == GONE_MESSAGE)
        assert self.desktop.panel_shown()

        key("ctrl+a")
        type_text(str(self.root / "absent.txt"))
        wait_for("the missing path line", lambda: self.desktop.empty_text() == MISSING_PATH)
        assert self.desktop.rows() == []

    def escape_closes(self):
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)

    def losing_focus_hides_the_panel(self):
        self.toggle_shown()
        info = subprocess.run(["xwininfo", "-root", "-int"], check=True, capture_output=True, text=True).stdout
        root = next(line.split()[3] for line in info.splitlines() if "Window id:" in line)
        subprocess.run(["xdotool", "windowfocus", root], check=True)
        wait_for("the panel hidden", self.desktop.panel_hidden)

    def a_held_shortcut_is_reported_and_toggle_still_works(self):
        self.stop_app()
        holder = self.start([self.options.holder], stdout=subprocess.PIPE)
        assert holder.stdout.readline().strip() == b"holding", "the other program could not grab Shift+Space"
        self.launch_app("held")
        wait_for("the warning", lambda: "Shift+Space not registered, status 10" in self.log_text())
        toggle = [self.options.quorvel, "--toggle"]
        subprocess.run(toggle, env=self.environment(), check=True, timeout=30)
        wait_for("the panel hidden by --toggle", self.desktop.panel_hidden)
        subprocess.run(toggle, env=self.environment(), check=True, timeout=30)
        wait_for("the panel shown by --toggle", self.desktop.field_focused)
        self.stop(holder)

    def a_second_launch_shows_the_launcher(self):
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        subprocess.run([self.options.quorvel], env=self.environment(), check=True, timeout=30)
        wait_for("the panel shown by the second launch", self.desktop.field_focused)

    def audit_mode_registers_no_shortcut(self):
        self.stop_app()
        audit_root = self.root / "audit" / "run1"
        self.launch_app("audit", "--ui-audit", HALVANE_AUDIT_ROOT=str(audit_root))
        # Shift+Space is left free: another program can take it, and nothing is reported.
        holder = self.start([self.options.holder], stdout=subprocess.PIPE)
        assert holder.stdout.readline().strip() == b"holding", "audit mode grabbed Shift+Space"
        assert "not registered" not in self.log_text(), self.log_text()
        self.stop(holder)

    def run(self):
        return self.run_cases([
            self.shortcut_toggles_the_panel,
            self.the_launcher_alone_maps_no_webkit,
            self.quick_buttons_run_their_commands,
            self.typing_ranks_applications_and_files,
            self.arrows_move_the_selection,
            self.control_return_reveals_the_file,
            self.return_launches_the_application,
            self.the_keyboard_cursor_follows_the_arrows_in_the_list,
            self.double_click_opens_the_row,
            self.a_missing_file_shows_its_message,
            self.escape_closes,
            self.losing_focus_hides_the_panel,
            self.a_second_launch_shows_the_launcher,
            self.a_held_shortcut_is_reported_and_toggle_still_works,
            self.audit_mode_registers_no_shortcut,
        ])

    def run_cases(self, cases):
        """Starts the program and runs the cases in order; 0 when all pass."""
        try:
            self.prepare()
            self.launch_app("first")
            for case in cases:
                started = time.monotonic()
                case()
                print(f"ok {case.__name__} ({time.monotonic() - started:.2f} s)", flush=True)
            return 0
        except Exception:
            traceback.print_exc()
            if self.log and self.log.exists():
                print("--- program log ---\n" + self.log.read_text(), file=sys.stderr)
            return 1
        finally:
            for process in list(self.processes):
                self.stop(process)


def main(run=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--holder", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--artifacts", required=True)
    sys.exit((run or Run)(parser.parse_args()).run())


if __name__ == "__main__":
    main()
