#!/usr/bin/python3
"""The launcher end to end, as a user meets its focus, placement and colours: where the panel appears,
which widget keeps the keys after clicks and redraws, what the field shows when empty, and whether every
text stands out from what it is drawn on, light and dark, with each palette. Started by run_panel_e2e.sh."""
import json
import os
import subprocess
from pathlib import Path

from panel_e2e import NORMAL_HINT, Run, key, main, type_text, wait_for  # sets up the accessibility bindings
from gi.repository import Atspi  # noqa: E402  (isort: skip)

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800
EMPTY_HEIGHT, TALLEST_HEIGHT = 132, 496
POLLUX = [f"Pollux {n}" for n in ("One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight")]
UNDECODABLE = b"quill-\xff.txt"
AA_CONTRAST = 4.5


def screenshot():
    """The root window as rows of (r, g, b) tuples."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                          capture_output=True).stdout
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6" and fields[3] == b"255", fields[:4]
    width, height, pixels = int(fields[1]), int(fields[2]), fields[4]
    return [[tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def luminance(color):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in color)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def drawn_contrast(image, box):
    """The text's colour against its background as drawn in the box: the background is the commonest
    colour there, the text the pixel farthest from it (glyph cores; edges are blended)."""
    counts = {}
    for y in range(box.y, box.y + box.height):
        for x in range(box.x, box.x + box.width):
            counts[image[y][x]] = counts.get(image[y][x], 0) + 1
    background = max(counts, key=counts.get)
    ink = max(counts, key=lambda color: contrast(color, background))
    return contrast(ink, background), ink, background


class KeysRun(Run):
    def prepare(self):
        super().prepare()
        for name in POLLUX:
            slug = name.lower().replace(" ", "-")
            (self.root / "data" / "applications" / f"{slug}.desktop").write_text(
                f"[Desktop Entry]\nType=Application\nName={name}\nExec=zylo-recorder {slug}\n")
        (self.fixture / UNDECODABLE.decode("utf-8", "surrogateescape")).write_text("fixture\n")
        # Folders enough that the file search takes a while, as it does over a large home folder.
        for outer in range(100):
            for inner in range(100):
                (self.fixture / "bulk" / f"{outer:02}" / f"{inner:02}").mkdir(parents=True)

    # Helpers ------------------------------------------------------------------------------------

    def panel_box(self):
        return self.desktop.panel().get_extents(Atspi.CoordType.SCREEN)

    def button(self, name):
        return self.desktop.find(lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == name)

    def centre(self, node):
        box = node.get_extents(Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2

    def clear_query(self):
        key("ctrl+a", "BackSpace")
        wait_for("the empty panel", lambda: self.desktop.query() == "" and self.panel_box().height == EMPTY_HEIGHT)

    def save_screenshot(self, name):
        artifacts = Path(self.options.artifacts)
        artifacts.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(artifacts / name)], check=True)

    def launched(self):
        return self.launches.read_text().count("launched") if self.launches.exists() else 0

    # The cases ----------------------------------------------------------------------------------

    def the_panel_sits_above_the_middle_and_grows_inside_the_screen(self):
        box = self.panel_box()
        assert box.x == (SCREEN_WIDTH - 640) // 2, box.x
        assert box.height == EMPTY_HEIGHT, box.height
        assert box.y < (SCREEN_HEIGHT - EMPTY_HEIGHT) // 2, f"top {box.y} is not above the middle"
        top = box.y
        self.search("pollux", "Pollux Eight")
        wait_for("the tallest panel", lambda: self.panel_box().height == TALLEST_HEIGHT)
        box = self.panel_box()
        assert box.y == top, f"the top edge moved from {top} to {box.y}"
        assert box.y + box.height <= SCREEN_HEIGHT, f"the panel ends at {box.y + box.height}"
        self.clear_query()

    def the_placeholder_shows_in_the_focused_empty_field(self):
        assert self.desktop.field_focused()
        box = self.desktop.field().get_extents(Atspi.CoordType.SCREEN)
        image = screenshot()
        self.save_screenshot("launcher-placeholder.png")
        background = image[box.y + 1][box.x + box.width - 2]
        ink = sum(1 for y in range(box.y, box.y + box.height) for x in range(box.x, box.x + box.width)
                  if contrast(image[y][x], background) > 1.5)
        # A text cursor alone is a line of a few dozen pixels; the placeholder is thousands.
        assert ink > 500, f"only {ink} pixels drawn in the empty field"

    def clicked_buttons_leave_the_keys_with_the_field(self):
        # Pressing (and releasing away from) Settings and the quick buttons: the field keeps the focus.
        for name in ("Settings", "Clipboard", "Translate", "Voice", "Chat"):
            x, y = self.centre(self.button(name))
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=True)
            focused = self.desktop.field_focused()
            subprocess.run(["xdotool", "mousemove", "0", "0", "mouseup", "1"], check=True)
            assert focused, f"pressing {name} took the focus from the field"
        assert self.desktop.panel_shown()

        type_text("zyl")
        wait_for("the rows for zyl", lambda: len(self.desktop.rows()) == 4)
        self.click(self.button("Dictate search offline"))
        wait_for("the field focused after the microphone click", self.desktop.field_focused)
        type_text("o")
        wait_for("the typed letter in the query", lambda: self.desktop.query() == "zylo")
        rows = wait_for("the rows for zylo", lambda: len(self.desktop.rows()) == 4 and self.desktop.rows())
        key("Down")
        wait_for("the second row selected", lambda: self.desktop.selected() == rows[1])
        assert self.desktop.field_focused(), "Down moved the focus out of the field"

    def space_in_the_list_opens_nothing(self):
        rows = self.desktop.rows()
        before = self.launched()
        self.click(self.desktop.children(self.desktop.results())[0])
        wait_for("the clicked row focused", lambda: self.desktop.focused_row() == rows[0])
        key("space")
        key("Down")
        # Keys are handled in order: had Space opened the row, the panel would be opening or gone by now.
        wait_for("the second row selected", lambda: self.desktop.selected() == rows[1])
        assert self.desktop.panel_shown() and self.desktop.hint() == NORMAL_HINT, self.desktop.hint()
        assert self.launched() == before
        key("Escape")
        wait_for("the panel hidden", self.desktop.panel_hidden)

    def the_list_keeps_the_focus_when_files_arrive(self):
        # Shown again, the panel lists the application at once and the files after the search: a click
        # on the row in between puts the focus on a row the redraw replaces. Should the files come first
        # (a loaded machine), the panel is shown again.
        for attempt in range(12):
            self.toggle_shown()
            wait_for("the application row alone, laid out",
                     lambda: self.desktop.rows() == ["Zylo Recorder"] and
                     self.desktop.children(self.desktop.results())[0].get_extents(
                         Atspi.CoordType.SCREEN).height == 56)
            self.click(self.desktop.children(self.desktop.results())[0], dx=40 + 10 * attempt)
            wait_for("the row focused or the files listed",
                     lambda: self.desktop.focused_row() == "Zylo Recorder" or len(self.desktop.rows()) > 1)
            if len(self.desktop.rows()) == 1:
                break
            key("Escape")
            wait_for("the panel hidden", self.desktop.panel_hidden)
        else:
            raise AssertionError("the files arrived before every click")
        rows = wait_for("the files", lambda: len(self.desktop.rows()) == 4 and self.desktop.rows())
        wait_for("the selected row focused after the redraw",
                 lambda: self.desktop.selected() == rows[0] and self.desktop.focused_row() == rows[0])
        key("Down")
        wait_for("the second row selected and focused",
                 lambda: self.desktop.selected() == rows[1] and self.desktop.focused_row() == rows[1])
        key("Up")
        wait_for("the first row again", lambda: self.desktop.focused_row() == rows[0])
        before = self.launched()
        key("Return")
        wait_for("the panel hidden", self.desktop.panel_hidden)
        wait_for("the recorder launched", lambda: self.launched() == before + 1)

    def an_undecodable_file_name_is_read_as_shown(self):
        self.toggle_shown()
        self.search("quill", "quill-\ufffd.txt")

    def texts_stand_out_light(self):
        self.each_palette("light")

    def texts_stand_out_dark(self):
        self.each_palette("dark", GTK_THEME="Adwaita:dark")

    def each_palette(self, mode, **variables):
        """The program started afresh with each palette stored (it reads the choice at start-up)."""
        resources = Path(self.options.quorvel).resolve().parent.parent / "Resources"
        identifier = "app.quorvel.Quorvel"
        preferences = Path(os.environ["XDG_CONFIG_HOME"]) / identifier / f"{identifier}.json"
        failures = []
        for palette in json.loads((resources / "palettes.json").read_text()):
            self.stop_app()
            stored = json.loads(preferences.read_text()) if preferences.exists() else {}
            preferences.write_text(json.dumps({**stored, "native.palette": palette["id"]}))
            self.launch_app(f"{mode}-{palette['id']}", **variables)
            try:
                self.check_contrast()
            except AssertionError as failure:
                failures.append(f"{palette['label']}:\n{failure}")
        assert not failures, "\n".join(failures)

    def check_contrast(self):
        """Every text the panel draws, on its own background: the empty panel (placeholder, buttons,
        hint) and a list with a selected and an unselected row."""
        failures = []

        def measure(what, node, image):
            box = node.get_extents(Atspi.CoordType.SCREEN)
            if box.width <= 0 or box.height <= 0:
                return
            ratio, ink, background = drawn_contrast(image, box)
            if ratio < AA_CONTRAST:
                failures.append(f"{what}: {ratio:.2f}:1 ({ink} on {background})")

        def texts(node):
            found = []
            for child in self.desktop.children(node):
                if child is None or not self.desktop.states(child).contains(Atspi.StateType.SHOWING):
                    continue
                if child.get_role() in (Atspi.Role.LABEL, Atspi.Role.PUSH_BUTTON) and child.get_name():
                    found.append(child)
                found += texts(child)
            return found

        if self.desktop.query():
            self.clear_query()
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)
        image = screenshot()
        measure("placeholder", self.desktop.field(), image)
        for node in texts(self.desktop.panel()):
            if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() in ("Dictate search offline",):
                continue  # an icon
            measure(node.get_name(), node, image)

        self.search("zylo", "Zylo Recorder")
        wait_for("four rows", lambda: len(self.desktop.rows()) == 4)
        rows = self.desktop.children(self.desktop.results())
        image = screenshot()
        measure("query", self.desktop.field(), image)
        for index in (0, 1):  # selected, unselected
            for node in texts(rows[index]):
                measure(f"row {index} {node.get_name()}", node, image)
        assert not failures, "\n".join(failures)

    def run(self):
        return self.run_cases([
            self.the_panel_sits_above_the_middle_and_grows_inside_the_screen,
            self.the_placeholder_shows_in_the_focused_empty_field,
            self.clicked_buttons_leave_the_keys_with_the_field,
            self.space_in_the_list_opens_nothing,
            self.the_list_keeps_the_focus_when_files_arrive,
            self.an_undecodable_file_name_is_read_as_shown,
            self.texts_stand_out_light,
            self.texts_stand_out_dark,
        ])


if __name__ == "__main__":
    main(KeysRun)
