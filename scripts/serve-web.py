#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 the way a good web host does (make serve-web).

    serve-web.py SITE_DIR PORT

A file with a precompressed copy beside it (name.br, name.gz) is sent as that copy when the
browser accepts its encoding, with Content-Encoding and Vary: Accept-Encoding; every file gets
its type (application/wasm for the code, so it compiles while it downloads) and Cache-Control:
no-cache (the names do not change between builds; the offline worker keeps its own copy).
"""
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        if not real.startswith(root + os.sep) or not os.path.isfile(real):
            self.send_error(404)
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        encoding, body = None, real
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in [a.split(";")[0].strip() for a in accepted.split(",")] and os.path.isfile(real + suffix):
                encoding, body = name, real + suffix
                break
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(real)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        return f


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    site, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Serving {site} on http://127.0.0.1:{port}/ (Ctrl+C stops it)")
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
