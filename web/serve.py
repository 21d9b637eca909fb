#!/usr/bin/python3
"""Serves the built site with its precompressed files: for X it sends X.br or X.gz, with
Content-Encoding, when the browser accepts that encoding, and tells caches that names
with a content hash never change. Listens on 127.0.0.1 unless told otherwise.

Usage: serve.py [--bind ADDRESS] [--port N] [--plain] [--max-connections N] [--idle-exit SECONDS] [SITE]
  SITE defaults to build-wasm/site; port 0 picks a free one, and the port is printed.
"""
import argparse
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".woff2": "font/woff2",
    ".png": "image/png", ".webmanifest": "application/manifest+json", ".txt": "text/plain; charset=utf-8",
}
HASHED = re.compile(r"\.[0-9a-f]{10}\.\w+$")


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    compressed = True
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def file_for(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        name = os.path.normpath(path).lstrip("/")
        if name.startswith("..") or name.endswith((".gz", ".br")):
            return None
        full = os.path.join(self.site, name)
        return full if os.path.isfile(full) else None

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def answer(self, with_body):
        full = self.file_for()
        if full is None:
            self.send_error(404)
            return
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        sent, encoding = full, None
        for candidate, suffix in (("br", ".br"), ("gzip", ".gz")):
            if self.compressed and candidate in accepted and os.path.isfile(full + suffix):
                sent, encoding = full + suffix, candidate
                break
        with open(sent, "rb") as source:
            data = source.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        immutable = HASHED.search(full) is not None
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        self.end_headers()
        if with_body:
            self.wfile.write(data)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection it no longer needs is no fault of ours.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Serves the built page with its precompressed files.")
    parser.add_argument("site", nargs="?", default="build-wasm/site")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8741)
    parser.add_argument("--max-connections", type=int, default=0, help="stop after this many connections (0: never)")
    parser.add_argument("--plain", action="store_true", help="send every file uncompressed, for comparison")
    parser.add_argument("--idle-exit", type=float, default=0, help="stop after this long without a request")
    options = parser.parse_args()
    Handler.site = os.path.abspath(options.site)
    Handler.compressed = not options.plain
    server = Server((options.bind, options.port), Handler)
    print(server.server_address[1], flush=True)
    if options.idle_exit > 0:
        server.timeout = options.idle_exit
    handled = 0
    while options.max_connections == 0 or handled < options.max_connections:
        served = []
        server.handle_timeout = lambda: served.append(False)
        server.handle_request()
        if served:
            break  # idle for too long
        handled += 1
    server.server_close()


if __name__ == "__main__":
    sys.exit(main())
