#!/usr/bin/python3
"""A loopback chat/completions service for the assistant's tests and benchmark.

The path before "/chat/completions" picks the answer: /echo, /spaces, /length, /empty-choices,
/blank, /status/<code>, /redirect, /at-cap, /over-cap, /slow, /stall, /trickle, /bench,
/late-body/<ms>/<ms> (headers after the first pause, the body after the second), /markdown (holds
while the last message says "wait", else answers MARKDOWN_REPLY).
GET /stats answers {"hits": {path: count}, "disconnects": {path: count}, "images": {route: count}}, where
"images" counts the PNG data-URL image parts of the requests each route received.
The listening port (and the TLS port, when a certificate is given) go to --port-file.
"""
import argparse
import json
import os
import select
import socket
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SUFFIX = "/chat/completions"
REPLY_CAP = 2_000_000
WAIT_LIMIT = 60.0

stats_lock = threading.Lock()
hits = {}
disconnects = {}
images = {}


def count(table, key):
    with stats_lock:
        table[key] = table.get(key, 0) + 1


def png_parts(body):
    """The image parts of a request's messages whose address is a PNG data URL."""
    try:
        messages = json.loads(body).get("messages", [])
    except (ValueError, AttributeError):
        return []
    parts = [part for message in messages if isinstance(message, dict) and isinstance(message.get("content"), list)
             for part in message["content"] if isinstance(part, dict) and part.get("type") == "image_url"]
    return [part for part in parts if isinstance(part.get("image_url"), dict)
            and str(part["image_url"].get("url", "")).startswith("data:image/png;base64,")]


def reply_body(content, finish_reason="stop"):
    return json.dumps({"id": "x", "choices": [{"index": 0, "finish_reason": finish_reason,
                                                "message": {"role": "assistant", "content": content}}],
                       "usage": {"total_tokens": 1}}).encode()


def reply_of_size(size):
    prefix = b'{"choices":[{"finish_reason":"stop","message":{"content":"'
    suffix = b'"}}]}'
    return prefix + b"a" * (size - len(prefix) - len(suffix)) + suffix


BENCH_REPLY = reply_of_size(REPLY_CAP)
MARKDOWN_REPLY = "## Monads\n\nA monad **wraps** a value.\n\n- first step\n- second step\n\n```\nreturn x >>= f\n```\n"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def peer_gone(self, timeout):
        readable, _, _ = select.select([self.connection], [], [], timeout)
        if not readable:
            return False
        try:
            return self.connection.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def hold(self, route, tick=0.05, on_tick=None):
        """Keeps the connection open until the client goes away (or a long limit passes)."""
        deadline = time.monotonic() + WAIT_LIMIT
        while time.monotonic() < deadline:
            if self.peer_gone(tick):
                count(disconnects, route)
                break
            if on_tick:
                try:
                    on_tick()
                except OSError:
                    count(disconnects, route)
                    break
        self.close_connection = True

    def do_GET(self):
        if self.path == "/stats":
            with stats_lock:
                body = json.dumps({"hits": hits, "disconnects": disconnects, "images": images}).encode()
            self.send(200, body)
        else:
            self.send(404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        route = self.path[: -len(SUFFIX)] if self.path.endswith(SUFFIX) else self.path
        count(hits, self.path)
        for _ in png_parts(body):
            count(images, route)
        if route == "/echo":
            received = {"method": self.command, "path": self.path,
                        "headers": {name.lower(): value for name, value in self.headers.items()},
                        "body": json.loads(body)}
            self.send(200, reply_body(json.dumps(received)))
        elif route == "/spaces":
            self.send(200, reply_body("  Hi  "))
        elif route == "/length":
            self.send(200, reply_body("cut sho", "length"))
        elif route == "/empty-choices":
            self.send(200, json.dumps({"choices": []}).encode())
        elif route == "/blank":
            self.send(200, reply_body(" \n\t "))
        elif route.startswith("/status/"):
            self.send(int(route.rsplit("/", 1)[1]), b'{"error":{"message":"refused"}}')
        elif route == "/redirect":
            target = "http://localhost:%d/redirect-target%s" % (self.server.server_port, SUFFIX)
            self.send(302, b"", [("Location", target)])
        elif route == "/at-cap":
            self.send(200, reply_of_size(REPLY_CAP))
        elif route == "/over-cap":
            self.send(200, reply_of_size(REPLY_CAP + 1))
        elif route == "/slow":
            self.hold(route)
        elif route == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b'{"choices"')
            self.wfile.flush()
            self.hold(route)
        elif route == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.flush()

            def one_byte():
                self.wfile.write(b" ")
                self.wfile.flush()
            self.hold(route, on_tick=one_byte)
        elif route.startswith("/late-body/"):
            headers_after, body_after = (int(ms) / 1000 for ms in route.split("/")[2:4])
            body = reply_body("late")
            time.sleep(headers_after)
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.flush()
            time.sleep(body_after)
            self.wfile.write(body)
        elif route == "/markdown":
            last = json.loads(body)["messages"][-1]["content"]
            if "wait" in json.dumps(last):
                self.hold(route)
            else:
                self.send(200, reply_body(MARKDOWN_REPLY))
        elif route == "/bench":
            self.send(200, BENCH_REPLY)
        else:
            self.send(404)


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    args = parser.parse_args()

    ThreadingHTTPServer.daemon_threads = True
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    ports = [str(plain.server_port)]
    servers = [plain]
    if args.tls_cert:
        secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        ports.append(str(secure.server_port))
        servers.append(secure)
    for server in servers:
        serve(server)

    temporary = args.port_file + ".tmp"
    with open(temporary, "w") as out:
        out.write(" ".join(ports) + "\n")
    os.replace(temporary, args.port_file)
    threading.Event().wait()


if __name__ == "__main__":
    main()
