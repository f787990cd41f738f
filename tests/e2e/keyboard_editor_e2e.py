#!/usr/bin/python3
"""The keyboard editor in the real program: the built editor page inside the workspace window, read and
driven through AT-SPI; a second X client with a desktop entry of its own brought to the front by setting
the root window's _NET_ACTIVE_WINDOW as a window manager would. No HID keyboard runs here, so the chooser
offers none. Started by run_workspace_e2e.sh."""
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from panel_e2e import Atspi, key, type_text, wait_for  # noqa: E402
from workspace_e2e import arguments  # noqa: E402
from workspace_page_e2e import PageRun  # noqa: E402

PROBE_CLASS = "quorvel-e2e-probe"
PROBE_NAME = "Probe Notes"
# Installed as bridge.js (the host's document-start script) when measuring: when the page first sends "profiles.read", the time since the
# document started loading becomes the name of an element the test reads through AT-SPI.
# Each "send" is also timed until the next input report reaches the page; after the 14 requests of a
# connection (version, layer count, 12 keys) the times become another mark.
READ_PROBE = """(() => {
  const real = window.webkit.messageHandlers.keyboard;
  const mark = (text) => {
    const node = document.createElement('p');
    node.setAttribute('aria-label', text);
    node.textContent = '.';
    document.body.appendChild(node);
  };
  let marked = false;
  const sent = [];
  const trips = [];
  const probe = {
    postMessage(body) {
      if (!marked && body && body.action === 'profiles.read') {
        marked = true;
        mark('profiles.read sent at ' + performance.now());
      }
      if (body && body.action === 'send') sent.push(performance.now());
      return real.postMessage(body);
    },
  };
  Object.defineProperty(window, 'webkit', {value: {messageHandlers: {keyboard: probe}}, configurable: true});
  let pageReport;
  Object.defineProperty(window, 'nativeKeyboardReport', {
    configurable: true,
    set: (handler) => { pageReport = handler; },
    get: () => pageReport && ((number, payload) => {
      if (sent.length) trips.push(performance.now() - sent.shift());
      if (trips.length === 14) mark('send round trips ' + trips.join(' '));
      return pageReport(number, payload);
    }),
  });
})();
"""


class EditorRun(PageRun):
    def prepare(self):
        super().prepare()
        entries = self.root / "data" / "applications"
        entries.mkdir(parents=True, exist_ok=True)
        (entries / f"{PROBE_CLASS}.desktop").write_text(
            f"[Desktop Entry]\nType=Application\nName={PROBE_NAME}\nExec=xmessage probe\n"
            f"StartupWMClass={PROBE_CLASS}\n")
        os.environ["QUORVEL_SCRIPTED_HIDRAW"] = str(self.root / "keyboard")
        if self.options.measure:
            (self.root / "app" / "Resources" / "bridge.js").write_text(READ_PROBE)

    def start_keyboard(self):
        """The scripted keyboard, from now on offered by the chooser."""
        folder = Path(os.environ["QUORVEL_SCRIPTED_HIDRAW"])
        vendor, product = (int(number, 0) for number in self.options.keyboard_id.split(":"))
        self.start(["/usr/bin/python3", str(Path(__file__).parent / "scripted_keyboard.py"), "--folder", str(folder),
                    "--hid-id", f"0003:{vendor:08X}:{product:08X}"])
        wait_for("the scripted keyboard", lambda: (folder / "devices.json").exists())

    def keyboard_state(self):
        return json.loads((Path(os.environ["QUORVEL_SCRIPTED_HIDRAW"]) / "state.json").read_text())

    def focus_choice(self, label):
        combo = wait_for(f"the {label} choice", lambda: self.node(Atspi.Role.COMBO_BOX, label, self.editor()))
        combo.grab_focus()
        wait_for(f"the {label} choice focused", lambda: self.desktop.states(
            self.node(Atspi.Role.COMBO_BOX, label, self.editor())).contains(Atspi.StateType.FOCUSED))

    def choose(self, label, name):
        """Picks an option of the editor's <select> labelled `label` as a user would: focus it, type the option."""
        self.focus_choice(label)
        type_text(name)

    def editor(self):
        """The editor's document: the web document holding the Connect button."""
        return wait_for("the editor document", lambda: next(
            (d for d in self.all(Atspi.Role.DOCUMENT_WEB, within=self.desktop.application())
             if self.all(Atspi.Role.HEADING, "Application layers", d)), None), timeout=30)

    # The cases ----------------------------------------------------------------------------------

    def the_editor_page_runs_inlined_from_the_bundle(self):
        self.open_page("Devices")
        editor = self.editor()
        wait_for("the application layers section", lambda: self.node(Atspi.Role.HEADING, "Application layers", editor))
        assert "loading editor " in self.log.read_text()
        assert editor.get_document_attributes().get("URI") in (None, "", "about:blank"), editor.get_document_attributes()

    def focused_controls(self):
        """The names of the focused controls: the window, its views and their documents left out."""
        containers = {Atspi.Role.FRAME, Atspi.Role.PANEL, Atspi.Role.FILLER, Atspi.Role.SCROLL_PANE,
                      Atspi.Role.DOCUMENT_WEB}
        found = []

        def walk(node):
            for child in self.desktop.children(node):
                focused = self.desktop.states(child).contains(Atspi.StateType.FOCUSED)
                if focused and child.get_role() not in containers:
                    found.append(child.get_name())
                walk(child)
        walk(self.desktop.application())
        return found

    def tab_visits_every_control_once_across_both_pages(self):
        """From the Devices entry, Tab stops on each control of both pages once, in order, and Shift+Tab walks
        the same stops back: the focus never rests where nothing is focused."""
        self.open_page("Devices")
        editor = self.editor()
        wait_for("the layer list", lambda: self.node(Atspi.Role.COMBO_BOX, "Default layer", editor))
        nav = self.desktop.find(lambda n: n.get_name() == "Workspace", self.document())
        self.node(Atspi.Role.PUSH_BUTTON, "Devices", nav).grab_focus()
        wait_for("the Devices entry focused", lambda: self.focused_controls() == ["Devices"])
        cycle = ["Search", "Connect keyboard", "Switch layers with the application in front", "Default layer",
                 "Assistant", "Clipboard", "Voice", "Settings", "Devices"]
        for name in cycle:
            self.focus_moves("Tab", name)
        for name in list(reversed(cycle))[1:] + ["Devices"]:
            self.focus_moves("shift+Tab", name)

    def focus_moves(self, keys, name):
        key(keys)
        try:
            wait_for(f"{keys} to {name}", lambda: self.focused_controls() == [name])
        except AssertionError as error:
            raise AssertionError(f"{error}; focused: {self.focused_controls()}") from None

    def the_chooser_offers_no_keyboard_here(self):
        editor = self.editor()
        self.node(Atspi.Role.PUSH_BUTTON, "Connect keyboard", editor).do_action(0)
        dialog = wait_for("the chooser", lambda: self.desktop.find(
            lambda n: n.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG) and
            self.desktop.find(lambda m: m.get_name() == "No supported keyboard found", n),
            self.desktop.application()))
        buttons = self.all(Atspi.Role.PUSH_BUTTON, within=dialog)
        assert [b.get_name() for b in buttons] == ["Cancel"], [b.get_name() for b in buttons]
        advice = "Plug in the keyboard, then click Connect again."
        assert self.desktop.find(lambda n: advice in (n.get_name() or "") or
                                 advice in (n.get_text(0, -1) if hasattr(n, "get_text") and
                                            n.get_role() == Atspi.Role.LABEL else ""),
                                 dialog)
        buttons[0].do_action(0)
        wait_for("the Connect button again", lambda: self.desktop.states(
            self.node(Atspi.Role.PUSH_BUTTON, "Connect keyboard", self.editor())).contains(Atspi.StateType.ENABLED))

    def an_application_in_front_is_listed_and_saved(self):
        editor = self.editor()
        switch = wait_for("the layer switch", lambda: self.node(
            Atspi.Role.CHECK_BOX, "Switch layers with the application in front", editor))
        switch.do_action(0)
        profiles = self.root / "data" / "HalvaneNative" / "keyboard-profiles.json"
        wait_for("the enabled profiles", lambda: profiles.exists() and json.loads(profiles.read_text())["enabled"])

        self.start(["xmessage", "-name", PROBE_CLASS, "probe"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for("the probe window", lambda: subprocess.run(
            ["xdotool", "search", "--classname", PROBE_CLASS], capture_output=True, text=True).stdout.split())[0]
        subprocess.run(["xprop", "-root", "-f", "_NET_ACTIVE_WINDOW", "32x", "-set", "_NET_ACTIVE_WINDOW",
                        hex(int(window))], check=True)
        layer = wait_for("the probe's layer choice", lambda: self.node(
            Atspi.Role.COMBO_BOX, f"Layer for {PROBE_NAME}", self.editor()), timeout=30)
        assert layer is not None

    def a_key_is_remapped_and_saved_to_the_keyboard(self):
        self.start_keyboard()
        self.node(Atspi.Role.PUSH_BUTTON, "Connect keyboard", self.editor()).do_action(0)
        dialog = wait_for("the chooser", lambda: self.desktop.find(
            lambda n: n.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG) and
            self.desktop.find(lambda m: m.get_name() == "Choose a keyboard", n), self.desktop.application()))
        buttons = self.all(Atspi.Role.PUSH_BUTTON, within=dialog)
        assert [b.get_name() for b in buttons] == ["Cancel", "Probe Keyboard"], [b.get_name() for b in buttons]
        buttons[1].do_action(0)
        editor = self.editor()
        self.key_named("Row 1, column 1: A").do_action(0)
        self.choose("Key code", "Esc")
        self.key_named("Row 1, column 1: Esc")
        self.node(Atspi.Role.PUSH_BUTTON, "Save to keyboard", editor).do_action(0)
        wait_for("the key stored on the keyboard", lambda: self.keyboard_state()["stored"][0][0][0] == 0x29)
        assert self.keyboard_state()["commits"] == 1

    def the_application_in_front_switches_the_layer(self):
        editor = self.editor()
        file = self.root / "data" / "HalvaneNative" / "keyboard-profiles.json"

        def probe_layer():
            entry = [a for a in json.loads(file.read_text())["applications"] if a["id"] == f"mac:bundle:{PROBE_CLASS}"]
            return entry[0].get("layer") if entry else None
        # Options: "Default layer", "Layer 0", "Layer 1": each step down is saved before the next.
        self.focus_choice(f"Layer for {PROBE_NAME}")
        for layer in (0, 1):
            key("Down")
            wait_for(f"the probe given layer {layer}", lambda: probe_layer() == layer)
        wait_for("the keyboard on layer 1", lambda: self.keyboard_state()["layer"] == 1, timeout=30)
        assert json.loads(file.read_text())["applications"] == [
            {"id": f"mac:bundle:{PROBE_CLASS}", "name": PROBE_NAME, "layer": 1}]

    def key_named(self, name):
        """A key of the keyboard by its accessible name."""
        return wait_for(f"the {name} key", lambda: self.node(Atspi.Role.TOGGLE_BUTTON, name, self.editor()) or
                        self.node(Atspi.Role.PUSH_BUTTON, name, self.editor()), timeout=30)

    def measure(self):
        """Each round a fresh program; the mark holds the page's own clock, read once the page is shown."""
        times = []
        for round in range(self.options.rounds):
            if round:
                self.launch()
            self.open_page("Devices")
            mark = wait_for("the profiles.read mark", lambda: self.desktop.find(
                lambda n: (n.get_name() or "").startswith("profiles.read sent at "), self.desktop.application()),
                timeout=30)
            times.append(float(mark.get_name().rsplit(" ", 1)[1]))
            self.stop(self.app)
            wait_for("the program gone", lambda: self.desktop.application() is None)
        print("editor load to first profiles.read (ms): " + ", ".join(f"{t:.1f}" for t in times) +
              f"; median {statistics.median(times):.1f}")

        self.launch()
        self.open_page("Devices")
        self.start_keyboard()
        self.node(Atspi.Role.PUSH_BUTTON, "Connect keyboard", self.editor()).do_action(0)
        dialog = wait_for("the chooser", lambda: self.desktop.find(
            lambda n: n.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG) and
            self.desktop.find(lambda m: m.get_name() == "Choose a keyboard", n), self.desktop.application()))
        self.all(Atspi.Role.PUSH_BUTTON, "Probe Keyboard", dialog)[0].do_action(0)
        trips = wait_for("the round-trip mark", lambda: self.desktop.find(
            lambda n: (n.get_name() or "").startswith("send round trips "), self.editor()), timeout=30)
        trips = [float(t) for t in trips.get_name().split()[3:]]
        print("send to input report in the page (ms): " + ", ".join(f"{t:.2f}" for t in trips) +
              f"; median {statistics.median(trips):.2f}")

    def the_hidden_editor_is_out_of_reach(self):
        """On every page but Devices the editor's view is hidden: its page leaves the accessibility tree."""
        def editor_headings():
            return [h for d in self.all(Atspi.Role.DOCUMENT_WEB, within=self.desktop.application())
                    for h in self.all(Atspi.Role.HEADING, "Application layers", d)]
        self.open_page("Devices")
        wait_for("the editor read out", editor_headings)
        self.open_page("Settings")
        wait_for("the editor out of the accessibility tree", lambda: not editor_headings())
        self.open_page("Devices")
        wait_for("the editor read out again", editor_headings)

    def cases(self):
        return [self.the_editor_page_runs_inlined_from_the_bundle, self.tab_visits_every_control_once_across_both_pages,
                self.the_chooser_offers_no_keyboard_here,
                self.an_application_in_front_is_listed_and_saved, self.a_key_is_remapped_and_saved_to_the_keyboard,
                self.the_application_in_front_switches_the_layer, self.the_hidden_editor_is_out_of_reach]


def main():
    parser = arguments()
    parser.add_argument("--artifacts", default="test-artifacts")
    parser.add_argument("--keyboard-id", default="0x1209:0x0001", help="VENDOR:PRODUCT of the supported model")
    sys.exit(EditorRun(parser.parse_args()).run())


if __name__ == "__main__":
    main()
