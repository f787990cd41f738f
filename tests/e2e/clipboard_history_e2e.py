#!/usr/bin/python3
"""The clipboard history end to end: texts copied by other programs (xclip, and a GTK helper offering a
password manager's hint) while Quorvel is hidden, then the real page under metacity used by keyboard:
order, secrets skipped, search with accents folded, copy back, pin, delete, clear, pause, and the
history again after a restart. Started by run_workspace_e2e.sh."""
import json
import subprocess
import sys
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

sys.path.insert(0, str(Path(__file__).parent))
from panel_e2e import Atspi, key, type_text, wait_for  # noqa: E402
from workspace_page_e2e import PageRun, page_options  # noqa: E402

HERE = Path(__file__).parent


def running(pid):
    """Alive and not a zombie: an orphan here is never reaped."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, IndexError):
        return False


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout.decode()


class HistoryRun(PageRun):
    def prepare(self):
        super().prepare()
        self.history_file = self.root / "data" / "HalvaneNative" / "clipboard-history.json"

    def launch(self):
        """Started in the launcher, which is then dismissed: Quorvel runs with no window shown."""
        self.log = self.root / "quorvel.log"
        self.app = self.start([self.quorvel, "--ui-audit"], stdout=open(self.log, "a"),
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        wait_for("the launcher", self.desktop.field_focused, timeout=60)
        key("Escape")
        wait_for("the launcher gone", lambda: not self.desktop.field_focused())

    # Copies by other programs ---------------------------------------------------------------------

    def own(self, *arguments):
        """The helper takes the clipboard with these arguments; the one before it lets go and ends."""
        owner = self.start(["/usr/bin/python3", str(HERE / "clipboard_owner.py"), *arguments],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        assert owner.stdout.readline().strip() == "owned"
        return owner

    def copy_with_xclip(self, text):
        holder = self.start(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        holder.stdin.write(text.encode())
        holder.stdin.close()
        wait_for(f"{text!r} on the clipboard", lambda: clipboard() == text)

    def saved_texts(self):
        if not self.history_file.exists():
            return []
        return [e.get("text") for e in json.loads(self.history_file.read_text())["entries"]]

    def recorded(self, text):
        wait_for(f"{text!r} saved in the history", lambda: text in self.saved_texts())

    # The page -----------------------------------------------------------------------------------

    def open_clipboard_page(self):
        subprocess.run([self.quorvel, "--toggle"], check=True, timeout=30)
        wait_for("the launcher", self.desktop.field_focused)
        type_text("clipboard")
        wait_for("the clipboard row", lambda: self.desktop.rows() and self.desktop.selected() is not None)
        key("Return")
        wait_for("the Clipboard page", lambda: self.heading("Clipboard"), timeout=30)
        search = self.field("Search clipboard history")
        wait_for("the search field focused", lambda: self.desktop.states(search).contains(Atspi.StateType.FOCUSED))

    def rows(self):
        listbox = self.desktop.find(lambda n: n.get_name() == "Clipboard history", self.document())
        return [c.get_name() for c in self.desktop.children(listbox) if c is not None] if listbox else []

    def rows_are(self, expected):
        wait_for(f"the history to read {expected}", lambda: self.rows() == expected)

    # The cases ----------------------------------------------------------------------------------

    def copies_while_hidden_are_recorded_in_order_without_secrets(self):
        self.own("--text", "first copy")
        self.recorded("first copy")
        self.own("--text", "hunter2 secret", "--hint", "secret")
        self.own("--text", "Crème brûlée")
        self.recorded("Crème brûlée")
        self.own("--text", "4711 concealed", "--concealed")
        self.own("--text", "a hint that is no secret", "--hint", "public")
        self.recorded("a hint that is no secret")
        self.copy_with_xclip("third copy")
        self.recorded("third copy")
        assert "hunter2" not in self.history_file.read_text() and "4711" not in self.history_file.read_text()
        assert self.history_file.stat().st_mode & 0o777 == 0o600, oct(self.history_file.stat().st_mode)

        self.open_clipboard_page()
        self.rows_are(["third copy", "a hint that is no secret", "Crème brûlée", "first copy"])
        self.screenshot("clipboard-history-light")

    def search_copy_back_pin_delete_and_clear_by_keyboard(self):
        type_text("CREME")
        self.rows_are(["Crème brûlée"])
        key("Return")
        wait_for("the entry copied back", lambda: clipboard() == "Crème brûlée")
        key("ctrl+a", "BackSpace")
        self.rows_are(["Crème brûlée", "third copy", "a hint that is no secret", "first copy"])
        key("Down", "Down", "Down", "ctrl+p")
        self.rows_are(["first copy, pinned", "Crème brûlée", "third copy", "a hint that is no secret"])
        key("Down", "Delete")  # the selection went up with the pinned entry
        self.rows_are(["first copy, pinned", "third copy", "a hint that is no secret"])
        self.press("Clear history")
        self.rows_are(["first copy, pinned"])

    def pause_records_nothing_until_switched_off(self):
        switch = wait_for("the pause switch", lambda: next(iter(
            self.all(Atspi.Role.TOGGLE_BUTTON, "Pause recording") + self.all(Atspi.Role.CHECK_BOX, "Pause recording")), None))
        switch.do_action(0)
        wait_for("the switch on", lambda: self.desktop.states(switch).contains(Atspi.StateType.CHECKED))
        self.copy_with_xclip("while paused")
        switch.do_action(0)
        wait_for("the switch off", lambda: not self.desktop.states(switch).contains(Atspi.StateType.CHECKED))
        self.copy_with_xclip("after the pause")
        self.rows_are(["first copy, pinned", "after the pause"])
        self.recorded("after the pause")

    def a_restart_keeps_the_history(self):
        # Its web processes outlive it for a moment, and their pages stay in the accessibility tree
        # until they end: the new program's page is looked up only once they have.
        helpers = subprocess.run(["pgrep", "-P", str(self.app.pid)], capture_output=True, text=True).stdout.split()
        self.stop(self.app)
        wait_for("the program gone", lambda: self.desktop.application() is None)
        wait_for("its web processes gone", lambda: not any(running(pid) for pid in helpers), timeout=30)
        self.launch()
        self.open_clipboard_page()
        self.rows_are(["first copy, pinned", "after the pause"])

    def an_image_is_recorded_and_a_text_sent_in_increments_past_the_limit_is_not(self):
        picture = self.root / "copied.png"
        pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 16, 16)
        pixbuf.fill(0x3366ccff)
        pixbuf.savev(str(picture), "png", [], [])
        self.own("--png", str(picture))
        wait_for("the image saved in the history", lambda: any(
            e.get("kind") == "image" for e in json.loads(self.history_file.read_text())["entries"]))
        # Past what the owner sends at once: it hands the text over in increments.
        self.own("--text", "too long ", "--repeat", "40000")
        self.own("--text", "after the long copy")
        self.recorded("after the long copy")
        assert "too long" not in self.history_file.read_text()

    def cases(self):
        return [self.copies_while_hidden_are_recorded_in_order_without_secrets,
                self.search_copy_back_pin_delete_and_clear_by_keyboard,
                self.pause_records_nothing_until_switched_off,
                self.a_restart_keeps_the_history,
                self.an_image_is_recorded_and_a_text_sent_in_increments_past_the_limit_is_not]


def main():
    sys.exit(HistoryRun(page_options()).run())


if __name__ == "__main__":
    main()
