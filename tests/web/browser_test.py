#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium, driven by chromedriver.

    python3 tests/web/browser_test.py [--build build/web] [--phone-shot FILE]

Serves the build on 127.0.0.1 and checks, sideways (1280x720) and on an
upright phone (412x915 at pixel ratio 2.625, a touch screen):
  - the page reaches its first menu frame with no console error;
  - fingers tap through the menus to a drive, at the widgets' rects read
    through the game's console, and hold the gas and the steering at once;
  - the screenshots are pictures, not a blank canvas;
  - a coin balance set through the console is there after a reload, once the
    copy to IndexedDB that follows the write has ended;
  - a damaged store in IndexedDB is set aside with a console line and the
    game starts with defaults;
  - a data bundle that cannot be loaded gives one clear message on the page.
Standard library only. Exit status 0 when every check held.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdriver as wd  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARGS = None
SITE = {}

MENU = "MenuCanvas/"
PROFILE_FORM = MENU + "ProfilePanel/EditProfilePanel/"
AD = "AdFullScreen"
# The shape of the IndexedDB database emscripten's IDBFS keeps a mounted
# folder in: one database named after the mount point, one object store.
IDB_NAME, IDB_STORE, STORE_FILE = "/persist", "FILE_DATA", "/persist/progress.db"

# Headless Chromium has no screen to fill: once a page is in its emulated
# full screen, the touches it sends can no longer be cancelled, as if the
# browser had given them to a gesture, which a phone does not do to a page
# that takes every touch. The request is recorded and refused, as a browser
# that will not go full screen refuses it.
NO_FULL_SCREEN = """
window.truckTestFullScreenAsked = 0;
Element.prototype.requestFullscreen = function () {
  window.truckTestFullScreenAsked += 1;
  return Promise.reject(new TypeError('no full screen in this browser'));
};
"""


# ctest's code for a test that did not run (SKIP_RETURN_CODE).
SKIPPED = 77


def find_page(build):
    for rel in ("app/truckgame.html", "truckgame.html"):
        if os.path.isfile(os.path.join(build, rel)):
            return rel
    print(f"browser test: no truckgame.html in {build}, skipped (build it: bash scripts/web.sh "
          "--build-only)", file=sys.stderr)
    sys.exit(SKIPPED)


def page_errors(entries):
    """The console lines that count as the page's errors."""
    bad = []
    for e in entries:
        if e.get("level") != "SEVERE":
            continue
        # The browser asks every site for an icon by itself; the game has none
        # to serve, and that is no fault of the page.
        if "/favicon.ico" in e.get("message", ""):
            continue
        bad.append(e["message"])
    return bad


class Game:
    """The game's page in one browser session, with the console and taps."""

    def __init__(self, browser, test):
        self.b, self.t = browser, test
        self.log = []
        browser.on_every_page(NO_FULL_SCREEN)

    def open(self, path=None):
        started = time.monotonic()
        self.b.open(SITE["server"].url(path or SITE["page"]))
        self.b.wait_for("window.Module && Module.truckReady === true", 60, "the first menu frame")
        self.collect()
        return time.monotonic() - started

    def collect(self):
        """Takes in the console lines so far and fails on an error among them."""
        entries = self.b.browser_log()
        self.log += [e.get("message", "") for e in entries]
        errors = page_errors(entries)
        self.t.assertFalse(errors, "console errors of the page:\n" + "\n".join(errors))

    def console(self, line):
        out = self.b.run("return Module.truckConsole(arguments[0]);", line)
        self.t.assertIsInstance(out, str, f"truckConsole({line!r})")
        return out

    def expect(self, line):
        out = self.console(line)
        self.t.assertNotRegex(out, r"(?m)^line \d+: ", f"`{line}` failed")
        return out

    def frames(self, n=3):
        """Lets the page draw n frames, so a touch has been taken in."""
        self.b.run_async("var done = arguments[arguments.length - 1], left = %d;"
                         "function next() { if (--left <= 0) done(true); "
                         "else requestAnimationFrame(next); } requestAnimationFrame(next);" % n)

    def point_of(self, path):
        """The centre of the part of a widget inside the page, in CSS pixels."""
        out = self.console(f"print rect {path}")
        m = re.search(r"screen (-?\d+) (-?\d+) (\d+) (\d+)", out)
        self.t.assertIsNotNone(m, f"no rect for {path}: {out}")
        x, y, w, h = map(int, m.groups())
        # The game's screen points start at the canvas's corner; a widget in
        # a strip wider than the screen shows only in part, where a finger
        # can reach.
        left, top, width, height = self.b.run(
            "var r = document.querySelector('canvas').getBoundingClientRect();"
            "return [r.left, r.top, innerWidth, innerHeight];")
        x0, y0 = max(left + x, 0), max(top + y, 0)
        x1, y1 = min(left + x + w, width), min(top + y + h, height)
        self.t.assertTrue(x1 - x0 >= 8 and y1 - y0 >= 8,
                          f"{path} is out of the page's reach: {out.strip()}")
        return (x0 + x1) / 2, (y0 + y1) / 2

    def close_ad(self):
        """A full-screen ad over the game is closed with its X, as a player
        closes it; True while one was shown."""
        if not self.shown(AD):
            return False
        if self.shown(AD + "/CloseButton"):
            self.b.tap(*self.point_of(AD + "/CloseButton"))
        self.frames(5)
        return True

    def wait_until(self, line, timeout=20, what=""):
        """Lets frames go by until the console line (an expect) holds."""
        deadline = time.monotonic() + timeout
        while self.console(line).startswith("line "):
            self.t.assertLess(time.monotonic(), deadline, f"{what}`{line}` never held")
            if not self.close_ad():
                self.frames(5)

    def tap(self, path, then=None, timeout=20):
        """A finger's tap on the widget at path, once it shows with no ad over
        it; waits until `then` holds."""
        deadline = time.monotonic() + timeout
        while self.close_ad():
            self.t.assertLess(time.monotonic(), deadline, f"before tapping {path}: an ad stays")
        self.wait_until(f"expect shown {path}", timeout, "before a tap: ")
        x, y = self.point_of(path)
        try:
            self.b.tap(x, y)
        except wd.WebDriverError as e:
            self.t.fail(f"tapping {path} at ({x:.0f}, {y:.0f}): {e}")
        self.frames()
        if then:
            self.wait_until(then, timeout, f"after tapping {path}: ")

    def shown(self, path):
        return not self.console(f"expect shown {path}").startswith("line ")

    def screenshot_is_a_picture(self, what):
        png = self.b.screenshot()
        colours = wd.distinct_colours(png)
        self.t.assertGreater(colours, 16, f"{what}: the screenshot is blank ({colours} colours)")
        return png

    def wait_for_copy_after(self, since):
        """Waits until IndexedDB holds a file of /persist written after `since`."""
        newest = self.b.run_async(
            "var done = arguments[arguments.length - 1], since = arguments[0];"
            "var deadline = Date.now() + 20000;"
            "function look() {"
            "  var req = indexedDB.open(%r);"
            "  req.onerror = function() { done(-1); };"
            "  req.onsuccess = function() {"
            "    var db = req.result, newest = 0;"
            "    if (!db.objectStoreNames.contains(%r)) { db.close(); return again(0); }"
            "    var cur = db.transaction(%r).objectStore(%r).openCursor();"
            "    cur.onsuccess = function() {"
            "      var c = cur.result;"
            "      if (c) { var t = +new Date(c.value.timestamp); if (t > newest) newest = t;"
            "               c.continue(); }"
            "      else { db.close(); again(newest); }"
            "    };"
            "  };"
            "}"
            "function again(newest) {"
            "  if (newest >= since || Date.now() > deadline) done(newest);"
            "  else setTimeout(look, 100);"
            "}"
            "look();" % (IDB_NAME, IDB_STORE, IDB_STORE, IDB_STORE), since, timeout=40)
        self.t.assertGreaterEqual(newest, since, "the write never reached IndexedDB")

    def drive_by_touch(self):
        """From the main menu to a drive, every step a tap at a widget."""
        self.expect("expect scene MainMenu")
        if self.shown("MenuPopups/DailyReward/Box/CloseButton"):
            self.tap("MenuPopups/DailyReward/Box/CloseButton",
                     "expect hidden MenuPopups/DailyReward")
        self.tap(MENU + "MainMenuPanel/PlayButton")
        self.t.assertTrue(self.b.run("return window.truckTestFullScreenAsked > 0;"),
                          "a tap did not ask for the full screen")
        if self.shown(MENU + "ProfileRequiredPanel"):
            self.tap(MENU + "ProfileRequiredPanel/CreateProfileButton",
                     f"expect shown {PROFILE_FORM}NameField")
            # Typing is the phone's keyboard, not a tap: the console types.
            self.expect(f"type {PROFILE_FORM}NameField Tester")
            self.expect(f"type {PROFILE_FORM}AgeField 30")
            self.tap(PROFILE_FORM + "SaveButton",
                     "expect shown MenuPopups/ViewProfilePanel/Box/CloseButton")
            self.tap("MenuPopups/ViewProfilePanel/Box/CloseButton",
                     f"expect shown {MENU}MainMenuPanel/PlayButton")
            self.tap(MENU + "MainMenuPanel/PlayButton")
        self.expect(f"expect shown {MENU}GaragePanel/PlayButton")
        self.tap(MENU + "GaragePanel/PlayButton", f"expect shown {MENU}ModeSelectionPanel")
        self.tap(MENU + "ModeSelectionPanel/CareerButton",
                 f"expect shown {MENU}LevelSelectionPanel/PlayButton")
        self.tap(MENU + "LevelSelectionPanel/LevelStrip/Content/Level1")
        self.tap(MENU + "LevelSelectionPanel/PlayButton",
                 f"expect shown {MENU}WeatherSelectionPanel/ClearDayButton")
        self.tap(MENU + "WeatherSelectionPanel/ClearDayButton", "expect scene GamePlay", 60)
        self.tap("ObjectivesPanel/OKButton", "expect hidden ObjectivesPanel", 30)
        # Engine on, then two fingers at once: the gas pedal and the steering.
        if "START" in self.expect("print text RCCCanvas/StartEngineButton"):
            self.tap("RCCCanvas/StartEngineButton", "expect text RCCCanvas/StartEngineButton STOP")
        gas, steer = self.point_of("RCCCanvas/Gas"), self.point_of("RCCCanvas/Steering")
        self.b.touch([gas, steer], hold_ms=2500)
        self.frames()
        out = self.expect("print truck")
        speed = float(re.search(r"speed (-?[\d.]+) km/h", out).group(1))
        self.t.assertGreater(speed, 1.0, f"the held gas pedal did not move the truck: {out}")
        self.collect()


def browser(**kw):
    return wd.Browser(log_dir=SITE["logs"], **kw)


class LandscapeTest(unittest.TestCase):
    def test_touch_to_a_drive_and_a_reload_keeps_the_coins(self):
        with browser(phone={**wd.PHONE, "width": 1280, "height": 720, "mobile": False}) as b:
            g = Game(b, self)
            g.open()
            g.screenshot_is_a_picture("the menu")
            g.drive_by_touch()
            g.screenshot_is_a_picture("the drive")

            # The balance is kept once the copy out after its write has ended.
            since = b.run("return Date.now();")
            g.expect("set TotalCoins int 4321")
            g.wait_for_copy_after(since)
            b.reload()
            b.wait_for("window.Module && Module.truckReady === true", 60, "the page again")
            g.expect("expect coins 4321")
            g.collect()

class PhoneTest(unittest.TestCase):
    def test_upright_phone_taps_to_a_drive(self):
        with browser(phone={**wd.PHONE, "pixelRatio": ARGS.pixel_ratio}) as b:
            g = Game(b, self)
            g.open()
            shape = b.run("return [innerWidth, innerHeight, navigator.maxTouchPoints];")
            self.assertEqual(shape[:2], [wd.PHONE["width"], wd.PHONE["height"]])
            self.assertGreater(shape[2], 0, "the page sees no touch screen")
            g.drive_by_touch()
            png = g.screenshot_is_a_picture("the drive upright")
            if ARGS.phone_shot:
                with open(ARGS.phone_shot, "wb") as f:
                    f.write(png)


class BadInputTest(unittest.TestCase):
    def test_a_damaged_store_is_set_aside_and_the_game_starts_with_defaults(self):
        with browser(phone=wd.PHONE) as b:
            g = Game(b, self)
            g.open()
            defaults = g.expect("print coins")
            since = b.run("return Date.now();")
            g.expect("set TotalCoins int 777")
            g.wait_for_copy_after(since)
            # Off the game's page (which copies its folder out as it goes),
            # then garbage in place of the store's file, its companions gone.
            b.open(SITE["server"].url("truck-test-blank.html"))
            time.sleep(1)
            ok = b.run_async(
                "var done = arguments[arguments.length - 1], file = arguments[0];"
                "var req = indexedDB.open(%r);"
                "req.onerror = function() { done('open: ' + req.error); };"
                "req.onsuccess = function() {"
                "  var db = req.result;"
                "  if (!db.objectStoreNames.contains(%r)) { done('no object store'); return; }"
                "  var tx = db.transaction(%r, 'readwrite'), st = tx.objectStore(%r);"
                "  var junk = new Uint8Array(4096);"
                "  for (var i = 0; i < junk.length; i++) junk[i] = (i * 151 + 7) & 255;"
                "  st.put({timestamp: new Date(), mode: 33188, contents: junk}, file);"
                "  st.delete(file + '-wal'); st.delete(file + '-shm');"
                "  tx.oncomplete = function() { db.close(); done('ok'); };"
                "  tx.onerror = function() { done('write: ' + tx.error); };"
                "};" % (IDB_NAME, IDB_STORE, IDB_STORE, IDB_STORE), STORE_FILE)
            self.assertEqual(ok, "ok")
            g.open()
            self.assertEqual(g.expect("print coins"), defaults, "the game did not start afresh")
            aside = [m for m in g.log if "store:" in m and "damaged" in m]
            self.assertTrue(aside, "no console line says the store was set aside")

    def test_a_missing_data_bundle_gives_one_clear_message(self):
        page_dir = os.path.dirname(os.path.join(ARGS.build, SITE["page"]))
        data = [f for f in os.listdir(page_dir) if f.endswith(".data")]
        self.assertTrue(data, "the build has no data bundle to leave out")
        site = tempfile.mkdtemp(prefix="truck-web-nodata-")
        try:
            for f in os.listdir(page_dir):
                if not f.endswith(".data"):
                    os.symlink(os.path.join(os.path.abspath(page_dir), f), os.path.join(site, f))
            server = wd.StaticServer(site)
            try:
                with browser(width=1280, height=720) as b:
                    b.open(server.url(os.path.basename(SITE["page"])))
                    # The page reads "Loading..." while the bundle comes in;
                    # then a message must take its place.
                    text = b.wait_for(
                        "(function() { var t = document.body.innerText.trim();"
                        "  return t.length > 0 && !/^Loading/.test(t) && t; })()",
                        30, "a message about the missing bundle")
                    time.sleep(1)
                    self.assertFalse(b.run("return !!(window.Module && Module.truckReady);"))
                    lines = [t for t in b.run("return document.body.innerText;").split("\n")
                             if t.strip()]
                    self.assertEqual(len(lines), 1, f"not one message: {lines}")
                    self.assertTrue(text)
            finally:
                server.close()
        finally:
            shutil.rmtree(site, ignore_errors=True)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--phone-shot", help="write the upright phone's drive screenshot here")
    # A common phone's ratio, whose drawable is not a whole multiple of the
    # page's size: the drive's buttons and views must still draw and take taps.
    parser.add_argument("--pixel-ratio", type=float, default=2.625,
                        help="the upright phone's device pixel ratio (default 2.625)")
    ARGS, rest = parser.parse_known_args()
    SITE["page"] = find_page(ARGS.build)
    SITE["logs"] = tempfile.mkdtemp(prefix="truck-web-test-")
    # An empty page on the game's origin (so with its IndexedDB) where the
    # game is not running, for changing what the game stored.
    SITE["server"] = wd.StaticServer(ARGS.build, pages={
        "/truck-test-blank.html": b"<!doctype html><title>blank</title>"})
    ok = False
    try:
        ok = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result.wasSuccessful()
    finally:
        SITE["server"].close()
        if not ok:
            for name in sorted(os.listdir(SITE["logs"])):
                with open(os.path.join(SITE["logs"], name), errors="replace") as f:
                    tail = f.readlines()[-30:]
                print(f"---- {name}, its end:\n{''.join(tail)}", file=sys.stderr)
        shutil.rmtree(SITE["logs"], ignore_errors=True)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
