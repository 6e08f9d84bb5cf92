"""A small WebDriver client for Debian's chromedriver and headless Chromium.

Standard library only: the W3C WebDriver protocol over HTTP with urllib, a
static file server on 127.0.0.1, and a PNG reader for screenshots. Used by
the browser test and the web benchmark.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request
import zlib

CHROMIUM = os.environ.get("TRUCK_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("TRUCK_CHROMEDRIVER", "/usr/bin/chromedriver")

# A phone held upright: a touch screen, a mobile viewport.
PHONE = {"width": 412, "height": 915, "pixelRatio": 1.0, "touch": True, "mobile": True}


class WebDriverError(RuntimeError):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def log_message(self, *args):
        pass

    def do_GET(self):
        page = self.server.pages.get(self.path.split("?")[0])
        if page is None:
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def end_headers(self):
        # A reload must fetch the build again, not a cached copy of an older one.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class StaticServer:
    """Serves a folder on 127.0.0.1 at a free port from a thread of its own;
    `pages` adds pages by path ({"/x.html": b"..."})."""

    def __init__(self, folder, pages=None):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.pages = pages or {}
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """One headless Chromium session driven through chromedriver."""

    def __init__(self, width=1280, height=720, phone=None, log_dir=None):
        self.profile = tempfile.mkdtemp(prefix="truck-chromium-")
        self.port = free_port()
        self.driver_log = open(os.path.join(log_dir or self.profile, f"chromedriver-{self.port}.log"),
                               "wb")
        self.driver = subprocess.Popen(
            [CHROMEDRIVER, f"--port={self.port}", "--allowed-ips=127.0.0.1"],
            stdout=self.driver_log, stderr=subprocess.STDOUT)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        try:
            self._wait_for_driver()
            self.session = self._start(width, height, phone)
        except BaseException:
            self.close()
            raise

    # ---- the protocol --------------------------------------------------------

    def _call(self, method, path, body=None, timeout=120):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                answer = json.loads(r.read() or b"{}")
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read()).get("value", {})
            except ValueError:
                value = {}
            raise WebDriverError(f"{method} {path}: {value.get('error', e.code)}: "
                                 f"{value.get('message', '')[:500]}") from None
        return answer.get("value")

    def _s(self, method, path, body=None, timeout=120):
        return self._call(method, f"/session/{self.session}{path}", body, timeout)

    def _wait_for_driver(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.driver.poll() is not None:
                raise WebDriverError("chromedriver stopped at its start")
            try:
                if self._call("GET", "/status", timeout=2).get("ready"):
                    return
            except (OSError, WebDriverError):
                pass
            time.sleep(0.1)
        raise WebDriverError("chromedriver did not answer within 20 s")

    def _start(self, width, height, phone):
        args = [
            "--headless=new",
            f"--user-data-dir={self.profile}",
            f"--window-size={width},{height}",
            # WebGL 2 without a GPU: ANGLE over SwiftShader, Chromium's own
            # software renderer.
            "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist",
            # Nothing may reach out of the machine or change between runs.
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--disable-quic",
            "--disable-extensions", "--disable-default-apps", "--mute-audio",
            # A page in a background window must not be slowed down.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--autoplay-policy=no-user-gesture-required",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        options = {"binary": CHROMIUM, "args": args}
        if phone:
            options["mobileEmulation"] = {"deviceMetrics": phone}
        caps = {"browserName": "chrome", "goog:chromeOptions": options,
                "goog:loggingPrefs": {"browser": "ALL"}, "pageLoadStrategy": "normal"}
        answer = self._call("POST", "/session", {"capabilities": {"alwaysMatch": caps}})
        return answer["sessionId"]

    # ---- what the tests use ----------------------------------------------------

    def on_every_page(self, script):
        """Runs script in every page this session opens, before the page's own."""
        self._s("POST", "/goog/cdp/execute",
                {"cmd": "Page.addScriptToEvaluateOnNewDocument", "params": {"source": script}})

    def open(self, url):
        self._s("POST", "/url", {"url": url})

    def reload(self):
        self._s("POST", "/refresh", {})

    def run(self, script, *args):
        """Runs a function body in the page and returns what it returns."""
        return self._s("POST", "/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args, timeout=60):
        """Runs a function body whose last argument is a callback to call with the result."""
        self._s("POST", "/timeouts", {"script": int(timeout * 1000)})
        return self._s("POST", "/execute/async", {"script": script, "args": list(args)},
                       timeout=timeout + 30)

    def wait_for(self, script, timeout=60, what="the page"):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(f"return ({script});")
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{what}: `{script}` not true within {timeout} s")
            time.sleep(0.1)

    def screenshot(self):
        return base64.b64decode(self._s("GET", "/screenshot"))

    def tap(self, x, y, hold_ms=80):
        """A finger's tap at viewport point (x, y), in CSS pixels."""
        finger = {"type": "pointer", "id": "finger1", "parameters": {"pointerType": "touch"},
                  "actions": [
                      {"type": "pointerMove", "duration": 0, "origin": "viewport",
                       "x": int(round(x)), "y": int(round(y))},
                      {"type": "pointerDown", "button": 0},
                      {"type": "pause", "duration": hold_ms},
                      {"type": "pointerUp", "button": 0}]}
        self._s("POST", "/actions", {"actions": [finger]})
        self._s("DELETE", "/actions")

    def touch(self, fingers, hold_ms):
        """Several fingers pressed at once and held: [(x, y), ...] in CSS pixels."""
        chains = []
        for i, (x, y) in enumerate(fingers):
            chains.append({"type": "pointer", "id": f"finger{i + 1}",
                           "parameters": {"pointerType": "touch"},
                           "actions": [
                               {"type": "pointerMove", "duration": 0, "origin": "viewport",
                                "x": int(round(x)), "y": int(round(y))},
                               {"type": "pointerDown", "button": 0},
                               {"type": "pause", "duration": hold_ms},
                               {"type": "pointerUp", "button": 0}]})
        self._s("POST", "/actions", {"actions": chains}, timeout=hold_ms / 1000 + 120)
        self._s("DELETE", "/actions")

    def browser_log(self):
        """The page's console lines since the last call: [{level, message}, ...]."""
        return self._s("POST", "/se/log", {"type": "browser"}) or []

    def close(self):
        if self.session:
            try:
                self._call("DELETE", f"/session/{self.session}", timeout=30)
            except (OSError, WebDriverError):
                pass
            self.session = None
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        self.driver_log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---- PNG --------------------------------------------------------------------


def png_pixels(png):
    """Decodes an 8-bit RGB or RGBA PNG: (width, height, channels, rows of bytes)."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if not header:
        raise ValueError("PNG without a header")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or not channels or interlace:
        raise ValueError(f"PNG kind not read here (depth {depth}, colour {colour})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def distinct_colours(png, step=7):
    """The number of distinct colours among a grid of samples of the picture."""
    width, height, channels, rows = png_pixels(png)
    seen = set()
    for y in range(0, height, step):
        row = rows[y]
        for x in range(0, width, step):
            seen.add(row[x * channels:x * channels + 3])
    return len(seen)
