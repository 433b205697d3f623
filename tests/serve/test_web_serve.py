# SPDX-License-Identifier: MIT
"""`scripts/web.sh serve` publishes the installed page and nothing of the build.

Starts the command as a user would, on a free port (it builds the web
preset first when that is out of date), then asks it for the page and for
what only the build folder holds: the page is served as it is installed, the
build's cache, rules and test programs answer 404, and every answer carries
the headers a static host sends (the page's policy, nosniff, each file's
type).

    python3 tests/serve/test_web_serve.py
"""

import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import scaled  # noqa: E402

PAGE = os.path.join(ROOT, "build", "web-page")


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


class WebServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.log = tempfile.TemporaryFile()
        # Another program may take the free port before the server binds it:
        # then the server ends at once, and another port is tried.
        for _ in range(3):
            cls.port = free_port()
            cls.server = subprocess.Popen(
                [os.path.join(ROOT, "scripts", "web.sh"), "serve", str(cls.port)],
                cwd=ROOT,
                stdout=cls.log,
                stderr=subprocess.STDOUT,
                start_new_session=True,
            )
            if cls._wait_until_serving():
                return
        raise AssertionError(f"scripts/web.sh serve never answered:\n{cls._log_text()}")

    @classmethod
    def _wait_until_serving(cls):
        # The first start may build the whole web preset.
        deadline = time.monotonic() + scaled(900)
        while time.monotonic() < deadline:
            if cls.server.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", cls.port), timeout=scaled(1)):
                    return True
            except OSError:
                time.sleep(0.2)
        cls._stop()
        raise AssertionError(f"scripts/web.sh serve did not listen in time:\n{cls._log_text()}")

    @classmethod
    def _log_text(cls):
        cls.log.seek(0)
        return cls.log.read().decode(errors="replace")[-4000:]

    @classmethod
    def _stop(cls):
        if cls.server.poll() is None:
            os.killpg(cls.server.pid, signal.SIGTERM)
            try:
                cls.server.wait(timeout=scaled(10))
            except subprocess.TimeoutExpired:
                os.killpg(cls.server.pid, signal.SIGKILL)
                cls.server.wait()

    @classmethod
    def tearDownClass(cls):
        cls._stop()
        cls.log.close()

    def get(self, path):
        """The status and body of GET path, sent as written."""
        status, _, body = self.get_with_headers(path)
        return status, body

    def get_with_headers(self, path):
        """The status, headers and body of GET path."""
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}{path}", timeout=scaled(10)) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()

    def test_the_page_is_served_as_installed(self):
        status, body = self.get("/")
        self.assertEqual(status, 200)
        with open(os.path.join(PAGE, "index.html"), "rb") as page:
            self.assertEqual(body, page.read(), "/ is not the installed index.html")
        # Everything installed is there to fetch, byte for byte.
        for name in sorted(os.listdir(PAGE)):
            with self.subTest(name=name):
                status, body = self.get("/" + name)
                self.assertEqual(status, 200)
                with open(os.path.join(PAGE, name), "rb") as installed:
                    self.assertEqual(body, installed.read())

    def test_every_answer_carries_a_hosts_headers(self):
        with open(os.path.join(PAGE, "index.html"), encoding="utf-8") as page:
            policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', page.read()).group(1)
        for directive in ("default-src 'self'", "script-src 'self' 'wasm-unsafe-eval'", "object-src 'none'"):
            self.assertIn(directive, policy.split("; "))
        # The type each of the page's files is sent as, by its ending.
        types = {
            ".html": "text/html",
            ".js": "text/javascript",
            ".css": "text/css",
            ".webmanifest": "application/manifest+json",
            ".svg": "image/svg+xml",
            ".png": "image/png",
            ".wasm": "application/wasm",
        }
        names = sorted(os.listdir(PAGE))
        endings = {os.path.splitext(name)[1] for name in names}
        self.assertTrue({".html", ".js", ".css", ".webmanifest", ".svg", ".png"} <= endings, endings)
        for path in ["/"] + ["/" + name for name in names] + ["/CMakeCache.txt"]:
            with self.subTest(path=path):
                status, headers, _ = self.get_with_headers(path)
                self.assertEqual(headers.get("Content-Security-Policy"), policy)
                self.assertEqual(headers.get("X-Content-Type-Options"), "nosniff")
                if status == 200:
                    ending = os.path.splitext(path)[1] or ".html"
                    self.assertIn(ending, types, f"{path}: no type is known for it")
                    self.assertEqual(headers.get_content_type(), types[ending])

    def test_the_build_folder_is_not_served(self):
        # Each exists in build/web, next to the page files the build leaves there.
        build_only = [
            "/CMakeCache.txt",
            "/build.ninja",
            "/cmake_install.cmake",
            "/compile_commands.json",
            "/CMakeFiles/",
            "/tests/",
            "/../web/CMakeCache.txt",
            "/%2e%2e/web/CMakeCache.txt",
            "/..%2fweb%2fbuild.ninja",
        ]
        web_build = os.path.join(ROOT, "build", "web")
        self.assertTrue(os.path.exists(os.path.join(web_build, "CMakeCache.txt")), "no web build to compare with")
        for path in build_only:
            with self.subTest(path=path):
                status, body = self.get(path)
                self.assertEqual(status, 404, f"{path} answers {status}: {body[:200]!r}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
