#!/usr/bin/python3
"""Benchmark, not a test: while Quorvel is hidden another process takes the clipboard 1,000 times, 100 a
second, in two runs of 500 (the history keeps 500): how many texts each run left out of the saved
history. Then the clipboard page filters those 500 entries (about 1,000 characters each) as a query is
typed and erased: the time from each edit to the rows laid out. Started by clipboard_history.sh."""
import json
import os
import random
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from clipboard_history_e2e import HERE, HistoryRun  # noqa: E402
from panel_e2e import key, wait_for  # noqa: E402
from workspace_page_e2e import measurement_main  # noqa: E402

PROBE = Path(__file__).with_name("clipboard_filter.js")
WORDS = ("copy paste crème brûlée straße déjà vu naïve façade release notes meeting draft address invoice "
         "password reset token server deploy rollback branch merge review kernel driver build test").split()
QUERIES = ["entry 4", "crème 12", "deploy", "entry 0499"]


def cpu_ticks(pid):
    """The CPU time (in clock ticks) the process has used so far."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class FilterRun(HistoryRun):
    def page_probe(self):
        return PROBE.read_text()

    def copy_all(self, texts):
        """One process copies the texts at 100 a second; returns how many the saved history lacks."""
        listing = self.root / "texts.txt"
        listing.write_text("\n".join(texts) + "\n")
        copier = self.start(["/usr/bin/python3", str(HERE / "clipboard_owner.py"), "--texts", str(listing),
                             "--rate", "100"], stdout=subprocess.PIPE, text=True)
        assert copier.stdout.readline().strip() == "owned"
        assert copier.stdout.readline().strip() == "done"
        copier.wait(timeout=30)
        self.processes.remove(copier)
        last = texts[-1]
        try:
            wait_for("the last text saved", lambda: last in self.saved_texts(), timeout=30)
        except AssertionError:
            pass
        saved = set(self.saved_texts())
        return sum(1 for text in texts if text not in saved)

    def measure(self):
        short = [f"copy {i:04d}" for i in range(500)]
        rng = random.Random(7)
        long = [f"entry {i:04d} " + " ".join(rng.choice(WORDS) for _ in range(150)) for i in range(500)]
        missed = [self.copy_all(short), self.copy_all(long)]
        print(f"texts copied at 100 a second by another process: 2 runs of 500, missed {missed[0]} and {missed[1]}")

        self.open_clipboard_page()
        wait_for("the history's first rows", lambda: len(self.rows()) >= 20, timeout=60)
        for query in QUERIES:
            subprocess.run(["xdotool", "type", "--delay", "120", query], check=True)
            key("ctrl+a", "BackSpace")
        expected = sum(len(q) for q in QUERIES) + len(QUERIES)
        # Looked for in the whole program: within the document first found it was now and then missed.
        mark = wait_for("the filter times", lambda: self.desktop.find(
            lambda n: (n.get_name() or "").startswith("filter times ") and
            len(json.loads(n.get_name()[len("filter times "):])) >= expected), timeout=60)
        times = json.loads(mark.get_name()[len("filter times "):])
        print(f"filtering 500 entries, {len(times)} edits (ms, input to rows laid out): median "
              f"{statistics.median(times):.1f}, 90th percentile {sorted(times)[int(len(times) * 0.9)]:.1f}, "
              f"slowest {max(times):.1f}; over one frame (16.7 ms): {sum(1 for t in times if t > 16.7)}")

        # At rest, the search focused, the pointer over the rows: nothing on the page moves.
        subprocess.run(["xdotool", "mousemove", "640", "400"], check=True)
        web = subprocess.run(["pgrep", "-P", str(self.app.pid), "WebKitWebProces"], capture_output=True,
                             text=True).stdout.split()
        processes = {"web process": int(web[0]), "program": self.app.pid}
        seconds = 3
        before = {name: cpu_ticks(pid) for name, pid in processes.items()}
        time.sleep(seconds)
        ticks = seconds * os.sysconf("SC_CLK_TCK")
        used = {name: (cpu_ticks(pid) - before[name]) / ticks * 100 for name, pid in processes.items()}
        print("at rest over the rows, share of one core: " +
              ", ".join(f"{name} {share:.0f} %" for name, share in used.items()))


if __name__ == "__main__":
    measurement_main(FilterRun)
