#!/usr/bin/python3
"""Benchmark, not a test: a change of the desktop's colour scheme (the test portal's signal) until the
launcher's pixels change, read from the X server. Started by appearance_change.sh."""
import argparse
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

import setup_e2e  # noqa: E402
from panel_e2e import type_text, wait_for  # noqa: E402


class Measure(setup_e2e.Run):
    def measure(self, changes):
        d = self.desktop
        (self.root / "data" / "applications" / "zylo-recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Zylo Recorder\nExec=true\n")
        self.launch("bench", 2)
        wait_for("the launcher", d.field_focused, setup_e2e.TIMEOUT)
        type_text("zylo")
        wait_for("the row selected", lambda: d.selected() == "Zylo Recorder")
        box = d.field().get_extents(0)
        x, y = box.x - 6, box.y + box.height // 2
        root = Gdk.get_default_root_window()

        def pixel():
            return tuple(Gdk.pixbuf_get_from_window(root, x, y, 1, 1).get_pixels()[:3])

        samples = []
        scheme = 1
        for _ in range(changes):
            before = pixel()
            start = time.monotonic()
            self.portal.stdin.write(f"{scheme}\n".encode())
            self.portal.stdin.flush()
            while pixel() == before:
                if time.monotonic() - start > 5:
                    raise AssertionError("the launcher never changed colour")
            samples.append((time.monotonic() - start) * 1000)
            assert self.portal.stdout.readline().strip() == b"changed"
            scheme = 2 if scheme == 1 else 1
            # Lets the toolkit setting follow, as it does between a user's changes.
            time.sleep(0.5)
        samples.sort()
        print(f"colour scheme change -> launcher redrawn: n={len(samples)} median {statistics.median(samples):.1f} ms"
              f"  min {samples[0]:.1f}  max {samples[-1]:.1f}  (the probe's own pixel reads included)")


def main():
    parser = argparse.ArgumentParser()
    for name in ("--quorvel", "--holder", "--root", "--artifacts"):
        parser.add_argument(name, required=True)
    parser.add_argument("--changes", type=int, default=20)
    options = parser.parse_args()
    run = Measure(options)
    try:
        run.measure(options.changes)
    finally:
        for process in list(run.processes):
            run.stop(process)


if __name__ == "__main__":
    main()
