#!/usr/bin/python3
"""The real workspace page in the real program, used as a user would: read through AT-SPI, typed into with
xdotool, the loopback chat service as the AI service, the key checked in the session's Secret Service,
selections set with xclip, a region dragged with xdotool for the real selection tool, a known recording
played into the private sound server's microphone. Keeps a screenshot of every page, light and dark. Started by
run_workspace_e2e.sh; --measure prints the time from loading the document to "bootstrap" sent instead."""
import json
import os
import statistics
import subprocess
import sys
import threading
from pathlib import Path

import gi

gi.require_version("Secret", "1")
from gi.repository import Secret  # noqa: E402

sys.path.insert(0, str(Path(__file__).parent))
from panel_e2e import Atspi, key, type_text, wait_for  # noqa: E402
from workspace_e2e import APP_ID, CANCELLED, Run, arguments  # noqa: E402

# The selection tool reads the pointer once a frame: each step of the drag is held long enough to be seen.
DRAG = ["xdotool", "mousemove", "100", "100", "sleep", "0.1", "mousedown", "1", "sleep", "0.1",
        "mousemove", "200", "180", "sleep", "0.1", "mousemove", "300", "250", "sleep", "0.1", "mouseup", "1"]
SPOKEN = "go forward ten meters"
PAGES = ["Assistant", "Clipboard", "Voice", "Settings", "Devices"]
KEY = "sk-page-test-5f1c"
# Wraps the message handler before the page script runs: when "bootstrap" goes out, the time since the
# document started loading becomes the name of an element the test reads through AT-SPI.
BOOTSTRAP_PROBE = """(() => {
  const real = window.webkit.messageHandlers.workspace;
  const probe = {
    postMessage(body) {
      if (body && body.action === 'bootstrap') {
        const mark = document.createElement('p');
        mark.setAttribute('aria-label', 'bootstrap sent at ' + performance.now());
        mark.textContent = '.';
        document.body.appendChild(mark);
      }
      return real.postMessage(body);
    },
  };
  // The handler itself cannot be changed: the page gets a window.webkit of our own instead.
  Object.defineProperty(window, 'webkit', {value: {messageHandlers: {workspace: probe}}, configurable: true});
})();
"""


def text_of(node):
    try:
        return node.get_text(0, -1) or ""
    except Exception:
        return ""


class PageRun(Run):
    def prepare(self):
        """A bundle of our own: the program beside links to its real resources (the page probed when measuring)."""
        resources = Path(self.options.quorvel).resolve().parent.parent / "Resources"
        app = self.make_bundle()
        for entry in resources.iterdir():
            if entry.name != "workspace.js":
                (app / "Resources" / entry.name).symlink_to(entry)
        page = self.page_probe() + (resources / "workspace.js").read_text()
        (app / "Resources" / "workspace.js").write_text(page)

        ports = self.root / "chat-ports"
        self.start(["/usr/bin/python3", str(Path(__file__).parent.parent / "assistant" / "chat_server.py"),
                    "--port-file", str(ports)])
        wait_for("the chat server's port", lambda: ports.exists() and ports.read_text().strip())
        self.chat_port = int(ports.read_text().split()[0])
        self.settings_file = self.root / "data" / "HalvaneNative" / "ai-settings.json"
        self.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.settings_file.write_text(json.dumps({"endpoint": f"http://127.0.0.1:{self.chat_port}/slow", "model": "m"}))

    def page_probe(self):
        """Script placed before the page's own."""
        return BOOTSTRAP_PROBE if self.options.measure else ""

    def launch(self):
        self.log = self.root / "quorvel.log"
        self.app = self.start([self.quorvel, "--ui-audit", "--settings"], stdout=open(self.log, "w"),
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    # The page through AT-SPI -------------------------------------------------------------------

    def document(self):
        return self.desktop.find(lambda n: n.get_role() == Atspi.Role.DOCUMENT_WEB)

    def node(self, role, name, within=None):
        return self.desktop.find(lambda n: n.get_role() == role and n.get_name() == name, within or self.document())

    def showing(self, node):
        return node is not None and self.desktop.states(node).contains(Atspi.StateType.SHOWING)

    def button(self, name):
        """A push button, or a toggle button (a button with a pressed state), by name."""
        return wait_for(f"the {name} button", lambda: next(
            (b for b in self.all(Atspi.Role.PUSH_BUTTON, name) + self.all(Atspi.Role.TOGGLE_BUTTON, name)
             if self.showing(b)), None))

    def all(self, role, name=None, within=None):
        found = []

        def walk(node):
            for child in self.desktop.children(node):
                if child is None:
                    continue
                if child.get_role() == role and (name is None or child.get_name() == name):
                    found.append(child)
                walk(child)
        root = within or self.document()
        if root is not None:
            walk(root)
        return found

    def field(self, name):
        """A text field by its label (WebKit adds the value or the placeholder to the name of a wrapped field)."""
        def labelled(f):
            return f.get_name() == name or f.get_name().startswith(name + " ")
        return wait_for(f"the {name} field", lambda: next(
            (f for f in self.all(Atspi.Role.ENTRY) + self.all(Atspi.Role.PASSWORD_TEXT)
             if labelled(f) and self.showing(f)), None))

    def text_shown(self, text):
        """A node on screen whose name or text holds this text."""
        def matches(n):
            return (text in (n.get_name() or "") or text in text_of(n)) and self.showing(n)
        return self.desktop.find(matches, self.document())

    def press(self, name):
        self.button(name).do_action(0)

    def fill(self, name, text):
        field = self.field(name)
        field.grab_focus()
        wait_for(f"the {name} field focused", lambda: self.desktop.states(field).contains(Atspi.StateType.FOCUSED))
        key("ctrl+a")
        key("BackSpace")
        if text:
            type_text(text)
        if field.get_role() != Atspi.Role.PASSWORD_TEXT:
            wait_for(f"the {name} field to read {text!r}", lambda: text_of(field) == text)
        elif text:
            # Read masked: every key typed has arrived once the lengths agree (the program takes X
            # input and AT-SPI actions by different ways, so a press could overtake the last keys).
            wait_for(f"the {name} field to hold {len(text)} characters", lambda: len(text_of(field)) == len(text))

    def open_page(self, name):
        nav = wait_for("the navigation", lambda: self.node(Atspi.Role.LANDMARK, "Workspace")
                       or self.desktop.find(lambda n: n.get_name() == "Workspace", self.document()))
        wait_for(f"the {name} entry", lambda: self.node(Atspi.Role.PUSH_BUTTON, name, nav)).do_action(0)
        wait_for(f"the {name} page", lambda: self.heading(name))

    def heading(self, name):
        return next((h for h in self.all(Atspi.Role.HEADING) if self.showing(h) and
                     (h.get_name() == name or text_of(h) == name) and h.get_attributes().get("level") == "1"), None)

    def screenshot(self, name):
        artifacts = Path(self.options.artifacts)
        artifacts.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(artifacts / f"workspace-{name}.png")], check=True)

    # The cases ----------------------------------------------------------------------------------

    def the_page_starts_with_the_saved_service(self):
        wait_for("the Settings page", lambda: self.heading("Settings"), timeout=30)
        # The fields come from the answer to "bootstrap".
        wait_for("the endpoint from bootstrap",
                 lambda: text_of(self.field("Endpoint")) == f"http://127.0.0.1:{self.chat_port}/slow")
        assert text_of(self.field("Model")) == "m"
        nav = self.desktop.find(lambda n: n.get_name() == "Workspace", self.document())
        names = [b.get_name() for b in self.all(Atspi.Role.PUSH_BUTTON, within=nav)]
        assert names == PAGES + ["Search"], names

    def settings_save_the_service_and_keep_the_key_in_the_key_store(self):
        endpoint = f"http://127.0.0.1:{self.chat_port}/markdown"
        self.fill("Endpoint", endpoint)
        self.fill("Model", "page-model")
        self.fill("API key", KEY)
        self.press("Save")
        wait_for("the saved note", lambda: self.text_shown("Saved."))
        assert json.loads(self.settings_file.read_text()) == {"endpoint": endpoint, "model": "page-model"}
        schema = Secret.Schema.new(APP_ID + ".Password", Secret.SchemaFlags.NONE,
                                   {"service": Secret.SchemaAttributeType.STRING,
                                    "account": Secret.SchemaAttributeType.STRING})
        stored = Secret.password_lookup_sync(schema, {"service": APP_ID + ".native.ai", "account": endpoint}, None)
        assert stored == KEY, stored
        leaks = [str(p) for p in self.root.rglob("*") if p.is_file() and not p.is_symlink()
                 and p.stat().st_size < 50_000_000 and KEY.encode() in p.read_bytes()]
        assert leaks == [], leaks
        # An empty field reads as its placeholder.
        assert text_of(self.field("API key")) in ("", "Leave empty to keep the stored key"), "the key stayed in the form"
        self.screenshot("settings-light")

    def a_chat_turn_shows_the_markdown_answer(self):
        self.open_page("Assistant")
        self.fill("Message", "what is a monad")
        key("Return")
        log = wait_for("the conversation", lambda: self.node(Atspi.Role.LOG, "Conversation")
                       or self.desktop.find(lambda n: n.get_name() == "Conversation", self.document()))
        wait_for("the answer's heading", lambda: any(text_of(h) == "Monads" for h in self.all(Atspi.Role.HEADING, within=log)))
        # The list marker reads as an embedded object.
        items = [text_of(i).replace("\ufffc", "").strip() for i in self.all(Atspi.Role.LIST_ITEM, within=log)]
        assert items == ["first step", "second step"], items
        assert not self.text_shown("## Monads"), "the Markdown source is shown"
        assert text_of(self.field("Message")) == ""
        self.screenshot("assistant-light")

    def stop_cancels_and_keeps_the_draft(self):
        disconnects = self.chat_stats()["disconnects"].get("/markdown", 0)
        hits = self.chat_stats()["hits"].get("/markdown/chat/completions", 0)
        self.fill("Message", "wait for the answer")
        key("Return")
        wait_for("the chat request at the server",
                 lambda: self.chat_stats()["hits"].get("/markdown/chat/completions", 0) > hits)
        self.press("Stop")
        wait_for("the cancelled note", lambda: self.text_shown(CANCELLED))
        wait_for("the draft back", lambda: text_of(self.field("Message")) == "wait for the answer")
        wait_for("the chat exchange dropped", lambda: self.chat_stats()["disconnects"].get("/markdown", 0) > disconnects)
        self.button("Send")

    def a_capture_is_attached_to_the_next_turn(self):
        images = self.chat_stats()["images"].get("/markdown", 0)
        self.press("Screenshot")
        # The tool grabs the pointer some time after it starts: drag until the page has the screenshot.
        done = threading.Event()

        def drag():
            while not done.is_set():
                subprocess.run(DRAG, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
                done.wait(0.3)
        dragger = threading.Thread(target=drag, daemon=True)
        dragger.start()
        try:
            wait_for("the screenshot preview", lambda: self.node(Atspi.Role.IMAGE, "Screenshot to send")
                     or self.desktop.find(lambda n: n.get_name() == "Screenshot to send", self.document()), timeout=60)
        finally:
            done.set()
            dragger.join(timeout=40)
        self.button("Remove screenshot")
        self.screenshot("assistant-capture-light")
        self.fill("Message", "what does this show")
        key("Return")
        wait_for("the screenshot at the chat server", lambda: self.chat_stats()["images"].get("/markdown", 0) > images)
        wait_for("the screenshot in the conversation",
                 lambda: self.desktop.find(lambda n: n.get_name() == "Attached screenshot", self.document()))
        wait_for("the composer emptied", lambda: text_of(self.field("Message")) == "")

    def a_recording_shows_its_transcript(self):
        self.open_page("Voice")
        self.press("Start recording")
        wait_for("the recording", lambda: self.button("Stop recording"))
        # Played until heard whole: the first words may fall before the sound server records.
        for _ in range(5):
            subprocess.run(["paplay", "--raw", "--rate=16000", "--channels=1", "--format=s16le",
                            "--device=" + os.environ["QUORVEL_TEST_SINK"], self.recording()], check=True, timeout=60)
            try:
                wait_for("the transcript", lambda: SPOKEN in text_of(self.field("Transcript")), timeout=10)
                break
            except AssertionError:
                continue
        else:
            raise AssertionError(f"never heard {SPOKEN!r}; transcript {text_of(self.field('Transcript'))!r}")
        self.screenshot("voice-recording-light")
        self.press("Stop recording")
        wait_for("the recording stopped", lambda: self.button("Start recording"))
        assert SPOKEN in text_of(self.field("Transcript"))

    @staticmethod
    def recording():
        """Debian's PocketSphinx test recording of "go forward ten meters" (16 kHz 16-bit mono)."""
        listing = subprocess.run(["dpkg", "-L", "pocketsphinx-testdata"], capture_output=True, text=True, check=True)
        return next(line for line in listing.stdout.splitlines() if line.endswith("/goforward.raw"))

    def start_at_login_writes_the_autostart_entry(self):
        self.open_page("Settings")
        entry = self.root / "config" / "autostart" / (APP_ID + ".desktop")

        def switch():
            # Below the fold of the page, so not necessarily showing.
            return next(iter(self.all(Atspi.Role.TOGGLE_BUTTON, "Start Quorvel at login")), None)
        wait_for("the start-at-login switch", switch).do_action(0)
        wait_for("the autostart entry", entry.exists)
        assert f'Exec="{self.quorvel}"' in entry.read_text(), entry.read_text()
        wait_for("the switch on", lambda: self.desktop.states(switch()).contains(Atspi.StateType.CHECKED))
        switch().do_action(0)
        wait_for("the autostart entry removed", lambda: not entry.exists())
        # Back to the top of the page, where the next case looks for its heading.
        next(h for h in self.all(Atspi.Role.HEADING, "Settings")).scroll_to(Atspi.ScrollType.TOP_LEFT)
        wait_for("the Settings heading in view", lambda: self.heading("Settings"))

    def the_launchers_explain_row_fills_the_assistant(self):
        self.open_page("Settings")
        subprocess.run([self.quorvel, "--toggle"], check=True, timeout=30)
        wait_for("the launcher", self.desktop.field_focused)
        type_text("explain what is a functor")
        wait_for("the explain row", lambda: self.desktop.rows() and self.desktop.selected() is not None)
        key("Return")
        wait_for("the Assistant page", lambda: self.heading("Assistant"))
        wait_for("the draft", lambda: text_of(self.field("Message")) == "what is a functor")
        pressed = [b.get_name() for b in self.all(Atspi.Role.TOGGLE_BUTTON) + self.all(Atspi.Role.PUSH_BUTTON)
                   if self.desktop.states(b).contains(Atspi.StateType.PRESSED)
                   or self.desktop.states(b).contains(Atspi.StateType.CHECKED)]
        assert "Explain" in pressed, pressed

    def the_clipboard_page_shows_and_takes_text(self):
        holder = self.start(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        holder.stdin.write(b"copied from elsewhere")
        holder.stdin.close()
        wait_for("the clipboard", lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                                         capture_output=True, timeout=10).stdout == b"copied from elsewhere")
        self.open_page("Clipboard")
        wait_for("the clipboard text", lambda: self.text_shown("copied from elsewhere"))
        self.screenshot("clipboard-light")
        self.fill("Draft", "a draft to copy")
        self.press("Copy draft")
        wait_for("the draft on the clipboard", lambda: subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout == b"a draft to copy")

    def every_page_in_dark(self):
        for name in ("Voice", "Devices"):
            self.open_page(name)
            self.screenshot(f"{name.lower()}-light")
        self.open_page("Settings")
        wait_for("the Dark choice", lambda: self.all(Atspi.Role.RADIO_BUTTON, "Dark"))[0].do_action(0)
        wait_for("dark chosen", lambda: self.desktop.states(self.all(Atspi.Role.RADIO_BUTTON, "Dark")[0])
                 .contains(Atspi.StateType.CHECKED))
        for name in PAGES:
            self.open_page(name)
            self.screenshot(f"{name.lower()}-dark")

    def the_folder_chooser_fits_a_small_screen(self):
        """GTK's own chooser on the 1280x800 screen: room left for its title bar and the desktop's panels."""
        self.open_page("Settings")
        # Below the fold of the page: pressed through its action, not found by what is showing.
        wait_for("the Add folders… button", lambda: self.all(Atspi.Role.PUSH_BUTTON, "Add folders…"))[0].do_action(0)
        dialog = wait_for("the folder chooser", lambda: self.desktop.find(
            lambda n: n.get_role() in (Atspi.Role.FILE_CHOOSER, Atspi.Role.DIALOG) and
            n.get_name() == "Choose search folders", self.desktop.application()))
        # The chooser is shown at its own size first and fitted a moment later, once the window manager
        # has placed it.
        def fits():
            extents = dialog.get_extents(Atspi.CoordType.SCREEN)
            return extents.y >= 0 and extents.y + extents.height <= 800 and extents.height <= 800 * 7 // 8
        try:
            wait_for("the chooser fitted to the screen", fits)
        finally:
            self.screenshot("folder-chooser")
        key("Escape")
        wait_for("the chooser closed", lambda: not self.showing(dialog))

    def report_failure(self):
        print("--- the page's accessible tree ---\n" + "\n".join(self.tree()), file=sys.stderr)

    def tree(self, node=None, depth=0):
        """The page's accessible tree as lines, for the failure report."""
        node = node or self.document()
        if node is None:
            return ["no web document in the accessible tree"]
        lines = [f"{'  ' * depth}{node.get_role_name()} {node.get_name()!r} {text_of(node)[:60]!r}"]
        for child in self.desktop.children(node):
            if child is not None:
                lines.extend(self.tree(child, depth + 1))
        return lines

    def cases(self):
        return [self.the_page_starts_with_the_saved_service,
                self.settings_save_the_service_and_keep_the_key_in_the_key_store,
                self.a_chat_turn_shows_the_markdown_answer, self.stop_cancels_and_keeps_the_draft,
                self.a_capture_is_attached_to_the_next_turn, self.a_recording_shows_its_transcript,
                self.start_at_login_writes_the_autostart_entry, self.the_launchers_explain_row_fills_the_assistant, self.the_clipboard_page_shows_and_takes_text,
                self.the_folder_chooser_fits_a_small_screen,
                self.every_page_in_dark]

    # Measurement --------------------------------------------------------------------------------

    def measure(self):
        """Each round a fresh program: the probe's clock starts when the document starts loading."""
        times = []
        for round in range(self.options.rounds):
            if round:
                self.launch()
            mark = wait_for("the bootstrap mark", lambda: self.desktop.find(
                lambda n: (n.get_name() or "").startswith("bootstrap sent at "), self.document()), timeout=30)
            times.append(float(mark.get_name().rsplit(" ", 1)[1]))
            self.stop(self.app)
            wait_for("the program gone", lambda: self.desktop.application() is None)
        print("document load to bootstrap sent (ms): " + ", ".join(f"{t:.1f}" for t in times) +
              f"; median {statistics.median(times):.1f}")


def page_options():
    parser = arguments()
    parser.add_argument("--artifacts", default="test-artifacts")
    return parser.parse_args()


def measurement_main(run_class):
    """The entry of a benchmark on the real page: the run measures instead of testing."""
    options = page_options()
    options.measure = True
    sys.exit(run_class(options).run())


def main():
    sys.exit(PageRun(page_options()).run())


if __name__ == "__main__":
    main()
