#!/usr/bin/env python3
"""The web build's figures in headless Chromium with software WebGL 2.

    python3 bench/web_bench.py [--build build/web] [--runs 3] [--seconds 10]

Prints three figures against their goals:
  - the download: gzip -9 of the page's wasm, js and data bundle, summed
    (goal at most 15 MB);
  - the first menu frame, from the page's navigation start to the game's
    "truck: ready" line, median of fresh browser sessions (goal 3 s), and
    before it the first frame (the splash, "first frame shown");
  - frames per second on a town drive at 1280x720, the autopilot driving from
    the Town Centre, counted by the page's animation frames (goal 30).
Standard library only; the browser is driven as tests/web/browser_test.py does.
"""

import argparse
import gzip
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import webdriver as wd  # noqa: E402

MB = 1e6
LANDSCAPE = {**wd.PHONE, "width": 1280, "height": 720, "mobile": False}
# The Town Centre to the Truck Depot by day: through the town's streets.
TOWN_DRIVE = ["set CurrentMode int 1", "set Location1 int 2", "set Location2 int 0",
              "set CurrentWeather int 2", "load GamePlay"]


def page_of(build):
    for rel in ("app/truckgame.html", "truckgame.html"):
        if os.path.isfile(os.path.join(build, rel)):
            return rel
    raise SystemExit(f"web bench: no truckgame.html in {build}")


def download(folder):
    sizes = {}
    for f in sorted(os.listdir(folder)):
        if f.startswith("truckgame.") and f.rsplit(".", 1)[-1] in ("wasm", "js", "data"):
            with open(os.path.join(folder, f), "rb") as fh:
                raw = fh.read()
            sizes[f] = (len(raw), len(gzip.compress(raw, compresslevel=9)))
    return sizes


def ready(b, timeout=60):
    b.wait_for("window.Module && Module.truckReady === true", timeout, "the first menu frame")


def first_frames(server, page):
    """Seconds from the page's navigation start to its first frame (the
    splash) and to the first menu frame ("truck: ready")."""
    with wd.Browser(phone=LANDSCAPE) as b:
        b.open(server.url(page))
        ready(b)
        origin = b.run("return performance.timeOrigin;")
        first = menu = None
        for e in b.browser_log():
            if first is None and "first frame shown" in e.get("message", ""):
                first = (e["timestamp"] - origin) / 1000
            if menu is None and "truck: ready" in e.get("message", ""):
                menu = (e["timestamp"] - origin) / 1000
        # No line (an older page): the moment the flag was seen.
        if menu is None:
            menu = b.run("return performance.now();") / 1000
        return first, menu


def town_drive(server, page, seconds, extra=(), shot=None):
    with wd.Browser(phone=LANDSCAPE) as b:
        b.open(server.url(page))
        ready(b)

        def console(line):
            out = b.run("return Module.truckConsole(arguments[0]);", line)
            if out.startswith("line "):
                raise SystemExit(f"web bench: `{line}` failed: {out}")
            return out

        for line in [*extra, *TOWN_DRIVE]:
            console(line)
        b.wait_for("!Module.truckConsole('expect shown ObjectivesPanel/OKButton')"
                   ".startsWith('line ')", 60, "the drive's objectives")
        console("tap ObjectivesPanel/OKButton")
        console("autopilot on")
        time.sleep(2)  # under way, and the first frames' shader work done
        frames = b.run_async(
            "var done = arguments[arguments.length - 1], end = performance.now() + arguments[0];"
            "var times = [];"
            "function tick(t) { times.push(t); if (t < end) requestAnimationFrame(tick);"
            "  else done(times); }"
            "requestAnimationFrame(tick);", seconds * 1000, timeout=seconds + 60)
        truck = console("print truck").strip()
        if shot:
            with open(shot, "wb") as f:
                f.write(b.screenshot())
        size = b.run("var c = document.querySelector('canvas'); return [c.width, c.height];")
    gaps = sorted(later - earlier for earlier, later in zip(frames, frames[1:]))
    fps = (len(frames) - 1) / ((frames[-1] - frames[0]) / 1000)
    return fps, gaps, truck, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--runs", type=int, default=3, help="fresh sessions timed to the menu")
    parser.add_argument("--seconds", type=float, default=10, help="length of the timed drive")
    parser.add_argument("--console", action="append", default=[], metavar="LINE",
                        help="a console line run before the drive is loaded (repeatable)")
    parser.add_argument("--shot", metavar="FILE.png", help="write the page at the drive's end here")
    args = parser.parse_args()
    page = page_of(args.build)
    folder = os.path.dirname(os.path.join(args.build, page))

    sizes = download(folder)
    raw = sum(r for r, _ in sizes.values())
    packed = sum(z for _, z in sizes.values())
    parts = ", ".join(f"{f.split('.', 1)[1]} {z / MB:.2f}" for f, (_, z) in sizes.items())
    print(f"download: {packed / MB:.2f} MB gzip -9 ({parts}; {raw / MB:.2f} MB raw), "
          f"goal <= 15 MB: {'ok' if packed <= 15 * MB else 'MISSED'}")

    server = wd.StaticServer(os.path.join(args.build, os.path.dirname(page)))
    try:
        base = os.path.basename(page)
        runs = [first_frames(server, base) for _ in range(max(args.runs, 1))]
        firsts = [f for f, _ in runs if f is not None]
        if firsts:
            print(f"first frame (the splash): {statistics.median(firsts):.2f} s median of "
                  f"{len(firsts)} ({', '.join(f'{t:.2f}' for t in firsts)})")
        times = [m for _, m in runs]
        median = statistics.median(times)
        print(f"first menu frame: {median:.2f} s median of {len(times)} "
              f"({', '.join(f'{t:.2f}' for t in times)}), goal <= 3 s: "
              f"{'ok' if median <= 3 else 'MISSED'}")
        fps, gaps, truck, size = town_drive(server, base, args.seconds, args.console,
                                           args.shot)
        p95 = gaps[min(len(gaps) - 1, int(len(gaps) * 0.95))] if gaps else 0
        print(f"town drive at {size[0]}x{size[1]}: {fps:.1f} fps over {args.seconds:g} s "
              f"(median frame {statistics.median(gaps):.1f} ms, p95 {p95:.1f} ms), "
              f"goal >= 30: {'ok' if fps >= 30 else 'MISSED'}")
        print(f"  {truck}")
    finally:
        server.close()
    load = os.getloadavg()
    print(f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} on {os.cpu_count()} cores")


if __name__ == "__main__":
    main()
