#!/usr/bin/python3
"""Owns the CLIPBOARD as another program would, offering the targets given.

  clipboard_owner.py --text TEXT [--hint VALUE] [--concealed]  offers TEXT (UTF8_STRING, text/plain), with
      the password manager's hint target "x-kde-passwordManagerHint" holding VALUE, or a concealed type;
      --repeat N offers TEXT N times over (a text too long for a command line);
  clipboard_owner.py --png FILE                                  offers the PNG file as image/png;
  clipboard_owner.py --texts FILE --rate N                       takes the clipboard once for each line of
      FILE, N a second, then prints "done" and exits.
Prints "owned" once it holds the clipboard; holds it until another program takes it or it is stopped."""
import argparse
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

TEXT_TARGETS = ["UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"]


class Owner:
    def __init__(self):
        self.window = Gtk.Invisible()
        self.window.connect("selection-get", self.give)
        self.window.connect("selection-clear-event", self.lost)
        self.contents = {}
        self.clipboard = Gdk.Atom.intern("CLIPBOARD", False)
        self.keep = True

    def own(self, contents):
        """Takes the clipboard, offering each target of `contents` (target -> bytes)."""
        self.contents = contents
        Gtk.selection_clear_targets(self.window, self.clipboard)
        for info, target in enumerate(contents):
            Gtk.selection_add_target(self.window, self.clipboard, Gdk.Atom.intern(target, False), info)
        if not Gtk.selection_owner_set(self.window, self.clipboard, Gdk.CURRENT_TIME):
            sys.exit("could not take the clipboard")

    def give(self, widget, selection, info, time):
        target = list(self.contents)[info]
        selection.set(Gdk.Atom.intern(target, False), 8, self.contents[target])

    def lost(self, widget, event):
        if self.keep:
            Gtk.main_quit()
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--text")
    parser.add_argument("--hint")
    parser.add_argument("--concealed", action="store_true")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--png")
    parser.add_argument("--texts")
    parser.add_argument("--rate", type=float, default=100)
    options = parser.parse_args()
    owner = Owner()

    if options.texts:
        lines = open(options.texts, encoding="utf-8").read().splitlines()
        owner.keep = False  # each new text takes the clipboard from the last one, its own
        state = {"next": 0}

        def step():
            if state["next"] == len(lines):
                print("done", flush=True)
                Gtk.main_quit()
                return False
            # Requests already sent are answered with the text they asked for, as a program whose loop was
            # held up would, before the next copy replaces it.
            while Gtk.events_pending():
                Gtk.main_iteration_do(False)
            owner.own({t: lines[state["next"]].encode() for t in TEXT_TARGETS})
            state["next"] += 1
            return True
        GLib.timeout_add(max(1, round(1000 / options.rate)), step)
        print("owned", flush=True)
        Gtk.main()
        return

    if options.png:
        contents = {"image/png": open(options.png, "rb").read()}
    else:
        contents = {t: (options.text * options.repeat).encode() for t in TEXT_TARGETS}
        if options.hint is not None:
            contents["x-kde-passwordManagerHint"] = options.hint.encode()
        if options.concealed:
            contents["application/x-nspasteboard-concealed-type"] = b"secret"
    owner.own(contents)
    print("owned", flush=True)
    Gtk.main()


if __name__ == "__main__":
    main()
