#!/usr/bin/env python3
"""Measures the web build against the desktop build in one run, on this
machine's CPU: headless Chromium draws WebGL 2 with SwiftShader, the
desktop program its ES path with Mesa's llvmpipe. A browser without a
graphics card is a worst case: on a machine with one, WebGL 2 runs on it.

    python3 scripts/measure-web.py [--site DIR] [--program PATH] [--data DIR] [--frames N]

Prints:
- the frame rate both draw at 1024 x 768, at three points of the show: each
  draws the same N frames in capture mode, which draws frame after frame
  as fast as it can (the browser's frames as run-up, none read back); the
  first 8 of each are left out (shaders compiled, textures made);
- the page's download: each file's size and gzip -9 size;
- the start-up time to the first frame: the page from its address to the
  first frame drawn (served from 127.0.0.1, so the download takes no
  network time; a capture run, which starts without a click), the parts
  in between, and the desktop program from its start to its first frame.
Run it on a quiet machine; the load before and after is printed.
"""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "web"))
import desktop  # noqa: E402
from devtools import Chromium  # noqa: E402
from site_server import SiteServer  # noqa: E402

SIZE = (1024, 768)
WARM_UP = 8
# Frame n shows 1400 ms + n x 40 ms; demo time t is frame 400 t.
POINTS = [(800, "the clouds, demo time 2"), (4000, "the clouds, demo time 10"),
          (5600, "the relief box, demo time 14")]

# The start and end of every animation-frame callback that drew (called
# WebGL's draw functions), in ms since the page's address was opened: the
# web build draws one frame in each; the callbacks of its start pause draw
# nothing and are left out.
FRAME_TIMES = """
(() => {
  const times = [];
  let drew = false;
  Object.defineProperty(window, '__frameTimes', { value: times });
  for (const Context of [window.WebGL2RenderingContext, window.WebGLRenderingContext]) {
    if (!Context) continue;
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements', 'clear']) {
      const original = Context.prototype[name];
      if (typeof original !== 'function') continue;
      Context.prototype[name] = function (...args) { drew = true; return original.apply(this, args); };
    }
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((stamp) => {
    const start = performance.now();
    drew = false;
    try { callback(stamp); } finally { if (drew) times.push([start, performance.now()]); }
  });
})();
"""


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def web_run(browser, server, last, runup, limit=900):
    """A capture run of the page handing out frame `last` after `runup`
    frames: (the page, its frame times, the seconds Python saw it take)."""
    page = browser.new_page(before_load_script=FRAME_TIMES)
    page.navigate(server.url(f"index.html?capture={last}-{last}&runup={runup}&size={SIZE[0]}x{SIZE[1]}"), timeout=limit)
    page.wait_for("window.velotrine && velotrine.state === 'ended'", limit, "the capture to end",
                  fail_when="velotrine.state === 'failed' && velotrine.message")
    return page, page.evaluate("__frameTimes")


def mean_gap(stamps):
    gaps = [b - a for a, b in zip(stamps, stamps[1:])]
    return statistics.mean(gaps), statistics.median(gaps)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--program", default=os.path.join(root, "build", "velotrine"))
    parser.add_argument("--data", default=os.path.join(root, "build", "data"))
    parser.add_argument("--frames", type=int, default=40, help="frames timed at each point (default 40)")
    args = parser.parse_args()
    for path in (os.path.join(args.site, "index.html"), args.program, args.data):
        if not os.path.exists(path):
            sys.exit(f"measure-web: no {path} (bash scripts/build-web.sh, bash scripts/build.sh)")
    chromium = subprocess.run(["/usr/bin/chromium", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"# {time.strftime('%Y-%m-%dT%H:%M:%SZ', time.gmtime())} {os.uname().nodename}, {os.cpu_count()} cores, "
          f"{chromium}, {SIZE[0]}x{SIZE[1]}, load before {load()}")

    work = tempfile.mkdtemp(prefix="velotrine-measure-web-")
    xvfb = None
    try:
        xvfb, display = desktop.own_display(work, SIZE)
        with SiteServer(args.site) as server, Chromium() as browser:
            renderer = None
            print("\n## frame rate (frames drawn a second; mean of the frame-to-frame times, median in brackets)")
            # The desktop on SwiftShader too: the same rasteriser, so the
            # browser's and WebAssembly's share of the difference shows apart
            # from the rasteriser's.
            print(f"{'point':34} {'web (SwiftShader)':>22} {'desktop ES (llvmpipe)':>24} {'web/desktop':>12}"
                  f" {'desktop ES (SwiftShader)':>26} {'web/that':>9}")
            count = WARM_UP + args.frames
            for first, what in POINTS:
                page, times = web_run(browser, server, first + count, count)
                if renderer is None:
                    renderer = page.evaluate("""(() => { const gl = document.createElement('canvas').getContext('webgl2');
                        const info = gl.getExtension('WEBGL_debug_renderer_info');
                        return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER); })()""")
                page.close()
                # The callbacks of the run-up frames: the last, handed out,
                # is left out with its read-back.
                starts = [start for start, _ in times][:count]
                if len(starts) < count:
                    raise SystemExit(f"measure-web: {len(starts)} animation frames in the capture, expected {count} at least")
                web_mean, web_median = mean_gap(starts[WARM_UP:])
                paths = desktop.capture(args.program, os.path.abspath(args.data), os.path.join(work, f"d{first}"),
                                        display, first, first + count - 1, 0, SIZE)
                stamps = [os.stat(p).st_mtime_ns / 1e6 for p in paths]
                desk_mean, desk_median = mean_gap(stamps[WARM_UP:])
                shutil.rmtree(os.path.join(work, f"d{first}"))
                paths = desktop.capture(args.program, os.path.abspath(args.data), os.path.join(work, f"s{first}"),
                                        display, first, first + count - 1, 0, SIZE, rasteriser=desktop.SWIFTSHADER)
                stamps = [os.stat(p).st_mtime_ns / 1e6 for p in paths]
                swift_mean, swift_median = mean_gap(stamps[WARM_UP:])
                shutil.rmtree(os.path.join(work, f"s{first}"))
                print(f"{what:34} {1000 / web_mean:9.1f} ({1000 / web_median:5.1f})"
                      f"      {1000 / desk_mean:9.1f} ({1000 / desk_median:5.1f})"
                      f"     {desk_mean / web_mean:12.2f}"
                      f"       {1000 / swift_mean:9.1f} ({1000 / swift_median:5.1f}) {swift_mean / web_mean:9.2f}")
            print(f"# web renderer: {renderer}")

            print("\n## download (bytes)")
            print(f"{'file':24} {'size':>12} {'gzip -9':>12}")
            total = total_gz = 0
            for name in sorted(os.listdir(args.site)):
                path = os.path.join(args.site, name)
                if not os.path.isfile(path):
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                packed = len(gzip.compress(data, 9, mtime=0))
                total, total_gz = total + len(data), total_gz + packed
                print(f"{name:24} {len(data):12,} {packed:12,}")
            print(f"{'all':24} {total:12,} {total_gz:12,}")

            print("\n## start-up to the first frame (ms; the web page from its address, served from 127.0.0.1)")
            for attempt in range(3):
                page, times = web_run(browser, server, 0, 0)
                resources = page.evaluate("""performance.getEntriesByType('resource')
                    .map(e => [e.name.split('/').pop().split('?')[0], e.responseEnd])""")
                page.close()
                ends = {name: end for name, end in resources}
                parts = ", ".join(f"{name} in {ends[name]:.0f}" for name in sorted(ends, key=ends.get)
                                  if name.endswith((".js", ".wasm", ".data")))
                print(f"web, run {attempt + 1}: first frame drawn at {times[0][1]:.0f} ({parts})")
            print("(both wait the show's start pause of 2000 ms before the first frame)")
            for attempt in range(3):
                folder = os.path.join(work, f"start{attempt}")
                begun = time.time()
                paths = desktop.capture(args.program, os.path.abspath(args.data), folder, display, 0, 0, 0, SIZE)
                first_frame = os.stat(paths[0]).st_mtime - begun
                shutil.rmtree(folder)
                print(f"desktop, run {attempt + 1}: frame 0 written at {first_frame * 1000:.0f}")
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait(30)
        shutil.rmtree(work, ignore_errors=True)
    print(f"\n# load after {load()}")


if __name__ == "__main__":
    main()
