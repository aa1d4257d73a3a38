#!/usr/bin/env python3
"""Serves the browser build's site folder: a file's gzip copy (NAME.gz, written by the build) to a browser
that accepts gzip, the right types (.wasm as application/wasm), and "no-cache", so that a browser always
asks whether it holds the latest build (an unchanged file costs a 304). Only files inside the folder are
served; anything else is a 404.

    web-serve.py SITE_DIR [--port N] [--bind ADDRESS]     (port 0: any free port)

Prints "serving http://ADDRESS:PORT/" once it listens.
"""
import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".svg": "image/svg+xml", ".png": "image/png",
         ".webmanifest": "application/manifest+json", ".json": "application/json"}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."

    def do_GET(self):
        self.serve(True)

    def do_HEAD(self):
        self.serve(False)

    def serve(self, body):
        rel = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/") or "index.html"
        if rel.endswith("/"):
            rel += "index.html"
        path = os.path.realpath(os.path.join(self.root, rel))
        if not path.startswith(self.root + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        send, encoding = path, None
        if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path + ".gz"):
            send, encoding = path + ".gz", "gzip"
        stat = os.stat(send)
        modified = email.utils.formatdate(os.stat(path).st_mtime, usegmt=True)
        tag = '"%x-%x%s"' % (int(stat.st_mtime_ns), stat.st_size, "-gz" if encoding else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", tag)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, fmt, *args):
        if os.environ.get("DEADLANE_SERVE_LOG"):
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build's site folder.")
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("web-serve: no index.html in %s (build the browser version first)" % args.site)
    Handler.root = os.path.realpath(args.site)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    host, port = server.server_address[:2]
    print("serving http://%s:%d/" % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
