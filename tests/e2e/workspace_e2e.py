#!/usr/bin/python3
"""The workspace window end to end: the real program on a private X server and session bus, a small test
page in place of workspace.js reporting to a loopback server, the loopback chat service as the AI
service, selections set with xclip. Started by run_workspace_e2e.sh; --measure prints figures instead."""
import argparse
import json
import os
import queue
import shutil
import statistics
import subprocess
import sys
import threading
import time
import traceback
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from panel_e2e import Atspi, Desktop, Processes, key, type_text, wait_for  # noqa: E402

HERE = Path(__file__).parent
APP_ID = "app.quorvel.Quorvel"
CANCELLED = "Cancelled. Your draft was kept."
REFUSAL = "Select up to 20,000 characters."
UNAUTHORIZED = {"error": "unauthorized"}


class PageServer:
    """The test page's other end: hands it scripts (GET /next) and collects its reports (POST /report)."""

    def __init__(self):
        self.scripts = queue.Queue()
        self.reports = []
        self.changed = threading.Condition()
        server = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def answer(self, body=b""):
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                try:
                    script = server.scripts.get(timeout=10)
                except queue.Empty:
                    script = ""
                self.answer(script.encode())

            def do_POST(self):
                report = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
                report["received"] = time.time()
                with server.changed:
                    server.reports.append(report)
                    server.changed.notify_all()
                self.answer()

        self.http = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.http.daemon_threads = True
        threading.Thread(target=self.http.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.http.server_port}"

    def run(self, script):
        self.scripts.put(script)

    def ordered(self):
        with self.changed:
            return sorted(self.reports, key=lambda report: report["sequence"])

    def wait_report(self, kind, after=0):
        """The first report of this kind with a sequence number above `after`."""
        return wait_for(f"the page's {kind} report",
                        lambda: next((r for r in self.ordered() if r["kind"] == kind and r["sequence"] > after), None),
                        timeout=30)

    def last_sequence(self):
        reports = self.ordered()
        return reports[-1]["sequence"] if reports else 0

    def events_after(self, sequence):
        return [r["payload"] for r in self.ordered() if r["kind"] == "event" and r["sequence"] > sequence]


class Run(Processes):
    def __init__(self, options):
        super().__init__()
        self.options = options
        self.root = Path(options.root)
        self.desktop = Desktop()
        self.page = PageServer()
        self.chat_port = None

    # Set-up -------------------------------------------------------------------------------------

    def make_bundle(self):
        """A bundle folder of our own holding a copy of the program and its modules, with Resources empty."""
        app = self.root / "app"
        (app / "bin").mkdir(parents=True)
        (app / "Resources").mkdir()
        shutil.copy2(self.options.quorvel, app / "bin" / "quorvel")
        (app / "lib").symlink_to(Path(self.options.quorvel).resolve().parent.parent / "lib")
        self.quorvel = str(app / "bin" / "quorvel")
        return app

    def prepare(self):
        """A bundle of our own: the program copied beside a Resources folder holding the test page."""
        app = self.make_bundle()
        page = (HERE / "workspace_test_page.js").read_text().replace("__REPORT_BASE__", json.dumps(self.page.base))
        (app / "Resources" / "workspace.js").write_text(page)

        ports = self.root / "chat-ports"
        self.start(["/usr/bin/python3", str(HERE.parent / "assistant" / "chat_server.py"), "--port-file", str(ports)])
        wait_for("the chat server's port", lambda: ports.exists() and ports.read_text().strip())
        self.chat_port = int(ports.read_text().split()[0])
        settings = self.root / "data" / "HalvaneNative" / "ai-settings.json"
        settings.parent.mkdir(parents=True, exist_ok=True)
        settings.write_text(json.dumps({"endpoint": f"http://127.0.0.1:{self.chat_port}/slow", "model": "m"}))

    def launch(self):
        self.log = self.root / "quorvel.log"
        self.app = self.start([self.quorvel, "--ui-audit", "--settings"], stdout=open(self.log, "w"),
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        loaded = self.page.wait_report("loaded")
        assert loaded["payload"] == "about:blank", loaded

    def select_primary(self, text):
        """Owns the PRIMARY selection with this text until the next call."""
        for process in [p for p in self.processes if p.args[0] == "xclip"]:
            self.stop(process)
        holder = self.start(["xclip", "-quiet", "-selection", "primary"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        holder.stdin.write(text.encode())
        holder.stdin.close()
        wait_for("the PRIMARY selection", lambda: subprocess.run(
            ["xclip", "-o", "-selection", "primary"], capture_output=True, timeout=10).stdout == text.encode())

    def selected_text(self, word, stdin_text=None):
        """`quorvel --selected-text WORD`, then a round trip to the instance so that it has handled it."""
        command = [self.quorvel, "--selected-text", word]
        if stdin_text is None:
            subprocess.run(command, stdin=subprocess.DEVNULL, check=True, timeout=30)
        else:
            subprocess.run(command, input=stdin_text.encode(), check=True, timeout=30)
        self.sync()

    def sync(self):
        """The instance handles its bus calls in order: when this answers, earlier actions have run."""
        path = "/" + APP_ID.replace(".", "/")
        subprocess.run(["gdbus", "call", "--session", "--dest", APP_ID, "--object-path", path,
                        "--method", "org.gtk.Actions.DescribeAll"], check=True, capture_output=True, timeout=30)

    def chat_stats(self):
        import urllib.request
        with urllib.request.urlopen(f"http://127.0.0.1:{self.chat_port}/stats", timeout=10) as answer:
            return json.load(answer)

    def start_chat(self):
        hits = self.chat_stats()["hits"].get("/slow/chat/completions", 0)
        self.page.run("""(async () => {
          const t = window.quorvelTest;
          t.pendingChat = t.outcome(t.post({action: 'chat', value: {messages: [{role: 'user', content: 'hi'}]}}));
        })()""")
        wait_for("the chat request at the server",
                 lambda: self.chat_stats()["hits"].get("/slow/chat/completions", 0) > hits)

    def chat_outcome(self, after):
        self.page.run("(async () => window.quorvelTest.report('chat', await window.quorvelTest.pendingChat))()")
        return self.page.wait_report("chat", after)["payload"]

    # The cases ----------------------------------------------------------------------------------

    def the_script_is_inlined_whole(self):
        self.page.run("window.quorvelTest.report('inlined', window.quorvelTest.inlined)")
        assert self.page.wait_report("inlined")["payload"] == "</script><p>not the page</p>"

    def foreign_senders_and_bodies_are_unauthorized(self):
        self.page.run(r"""(async () => {
          const t = window.quorvelTest;
          const bodies = {string: 'snippets.read', empty: {}, list: ['snippets.read'], number: 7,
                          numberAction: {action: 5}, noAction: {value: {}}};
          const results = {};
          for (const [name, body] of Object.entries(bodies)) results[name] = await t.outcome(t.post(body));
          results.otherCase = await t.outcome(t.post({action: 'Snippets.read'}));
          results.iframe = await new Promise((resolve) => {
            const frame = document.createElement('iframe');
            window.addEventListener('message', (event) => {
              if (event.source === frame.contentWindow) resolve(event.data);
            });
            setTimeout(() => resolve({error: 'no answer from the frame'}), 10000);
            // Only about:blank may load, so the frame gets its script written into it.
            frame.addEventListener('load', () => {
              const script = frame.contentDocument.createElement('script');
              script.textContent = "window.webkit.messageHandlers.workspace.postMessage({action: 'snippets.read'})" +
                ".then((result) => parent.postMessage({result}, '*'), (error) => parent.postMessage({error: error.message}, '*'))";
              frame.contentDocument.body.appendChild(script);
            });
            frame.src = 'about:blank';
            document.body.appendChild(frame);
          });
          history.pushState(null, '', '#elsewhere');
          results.navigated = await t.outcome(t.post({action: 'snippets.read'}));
          results.navigatedAddress = String(location.href);
          history.pushState(null, '', 'about:blank');
          results.back = await t.outcome(t.post({action: 'Snippets.read'}));
          t.report('refusals', results);
        })()""")
        results = self.page.wait_report("refusals")["payload"]
        for name in ("string", "empty", "list", "number", "numberAction", "noAction", "iframe", "navigated"):
            assert results[name] == UNAUTHORIZED, (name, results[name])
        assert results["navigatedAddress"] == "about:blank#elsewhere", results
        assert results["otherCase"] == {"result": {"ok": False, "error": "unsupported"}}, results
        assert results["back"] == results["otherCase"], results

    def text_service_events_wait_for_bootstrap(self):
        self.select_primary("what is a monad")
        self.selected_text("explain")
        before = self.page.last_sequence()
        assert self.page.events_after(0) == [], "events reached the page before bootstrap"
        self.page.run("""(async () => {
          const t = window.quorvelTest;
          t.report('bootstrap', await t.outcome(t.post({action: 'bootstrap'})));
        })()""")
        reply = self.page.wait_report("bootstrap", before)
        assert reply["payload"]["result"]["ok"] is True, reply
        assert reply["payload"]["result"]["state"]["platform"] == "Linux", reply
        expected = [{"type": "navigate", "route": "settings"},
                    {"type": "navigate", "route": "assistant"},
                    {"type": "navigate", "route": "assistant", "draft": "what is a monad", "action": "explain"}]
        wait_for("the queued events", lambda: len(self.page.events_after(reply["sequence"])) >= len(expected))
        kinds = [r["kind"] for r in self.page.ordered() if r["sequence"] > before]
        assert kinds[0] == "bootstrap", kinds
        assert self.page.events_after(reply["sequence"]) == expected, self.page.events_after(reply["sequence"])

    def too_long_a_selection_is_refused(self):
        before = self.page.last_sequence()
        self.selected_text("explain", stdin_text="a" * 20_001)
        wait_for("the refusal dialog", lambda: self.desktop.find(lambda n: n.get_name() == REFUSAL))
        self.page.run("window.quorvelTest.report('marker', null)")
        marker = self.page.wait_report("marker", before)
        assert self.page.events_after(before) == [], self.page.events_after(before)
        assert marker
        dialog = self.desktop.find(lambda n: n.get_name() == REFUSAL)
        while dialog.get_role() not in (Atspi.Role.ALERT, Atspi.Role.DIALOG, Atspi.Role.FRAME):
            dialog = dialog.get_parent()
        self.desktop.find(lambda n: n.get_role() == Atspi.Role.PUSH_BUTTON, dialog).do_action(0)
        wait_for("the dialog closed", lambda: self.desktop.find(lambda n: n.get_name() == REFUSAL) is None)

    def cancel_ends_a_chat(self):
        before = self.page.last_sequence()
        disconnects = self.chat_stats()["disconnects"].get("/slow", 0)
        self.start_chat()
        self.page.run("""(async () => {
          const t = window.quorvelTest;
          t.report('cancel', await t.outcome(t.post({action: 'cancel'})));
        })()""")
        assert self.page.wait_report("cancel", before)["payload"] == {"result": {"ok": True}}
        assert self.chat_outcome(before) == {"result": {"ok": False, "error": CANCELLED}}
        wait_for("the chat exchange dropped", lambda: self.chat_stats()["disconnects"].get("/slow", 0) > disconnects)

    def a_page_change_ends_a_chat(self):
        before = self.page.last_sequence()
        self.start_chat()
        # The launcher's chat row selects the assistant page, which cancels the running request.
        subprocess.run([self.quorvel, "--toggle"], check=True, timeout=30)
        wait_for("the launcher", self.desktop.field_focused)
        type_text("chat what is a monad")
        wait_for("the chat row", lambda: self.desktop.rows() and self.desktop.selected() is not None)
        key("Return")
        assert self.chat_outcome(before) == {"result": {"ok": False, "error": CANCELLED}}
        wait_for("the draft", lambda: {"type": "navigate", "route": "assistant", "draft": "what is a monad",
                                       "action": "ask"} in self.page.events_after(before))

    # Measurements -------------------------------------------------------------------------------

    def memory(self):
        """PSS in kB of the program and each WebKit process below it, from smaps_rollup."""
        def pss(pid):
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    return int(line.split()[1])
            return 0

        def rss(pid):
            for line in Path(f"/proc/{pid}/status").read_text().splitlines():
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
            return 0

        def children(pid):
            found = []
            for child in subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True,
                                        text=True).stdout.split():
                found.append(int(child))
                found.extend(children(int(child)))
            return found

        table = {"ui": (pss(self.app.pid), rss(self.app.pid))}
        for pid in children(self.app.pid):
            name = Path(f"/proc/{pid}/comm").read_text().strip()
            table[f"{name} {pid}"] = (pss(pid), rss(pid))
        return table

    def measure(self):
        self.page.run("(async () => window.quorvelTest.report('bootstrap', await window.quorvelTest.post({action: 'bootstrap'})))()")
        self.page.wait_report("bootstrap")
        time.sleep(3)  # a benchmark: let both views settle before reading memory
        table = self.memory()
        for name, (pss, rss) in table.items():
            print(f"memory {name}: PSS {pss / 1024:.1f} MB, RSS {rss / 1024:.1f} MB")
        print(f"memory total PSS {sum(p for p, _ in table.values()) / 1024:.1f} MB")
        latencies = []
        for _ in range(self.options.rounds):
            before = self.page.last_sequence()
            subprocess.run([self.quorvel, "--toggle"], check=True, timeout=30)
            wait_for("the launcher", self.desktop.field_focused)
            key("ctrl+a")
            type_text("chat what is a monad")
            wait_for("the chat row", lambda: self.desktop.selected() is not None and self.desktop.rows()[0].startswith("Chat"))
            started = time.time()
            key("Return")
            wait_for("the draft", lambda: any(r["kind"] == "event" and r["payload"].get("draft") for r in self.page.ordered()
                                              if r["sequence"] > before))
            event = next(r for r in self.page.ordered() if r["sequence"] > before and r["kind"] == "event"
                         and r["payload"].get("draft"))
            latencies.append((event["pageTime"] / 1000 - started) * 1000)
        print("chat row to draft (ms, includes starting xdotool): " +
              ", ".join(f"{value:.1f}" for value in latencies) + f"; median {statistics.median(latencies):.1f}")

    def report_failure(self):
        print("page reports:", [(r["sequence"], r["kind"], r["payload"]) for r in self.page.ordered()][-12:],
              file=sys.stderr)

    def cases(self):
        return [self.the_script_is_inlined_whole, self.foreign_senders_and_bodies_are_unauthorized,
                self.text_service_events_wait_for_bootstrap, self.too_long_a_selection_is_refused,
                self.cancel_ends_a_chat, self.a_page_change_ends_a_chat]

    def run(self):
        try:
            self.prepare()
            self.launch()
            if self.options.measure:
                self.measure()
                return 0
            for case in self.cases():
                print(f"workspace e2e: {case.__name__}", flush=True)
                case()
            return 0
        except Exception:
            traceback.print_exc()
            self.report_failure()
            if getattr(self, "app", None) is not None and self.app.poll() is not None:
                print(f"the program ended with status {self.app.returncode}", file=sys.stderr)
            log = self.root / "quorvel.log"
            if log.exists():
                print("--- program log ---\n" + log.read_text(), file=sys.stderr)
            return 1
        finally:
            for process in list(self.processes):
                self.stop(process)


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--rounds", type=int, default=10)
    return parser


def main():
    sys.exit(Run(arguments().parse_args()).run())


if __name__ == "__main__":
    main()
