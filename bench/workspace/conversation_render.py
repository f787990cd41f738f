#!/usr/bin/python3
"""Benchmark, not a test: the real workspace page in the real program's WebKit view shows the answer to
a 20th turn (a conversation of 39 messages sent, 19 long answers with code blocks already shown).
Prints the script time from the answer's arrival to the page's DOM holding it, the same plus the layout
it forces, and how many earlier messages were touched. Started by conversation_render.sh."""
import json
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from panel_e2e import wait_for  # noqa: E402
from workspace_page_e2e import PageRun, measurement_main  # noqa: E402

DRIVER = Path(__file__).with_name("conversation_render.js")


class RenderRun(PageRun):
    def page_probe(self):
        return DRIVER.read_text().replace("__ROUNDS__", str(self.options.rounds))

    def measure(self):
        mark = wait_for("the driver's figures", lambda: self.desktop.find(
            lambda n: (n.get_name() or "").startswith("conversation render "), self.document()), timeout=300)
        results = json.loads(mark.get_name()[len("conversation render "):])
        script = [r["script"] for r in results]
        layout = [r["layout"] for r in results]
        print(f"new answer in a 39-message conversation, {len(results)} rounds (ms): script " +
              ", ".join(f"{t:.1f}" for t in script) + f"; median {statistics.median(script):.1f}; "
              f"with layout median {statistics.median(layout):.1f}; "
              f"earlier messages touched: {max(r['changed'] for r in results)}; "
              f"answers shown: {results[-1]['shown']}")


if __name__ == "__main__":
    measurement_main(RenderRun)
