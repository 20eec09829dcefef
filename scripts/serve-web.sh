#!/usr/bin/env bash
# Serves the page that scripts/build-web.sh built (build-web/page/) on
# 127.0.0.1 and prints its address; PORT 0 picks a free one.
#
#   scripts/serve-web.sh [PORT]   (default 8000)
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8000}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((port > 65535)); then
  echo "serve-web.sh: '$port' is not a port number (0 to 65535)" >&2
  exit 2
fi
if [ ! -f build-web/page/perudan.wasm ]; then
  echo "serve-web.sh: build-web/page is not built; run scripts/build-web.sh first" >&2
  exit 1
fi
# Debian's Python, as the tests use; a plain static server with the types
# browsers want for WebAssembly and the manifest, which sends the build's
# .br or .gz copy of a file to a browser that accepts it.
exec /usr/bin/python3 - "$port" build-web/page <<'PYTHON'
import functools
import http.server
import os
import sys
import urllib.parse

class Precompressed(http.server.SimpleHTTPRequestHandler):
    """A file as the build's .br or .gz copy where the browser accepts
    that coding, and the headers a page's <meta> cannot carry."""
    encodings = [("br", ".br"), ("gzip", ".gz")]  # the smaller first

    def accepted(self):
        """The codings Accept-Encoding allows (a q of 0 refuses one)."""
        allowed = set()
        for item in self.headers.get("Accept-Encoding", "").split(","):
            name, *params = [part.strip() for part in item.split(";")]
            q = next((param[2:] for param in params if param.startswith("q=")), "1")
            try:
                if float(q) > 0:
                    allowed.add(name.lower())
            except ValueError:
                pass
        return allowed

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepted = self.accepted()
        for coding, suffix in self.encodings:
            if (coding in accepted or "*" in accepted) and os.path.isfile(path) and os.path.isfile(path + suffix):
                file = open(path + suffix, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", coding)
                self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
                self.end_headers()
                return file
        return super().send_head()

    def end_headers(self):
        # What a <meta> cannot carry: no framing by other sites, no guessed types.
        self.send_header("Content-Security-Policy", "frame-ancestors 'none'")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

class Handler(Precompressed):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    # A NUL byte names no file (the lookup would raise): a bad request.
    def send_head(self):
        if "\0" in urllib.parse.unquote(self.path):
            self.send_error(400, "Bad request: a NUL byte in the path")
            return None
        return super().send_head()

try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])),
                                             functools.partial(Handler, directory=sys.argv[2]))
except OSError as error:
    sys.exit(f"serve-web.sh: cannot serve on 127.0.0.1:{sys.argv[1]}: {error.strerror}")
print(f"perudan: http://127.0.0.1:{server.server_address[1]}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
