"""The show's web page in headless Chromium, served from 127.0.0.1 by the
test itself. One case a run (CTest runs each as its own test):

    page_test.py CASE      page_test.py --list

The site is the folder scripts/build-web.sh writes ($VELOTRINE_WEB_SITE);
the desktop program ($VELOTRINE, its data in $TARN_BUILD_DIR/data) draws the
frames the browser's are compared with, by $COMPARE_PICTURES.

What the page offers a test (window.velotrine): state ('loading', 'ready',
'playing', 'ended', 'failed'), message, demoTime() in ms, takeFrames();
address parameters capture=FIRST-LAST, runup=R, size=WxH, soundtrack=NAME.
"""
import base64
import math
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402
from devtools import Chromium, DevToolsError  # noqa: E402
from pictures import png_to_bmp  # noqa: E402
from site_server import SiteServer  # noqa: E402

SITE = os.environ.get("VELOTRINE_WEB_SITE", "")

# Generous limits: the page's program is tens of megabytes of WebAssembly
# and data, compiled and drawn on the CPU of a machine that may be busy.
LOAD_LIMIT = 300
CAPTURE_LIMIT = 900

# Every AudioContext the page makes, kept where the test can read its clock
# (the show's sound goes through Web Audio; its currentTime is what has
# been played).
AUDIO_CONTEXTS = """
(() => {
  const contexts = [];
  Object.defineProperty(window, '__audioContexts', { value: contexts });
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (typeof Base !== 'function') continue;
    const Counted = class extends Base {
      constructor(...args) { super(...args); contexts.push(this); }
    };
    Object.defineProperty(window, name, { value: Counted, configurable: true, writable: true });
  }
})();
"""

STATE = "window.velotrine && velotrine.state"
FAILED = "window.velotrine && velotrine.state === 'failed' && ('the page failed: ' + velotrine.message)"


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


OPENED = []   # every page opened, for what it printed when a case fails


def open_page(browser, server, query=""):
    page = browser.new_page(before_load_script=AUDIO_CONTEXTS)
    OPENED.append(page)
    page.navigate(server.url("index.html" + query), timeout=LOAD_LIMIT)
    return page


def wait_ready(page):
    page.wait_for(f"{STATE} === 'ready'", LOAD_LIMIT, "the page ready to start", fail_when=FAILED)
    check(page.evaluate("!document.getElementById('start').disabled"), "#start is still disabled once the page is ready")


def start_show(page):
    wait_ready(page)
    page.click("#start")
    page.wait_for(f"{STATE} === 'playing' && velotrine.demoTime() > 0", LOAD_LIMIT,
                  "the show playing with its clock running", fail_when=FAILED)


def no_errors(page, server):
    errors = page.errors()
    missing = [path for path, status in server.requests if status == 404]
    check(not errors, "the page reported errors:\n  " + "\n  ".join(errors))
    check(not missing, f"files the page asked for and the server does not have: {missing}")


def message_shown(page):
    """The text of #message when it is on screen, else None."""
    return page.evaluate("(() => { const m = document.getElementById('message');"
                         " return m.getClientRects().length > 0 ? m.textContent : null; })()")


# -- the cases ---------------------------------------------------------

def case_loads_without_errors(browser_flags):
    with SiteServer(SITE) as server, Chromium(browser_flags) as browser:
        page = open_page(browser, server)
        wait_ready(page)
        check(page.evaluate("velotrine.message") == "", "a message before anything went wrong")
        check(page.evaluate("velotrine.demoTime()") == 0, "the clock runs before the start")
        no_errors(page, server)
        print(f"ok: ready, no console errors, {len(server.requests)} files fetched")


def audio_clock(page):
    return page.evaluate("""(() => {
      const running = window.__audioContexts.filter(c => c.state === 'running');
      return { demo: velotrine.demoTime(), count: window.__audioContexts.length,
               audio: running.length ? running[running.length - 1].currentTime : null };
    })()""")


def case_click_starts_clock_with_sound(browser_flags):
    with SiteServer(SITE) as server, Chromium(browser_flags) as browser:
        page = open_page(browser, server)
        wait_ready(page)
        first_demo = page.evaluate("velotrine.demoTime()")
        # Browsers let a page play sound only after a gesture: none before the click.
        sounding = page.evaluate("window.__audioContexts.filter(c => c.state === 'running').length")
        start_show(page)
        page.wait_for("window.__audioContexts.some(c => c.state === 'running')", 60,
                      "a running Web Audio context after the click", fail_when=FAILED)
        before = audio_clock(page)
        # Three seconds of sound played, however long the machine takes.
        page.wait_for(f"window.__audioContexts.some(c => c.currentTime >= {before['audio']} + 3)", 120,
                      "three seconds of sound", fail_when=FAILED)
        after = audio_clock(page)
        heard = (after["audio"] - before["audio"]) * 1000
        shown = after["demo"] - before["demo"]
        print(f"sound played {heard:.0f} ms, the show's clock moved {shown:.0f} ms "
              f"(from {before['demo']:.0f} ms; {after['count']} audio context(s))")
        check(first_demo == 0, f"the clock at {first_demo} ms before the click")
        check(sounding == 0, f"{sounding} audio context(s) playing before the click")
        check(shown > 0, "the show's clock stands still while the sound plays")
        # The clock is the heard position: it moves with the sound, give or
        # take one audio buffer and one frame on each side of the interval.
        check(abs(shown - heard) <= 0.1 * heard + 250,
              f"the show's clock moved {shown:.0f} ms while {heard:.0f} ms of sound played")
        check(page.evaluate(STATE) == "playing", f"state {page.evaluate(STATE)!r} during the show")
        no_errors(page, server)


# Demo time t is frame 400 t (frame n shows the soundtrack at 1400 ms +
# n x 40 ms); 68 frames of run-up as the render mode draws them. The rules
# are those the ES path's own pictures are held to against desktop GL, both
# on every frame; the desktop side draws on the browser's rasteriser
# (desktop.SWIFTSHADER), so what is compared is the program, not the driver.
FRAME_ROWS = [
    (800, ["viewer", "levels"], "the clouds at demo time 2"),
    (4000, ["viewer", "levels"], "the clouds at demo time 10"),
    (7000, ["viewer", "levels"], "the credits at demo time 17.5"),
]
RUNUP = 68
SIZE = (1024, 768)


def web_capture(browser, server, frame, folder):
    page = open_page(browser, server, f"?capture={frame}-{frame}&runup={RUNUP}&size={SIZE[0]}x{SIZE[1]}")
    page.wait_for(f"{STATE} === 'ended'", CAPTURE_LIMIT, f"the capture of frame {frame} to end", fail_when=FAILED)
    frames = page.evaluate("velotrine.takeFrames()")
    check([f["n"] for f in frames] == [frame], f"frames {[f['n'] for f in frames]} handed out, expected [{frame}]")
    prefix = "data:image/png;base64,"
    check(frames[0]["png"].startswith(prefix), "a frame that is not a PNG data URL")
    path = os.path.join(folder, "web-%05d.bmp" % frame)
    size = png_to_bmp(base64.b64decode(frames[0]["png"][len(prefix):]), path)
    check(size == SIZE, f"frame {frame} is {size[0]}x{size[1]}, expected {SIZE[0]}x{SIZE[1]}")
    no_errors(page, server)
    page.close()
    return path


def case_frames_match_desktop(browser_flags):
    for name in ("VELOTRINE", "TARN_BUILD_DIR", "COMPARE_PICTURES"):
        check(os.environ.get(name), f"${name} is not set (CTest sets it)")
    folder = tempfile.mkdtemp(prefix="velotrine-web-frames-")
    xvfb = None
    try:
        xvfb, display = desktop.own_display(folder, SIZE)
        # The desktop frames are drawn while the browser draws its own.
        desktop_frames, desktop_error = {}, []
        data = os.path.join(os.environ["TARN_BUILD_DIR"], "data")

        def draw_desktop():
            try:
                for frame, _, _ in FRAME_ROWS:
                    desktop_frames[frame] = desktop.capture(os.environ["VELOTRINE"], data,
                                                            os.path.join(folder, f"desktop-{frame}"), display,
                                                            frame, frame, RUNUP, SIZE, CAPTURE_LIMIT,
                                                            rasteriser=desktop.SWIFTSHADER)[0]
            except Exception as error:
                desktop_error.append(error)

        worker = threading.Thread(target=draw_desktop)
        worker.start()
        web = {}
        try:
            with SiteServer(SITE) as server, Chromium(browser_flags) as browser:
                for frame, _, _ in FRAME_ROWS:
                    web[frame] = web_capture(browser, server, frame, folder)
        finally:
            worker.join()
        if desktop_error:
            raise desktop_error[0]
        failures = []
        for frame, rules, what in FRAME_ROWS:
            for rule in rules:
                done = subprocess.run([os.environ["COMPARE_PICTURES"], rule, desktop_frames[frame], web[frame]],
                                      capture_output=True, text=True)
                line = f"frame {frame}, {what} ({rule}): {done.stdout.strip()} {done.stderr.strip()}".rstrip()
                print(("ok: " if done.returncode == 0 else "FAIL: ") + line)
                if done.returncode != 0:
                    failures.append(line)
        if failures and os.environ.get("VELOTRINE_WEB_KEEP_FRAMES"):
            kept = os.environ["VELOTRINE_WEB_KEEP_FRAMES"]
            os.makedirs(kept, exist_ok=True)
            for frame in web:
                shutil.copy(web[frame], kept)
                shutil.copy(desktop_frames[frame], os.path.join(kept, "desktop-%05d.bmp" % frame))
        check(not failures, f"{len(failures)} frames of the web build out of the rule")
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait(30)
        shutil.rmtree(folder, ignore_errors=True)


def wav_bytes(seconds=1.0, rate=44100):
    """A quiet stereo 440 Hz tone with seeded dither, as a WAV file: audio
    that is not MPEG (its samples hold false MPEG frame starts)."""
    rng = random.Random(34)
    samples = bytearray()
    for i in range(int(seconds * rate)):
        value = int(30 * math.sin(2 * math.pi * 440 * i / rate) + rng.randint(-2, 2))
        samples += struct.pack("<hh", value, value)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(samples), b"WAVE", b"fmt ", 16, 1, 2, rate,
                         rate * 4, 4, 16, b"data", len(samples))
    return header + bytes(samples)


def case_soundtrack_not_mp3(browser_flags):
    extra = {"/fixtures/not-mp3.mp3": wav_bytes()}
    with SiteServer(SITE, extra) as server, Chromium(browser_flags) as browser:
        page = open_page(browser, server, "?soundtrack=fixtures/not-mp3.mp3")
        wait_ready(page)
        page.click("#start")
        page.wait_for(f"{STATE} === 'failed'", LOAD_LIMIT, "the page to fail on a WAV soundtrack")
        message = page.evaluate("velotrine.message")
        print(f"message: {message!r}")
        check(("/fixtures/not-mp3.mp3", 200) in server.requests, "the page did not fetch the soundtrack it was given")
        # The desktop program's fatal text for the same file.
        check(re.search(r"error decoding file: \S+ \(no MPEG audio in the data", message),
              f"not the fatal text of a soundtrack that is not MP3: {message!r}")
        check(message_shown(page) == message, f"#message shows {message_shown(page)!r}, not the fatal text")


def case_escape_ends_show(browser_flags):
    with SiteServer(SITE) as server, Chromium(browser_flags) as browser:
        page = open_page(browser, server)
        start_show(page)
        started = page.evaluate("velotrine.demoTime()")
        page.wait_for(f"velotrine.demoTime() > {started} + 1000", LOAD_LIMIT, "a second of the show", fail_when=FAILED)
        pressed_at = page.evaluate("velotrine.demoTime()")
        page.press("Escape")
        page.wait_for(f"{STATE} === 'ended'", 120, "the show to end on Escape", fail_when=FAILED)
        print(f"ended on Escape pressed at demo time {pressed_at:.0f} ms")
        check(message_shown(page) in (None, ""), f"a message after Escape: {message_shown(page)!r}")
        no_errors(page, server)


def case_no_webgl2(browser_flags):
    with SiteServer(SITE) as server, Chromium(browser_flags + ["--disable-webgl2"]) as browser:
        page = open_page(browser, server)
        check(page.evaluate("!document.createElement('canvas').getContext('webgl2')"),
              "the browser still offers WebGL 2 with --disable-webgl2")
        page.wait_for(f"{STATE} === 'failed'", LOAD_LIMIT, "the page to say it cannot run")
        shown = message_shown(page)
        print(f"message: {shown!r}")
        check(shown and re.search(r"WebGL 2", shown), f"#message does not say WebGL 2 is missing: {shown!r}")
        check(page.evaluate("document.getElementById('start').disabled"), "#start can be clicked without WebGL 2")


CASES = {
    "loads_without_errors": case_loads_without_errors,
    "click_starts_clock_with_sound": case_click_starts_clock_with_sound,
    "frames_match_desktop": case_frames_match_desktop,
    "soundtrack_not_mp3": case_soundtrack_not_mp3,
    "escape_ends_show": case_escape_ends_show,
    "no_webgl2": case_no_webgl2,
}


def main(argv):
    if argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    if len(argv) != 2 or argv[1] not in CASES:
        print(f"usage: page_test.py {'|'.join(CASES)}|--list", file=sys.stderr)
        return 2
    if not SITE or not os.path.exists(os.path.join(SITE, "index.html")):
        print(f"FAIL: no web build at {SITE!r} (bash scripts/build-web.sh writes it)", file=sys.stderr)
        return 1
    # A time-out's SIGTERM ends the case through its clean-up (the browser,
    # the servers and the temporary folders go with it).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    started = time.monotonic()
    try:
        CASES[argv[1]]([])
    except (Failure, DevToolsError, desktop.DesktopError) as error:
        for page in OPENED:
            print(f"--- what {page.target[:8]} printed:", file=sys.stderr)
            for kind, text in page.console[-40:]:
                print(f"console.{kind}: {text}", file=sys.stderr)
            for text in page.exceptions:
                print(f"exception: {text}", file=sys.stderr)
            for level, source, text, url in page.log:
                print(f"log {level} ({source}): {text} {url or ''}", file=sys.stderr)
        print(f"FAIL: {argv[1]}: {error}", file=sys.stderr)
        return 1
    print(f"PASS: {argv[1]} ({time.monotonic() - started:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
