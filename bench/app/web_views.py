#!/usr/bin/python3
"""Benchmark, not a test: what the web views cost and how fast they come. The real program starts in the
launcher on a private desktop (run by web_views.sh), with the workspace test page in place of workspace.js
so the page can say when a draft has arrived. Prints the memory of the program and every process below it
(PSS from smaps_rollup, summed) with only the launcher used, after the workspace's first open and with the
device editor open too; the first open (the "chat" row's Return until the page holds the draft, web view,
web process and page load included) and then, warm, the same for `rounds` more openings."""
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from panel_e2e import key, type_text, wait_for  # noqa: E402
from workspace_e2e import Run, arguments  # noqa: E402

# Memory is read once the processes have had this long to finish what an action started.
SETTLE_SECONDS = 3


class Bench(Run):
    def launch(self):
        self.log = self.root / "quorvel.log"
        self.app = self.start([self.quorvel, "--ui-audit"], stdout=open(self.log, "w"), stderr=open(self.log, "a"))
        wait_for("the launcher", self.desktop.field_focused)

    def print_memory(self, moment):
        time.sleep(SETTLE_SECONDS)
        table = self.memory()
        parts = ", ".join(f"{name} {pss / 1024:.1f}" for name, (pss, _) in table.items())
        total_pss = sum(pss for pss, _ in table.values()) / 1024
        total_rss = sum(rss for _, rss in table.values()) / 1024
        load = Path("/proc/loadavg").read_text().split()[:3]
        print(f"memory, {moment}: PSS {total_pss:.1f} MiB, RSS {total_rss:.1f} MiB ({parts}); "
              f"load {' '.join(load)}", flush=True)

    def open_row(self, query, title):
        """Shows the launcher, types the query and waits until the row is selected."""
        if not self.desktop.field_focused():
            subprocess.run([self.quorvel, "--toggle"], check=True, timeout=30)
            wait_for("the launcher", self.desktop.field_focused)
        key("ctrl+a")
        type_text(query)
        wait_for(f"the {title} row", lambda: self.desktop.selected() is not None
                 and self.desktop.rows()[0].startswith(title))

    def chat_to_draft(self, first=False):
        """Milliseconds from the chat row's Return to the page holding the draft, on the page's clock. The
        real page asks for its bootstrap as it loads; the test page is told to on its first load."""
        before = self.page.last_sequence()
        self.open_row("chat what is a monad", "Chat")
        started = time.time()
        key("Return")
        if first:
            self.page.wait_report("loaded")
            self.page.run("(async () => window.quorvelTest.report('bootstrap', "
                          "await window.quorvelTest.post({action: 'bootstrap'})))()")

        def draft_event():
            return next((r for r in self.page.ordered() if r["sequence"] > before and r["kind"] == "event"
                         and r["payload"].get("draft")), None)

        wait_for("the draft", draft_event)
        return (draft_event()["pageTime"] / 1000 - started) * 1000

    def measure(self):
        # Only the launcher used: a query typed and the panel dismissed.
        type_text("clip")
        wait_for("the clipboard row", lambda: (self.desktop.rows() or [""])[0].startswith("Clipboard"))
        key("Escape")
        self.print_memory("only the launcher used")

        cold = self.chat_to_draft(first=True)
        print(f"first open, chat row to the draft in a new page: {cold:.1f} ms", flush=True)
        self.print_memory("workspace open")

        self.open_row("device", "Device settings")
        key("Return")
        wait_for("the device editor", lambda: "loading editor" in self.log.read_text())
        self.print_memory("workspace and device editor open")

        warm = []
        for _ in range(self.options.rounds):
            warm.append(self.chat_to_draft())
        warm.sort()
        p95 = warm[min(len(warm) - 1, round(0.95 * (len(warm) - 1)))]
        print(f"warm, chat row to the draft (n={len(warm)}, includes starting xdotool): min {warm[0]:.1f} ms, "
              f"median {statistics.median(warm):.1f} ms, p95 {p95:.1f} ms", flush=True)


def main():
    sys.exit(Bench(arguments().parse_args()).run())


if __name__ == "__main__":
    main()
