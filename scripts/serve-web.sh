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
# Debian's Python, as the tests use; a plain static server with the MIME
# type browsers want for WebAssembly.
exec /usr/bin/python3 - "$port" build-web/page <<'PYTHON'
import functools
import http.server
import sys
import urllib.parse

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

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
