#!/usr/bin/python3
"""A keyboard for end-to-end runs: serves a hidraw node of the supported model on a packet socket and
answers the editor's vendor commands (docs/keyboard-protocol.md) as its firmware would. Writes
devices.json for QUORVEL_SCRIPTED_HIDRAW and its state (keys, active layer, commits, requests) to
state.json after every command."""
import argparse
import json
import os
import socket
import threading
from pathlib import Path

VENDOR_DESCRIPTOR = [0x06, 0x60, 0xFF, 0x09, 0x61, 0xA1, 0x01, 0x85, 0x03, 0x09, 0x62, 0x95, 0x3F, 0x75, 0x08,
                     0x81, 0x02, 0x09, 0x63, 0x91, 0x02, 0xC0]
LAYERS, ROWS, COLUMNS = 2, 2, 3


def checksum(payload):
    value = 0
    for byte in payload[:62]:
        value ^= byte
    return value


class Firmware:
    def __init__(self, folder):
        self.folder = folder
        # Layer 0: A B C / D E F; layer 1: 1 2 3 / 4 5 6 (HID usages).
        self.keys = [[[0x04 + r * COLUMNS + c for c in range(COLUMNS)] for r in range(ROWS)],
                     [[0x1E + r * COLUMNS + c for c in range(COLUMNS)] for r in range(ROWS)]]
        self.stored = json.loads(json.dumps(self.keys))
        self.layer = 0
        self.commits = 0
        self.requests = 0
        self.lock = threading.Lock()
        self.save()

    def save(self):
        state = {"keys": self.keys, "stored": self.stored, "layer": self.layer, "commits": self.commits,
                 "requests": self.requests}
        temporary = self.folder / "state.json.tmp"
        temporary.write_text(json.dumps(state))
        os.replace(temporary, self.folder / "state.json")

    def answer(self, payload):
        command, args = payload[0], payload[1:]
        status, data = 0, []
        if command == 0x01:
            data = [1]
        elif command == 0x02:
            data = [LAYERS, ROWS, COLUMNS]
        elif command in (0x03, 0x04):
            layer, row, column = args[0], args[1], args[2]
            if layer >= LAYERS or row >= ROWS or column >= COLUMNS:
                status = 1
            elif command == 0x03:
                code = self.keys[layer][row][column]
                data = [layer, row, column, code >> 8, code & 0xFF]
            else:
                self.keys[layer][row][column] = (args[3] << 8) | args[4]
                data = [layer, row, column]
        elif command == 0x05:
            self.stored = json.loads(json.dumps(self.keys))
            self.commits += 1
        elif command == 0x06:
            if args[0] >= LAYERS:
                status = 1
            else:
                self.layer = args[0]
                data = [self.layer]
        else:
            status = 2
        out = [0] * 63
        for index, byte in enumerate([command, status, *data]):
            out[index] = byte
        out[62] = checksum(out)
        return bytes([3, *out])

    def serve(self, connection):
        with connection:
            while True:
                report = connection.recv(4096)
                if not report:
                    return
                if len(report) != 64 or report[0] != 3 or checksum(report[1:]) != report[63]:
                    continue
                with self.lock:
                    self.requests += 1
                    answer = self.answer(list(report[1:]))
                    self.save()
                connection.send(answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--hid-id", required=True)
    options = parser.parse_args()
    folder = Path(options.folder)
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / "hidraw0"
    server = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    server.bind(str(path))
    server.listen(4)
    firmware = Firmware(folder)
    (folder / "devices.json").write_text(json.dumps([{"path": str(path), "hidID": options.hid_id,
                                                      "product": "Probe Keyboard", "descriptor": VENDOR_DESCRIPTOR}]))
    while True:
        connection, _ = server.accept()
        threading.Thread(target=firmware.serve, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
