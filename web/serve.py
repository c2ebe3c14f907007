#!/usr/bin/env python3
"""Serves the built page of the web version from one folder on 127.0.0.1 only.

usage: serve.py FOLDER PORT   (PORT 0 picks a free one; the address is printed on the first line)

It sends what any static server hosting the game should (docs/WEB.md):
  - a file with its content's hash in its name (jewelkin.1a2b3c4d5e6f.wasm) never changes, so it
    is kept for a year and never asked about again: Cache-Control: public, max-age=31536000,
    immutable;
  - every other file (index.html, the service worker, the manifest, the icons) is asked about on
    every visit: Cache-Control: no-cache, with an ETag so an unchanged one costs a 304;
  - the precompressed twin scripts/build-web wrote beside a file (NAME.br, NAME.gz) when the
    browser accepts it, with Content-Encoding and Vary: Accept-Encoding, and the type of NAME.
"""
import email.utils
import functools
import hashlib
import http.server
import os
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # connections kept open, as a phone's browser keeps them
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
        ".png": "image/png",
        ".svg": "image/svg+xml",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
        name = os.path.basename(path)
        if not os.path.isfile(path) or name.endswith((".br", ".gz")):
            self.send_error(404, "File not found")
            return None
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, served = None, path
        for enc, suffix in ENCODINGS:
            if enc in accepted and os.path.isfile(path + suffix):
                encoding, served = enc, path + suffix
                break
        st = os.stat(served)
        etag = '"%s"' % hashlib.sha1(f"{served}:{st.st_size}:{st.st_mtime_ns}".encode()).hexdigest()[:20]
        has_twin = any(os.path.isfile(path + s) for _, s in ENCODINGS)
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_common(name, etag, has_twin)
            self.end_headers()
            return None
        f = open(served, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(st.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_common(name, etag, has_twin)
        self.end_headers()
        return f

    def send_common(self, name, etag, has_twin):
        self.send_header("ETag", etag)
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        if has_twin:
            self.send_header("Vary", "Accept-Encoding")

    def log_message(self, fmt, *args):
        sys.stderr.write("serve-web: " + (fmt % args) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
