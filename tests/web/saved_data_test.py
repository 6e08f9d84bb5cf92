#!/usr/bin/env python3
"""Saved data in the browser that the game cannot use, in headless Chromium.

    python3 tests/web/saved_data_test.py [--build build/web]

The progress lives in /persist, kept in IndexedDB (the database "/persist",
one object store of files, as emscripten's IDBFS keeps it). For each kind of
bad saved data, written into IndexedDB from a blank page of the same site
while the game is not running: the game reaches its menu with a console
line saying where the data was moved, starts with empty progress, has no
console error, and saves again (a coin balance survives a reload). A damaged
progress file in a healthy database is the browser test's own case.
Standard library only; exit status 0 when every case held, 77 without a build.
"""

import argparse
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdriver as wd  # noqa: E402

ARGS = None
SITE = {}
BLANK = b'<!doctype html><html><head><link rel="icon" href="data:,"></head><body></body></html>'

# Puts one entry into the game's file store; "badtime" gives it a number for
# a time, which emscripten's own read-in would trip over.
PUT_ENTRY = """
var done = arguments[arguments.length - 1], key = arguments[0], kind = arguments[1];
var req = indexedDB.open('/persist');
req.onerror = function() { done('open: ' + req.error); };
req.onsuccess = function() {
  var db = req.result, tx = db.transaction(['FILE_DATA'], 'readwrite');
  var bytes = new Uint8Array([1, 2, 3, 4]);
  tx.objectStore('FILE_DATA').put({timestamp: kind == 'badtime' ? 12345 : new Date(),
                                   mode: 33188, contents: bytes}, key);
  tx.oncomplete = function() { db.close(); done('ok'); };
  tx.onerror = function() { done('write: ' + tx.error); };
};"""

# Another program's database under the game's name, at a later version.
FOREIGN_DATABASE = """
var done = arguments[arguments.length - 1];
var del = indexedDB.deleteDatabase('/persist');
del.onerror = function() { done('delete: ' + del.error); };
del.onsuccess = function() {
  var req = indexedDB.open('/persist', 30);
  req.onupgradeneeded = function() { req.result.createObjectStore('notes', {keyPath: 'id'}); };
  req.onerror = function() { done('open: ' + req.error); };
  req.onsuccess = function() {
    var db = req.result, tx = db.transaction(['notes'], 'readwrite');
    tx.objectStore('notes').put({id: 7, text: 'not the game'});
    tx.oncomplete = function() { db.close(); done('ok'); };
  };
};"""

DATABASES = """
var done = arguments[arguments.length - 1];
indexedDB.databases().then(function(l) { done(l.map(function(d) { return d.name; })); });"""


def find_page(build):
    for rel in ("app/truckgame.html", "truckgame.html"):
        if os.path.isfile(os.path.join(build, rel)):
            return rel
    print(f"saved data test: no truckgame.html in {build}, skipped", file=sys.stderr)
    sys.exit(77)


class SavedData(unittest.TestCase):
    def console(self, b, line):
        return b.run("return Module.truckConsole(arguments[0]);", line).strip()

    def open_game(self, b):
        b.open(SITE["server"].url(SITE["page"]))
        b.wait_for("window.Module && Module.truckReady === true", 60, "the first menu frame")

    def test_bad_saved_data_is_set_aside_and_the_game_starts_afresh(self):
        cases = [
            ("an entry of another shape", lambda b: b.run_async(PUT_ENTRY, "/persist/x.bin",
                                                                "badtime"),
             "an entry of another shape at /persist/x.bin"),
            ("an entry outside the folder", lambda b: b.run_async(PUT_ENTRY, "/data/levels.json",
                                                                  "ok"),
             "an entry outside /persist"),
            ("another program's database", lambda b: b.run_async(FOREIGN_DATABASE),
             "not the game's storage"),
        ]
        with wd.Browser(width=1280, height=720) as b:
            for name, damage, says in cases:
                with self.subTest(name):
                    self.open_game(b)
                    self.console(b, "set TotalCoins int 77")
                    time.sleep(2)  # the copy out to IndexedDB after the write
                    b.open(SITE["server"].url("truck-blank.html"))
                    self.assertEqual(damage(b), "ok")
                    b.browser_log()
                    self.open_game(b)
                    self.assertEqual(self.console(b, "print coins"), "coins 0")
                    log = b.browser_log()
                    lines = [e["message"] for e in log if "store:" in e.get("message", "")]
                    self.assertTrue(any(says in m and "/persist.damaged-" in m for m in lines),
                                    f"no console line says it was set aside: {lines}")
                    errors = [e["message"] for e in log if e.get("level") == "SEVERE"]
                    self.assertEqual(errors, [])
                    self.assertTrue(any(d.startswith("/persist.damaged-")
                                        for d in b.run_async(DATABASES)))
                    self.console(b, "set TotalCoins int 88")
                    time.sleep(2)
                    b.reload()
                    b.wait_for("window.Module && Module.truckReady === true", 60, "the reload")
                    self.assertEqual(self.console(b, "print coins"), "coins 88")


def main():
    global ARGS
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build", "web"))
    ARGS, rest = parser.parse_known_args()
    SITE["page"] = find_page(ARGS.build)
    SITE["server"] = wd.StaticServer(ARGS.build, {"/truck-blank.html": BLANK})
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        SITE["server"].close()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
