# SPDX-License-Identifier: MIT
"""Serves the installed page on 127.0.0.1 with the headers a static host sends.

    python3 scripts/serve_page.py DIR [PORT]

Every answer carries the page's Content Security Policy, the one its
index.html names in its meta tag (the page's one home for it, which also
holds from a folder opened as file://), and X-Content-Type-Options: nosniff,
so that each file is taken only for the type it is sent as. PORT 0 takes a
free port; the address is printed once the server listens (scripts/web.sh
serve, and the browser tests, which read it).
"""

import functools
import html.parser
import http.server
import os
import sys

# The types the page's files are sent as, whatever the machine's own
# mime.types says (.webmanifest and .wasm are missing from many).
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".wasm": "application/wasm",
}


class _PolicyReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.policy = None

    def handle_starttag(self, tag, attrs):
        fields = dict(attrs)
        if tag == "meta" and (fields.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = fields.get("content")


def page_policy(directory):
    """The policy the page's index.html names in its meta tag."""
    reader = _PolicyReader()
    with open(os.path.join(directory, "index.html"), encoding="utf-8") as page:
        reader.feed(page.read())
    if not reader.policy:
        raise SystemExit(f"{directory}/index.html names no Content-Security-Policy")
    return reader.policy


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, policy, **kwargs):
        self.policy = policy
        super().__init__(*args, **kwargs)

    def end_headers(self):
        # On every answer, errors included: a host's headers are not the
        # page's choice file by file.
        self.send_header("Content-Security-Policy", self.policy)
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    directory = os.path.abspath(argv[1])
    port = int(argv[2]) if len(argv) == 3 else 8000
    handler = functools.partial(PageHandler, directory=directory, policy=page_policy(directory))
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Vibrelo is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C ends it)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
