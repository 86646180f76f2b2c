"""Headless Chromium driven through its debugging protocol (DevTools),
standard library only: starts the browser in a profile folder of its own,
opens pages, collects what they print and throw, evaluates JavaScript,
clicks, presses keys and takes screenshots.

    with Chromium() as browser:
        page = browser.new_page()
        page.navigate("http://127.0.0.1:8000/index.html")
        page.wait_for("window.velotrine && velotrine.state === 'ready'", 120)
        page.click("#start")

The browser and every process it started are killed when the `with` block
ends, however it ends (and by the kernel should this process die first).
"""
import base64
import ctypes
import json
import os
import queue
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from websocket import WebSocket, WebSocketError

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")

# WebGL 2 on the CPU (SwiftShader through ANGLE) and Web Audio playing with
# no user gesture; the window size is the viewport pages see.
DEFAULT_FLAGS = [
    "--headless=new",
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=no-user-gesture-required",
    "--window-size=1024,768",
    "--no-first-run", "--no-default-browser-check", "--disable-extensions",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    # A hidden or unfocused headless page must not have its timers and
    # animation frames throttled: the show's frame loop runs on them.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
]

_LISTENING = re.compile(r"DevTools listening on (ws://[^\s]+)")


class DevToolsError(Exception):
    pass


class ChromiumDidNotStart(DevToolsError):
    pass


def die_with_parent():
    # Runs in the child between fork and exec: the kernel sends SIGKILL to
    # the browser should the test process die without cleaning up (a
    # time-out's SIGKILL); its own children then lose their parent and end.
    PR_SET_PDEATHSIG = 1
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _descendants(pid):
    """The process ids below `pid`, read from /proc (children first found,
    then theirs)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name is in parentheses and may hold spaces.
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


class Chromium:
    """A headless browser; `extra_flags` are added to the defaults."""

    def __init__(self, extra_flags=(), start_limit=120.0):
        self.extra_flags = list(extra_flags)
        self.start_limit = start_limit
        self.process = None
        self.profile = None
        self.stderr_lines = []
        self._ws = None
        self._next_id = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._reply_ready = threading.Condition(self._lock)
        self._sessions = {}
        self._reader = None
        self._stderr_reader = None

    # -- start and stop -------------------------------------------------
    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        self.profile = tempfile.mkdtemp(prefix="velotrine-chromium-")
        flags = DEFAULT_FLAGS + [
            "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
            f"--user-data-dir={self.profile}",
        ] + self.extra_flags
        if os.geteuid() == 0:
            flags.append("--no-sandbox")   # Chromium refuses to start as root with its sandbox
        if not os.path.exists(CHROMIUM):
            raise ChromiumDidNotStart(f"no browser at {CHROMIUM}")
        self.process = subprocess.Popen(
            [CHROMIUM] + flags + ["about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            start_new_session=True, preexec_fn=die_with_parent)
        # The browser says its port on standard error once it listens (the
        # same line DevToolsActivePort holds); a thread reads the lines so
        # the pipe never fills, and the start waits on that line.
        listening = threading.Event()
        address = []

        def read_stderr():
            for raw in self.process.stderr:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                self.stderr_lines.append(line)
                match = _LISTENING.search(line)
                if match and not address:
                    address.append(match.group(1))
                    listening.set()
            listening.set()   # the browser ended before it listened

        self._stderr_reader = threading.Thread(target=read_stderr, daemon=True)
        self._stderr_reader.start()
        if not listening.wait(self.start_limit) or not address:
            raise ChromiumDidNotStart(
                "Chromium did not open its debugging port within %d s (exit code %s):\n%s"
                % (self.start_limit, self.process.poll(), "\n".join(self.stderr_lines[-30:])))
        match = re.match(r"ws://([^:/]+):(\d+)(/.*)", address[0])
        self._ws = WebSocket(match.group(1), int(match.group(2)), match.group(3))
        # The reader waits as long as the browser is quiet (a page loading
        # tens of megabytes on a busy machine may say nothing for a minute);
        # each command has a time limit of its own.
        self._ws.settimeout(None)
        self._reader = threading.Thread(target=self._read_messages, daemon=True)
        self._reader.start()

    def stop(self):
        """Ends the browser and every process under it, then removes its
        profile. Safe to call twice and after a failed start."""
        if self._ws is not None:
            self._ws.close()
            self._ws = None
        if self.process is not None:
            pids = [self.process.pid] + _descendants(self.process.pid)
            self._signal_all(pids, signal.SIGTERM)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                pass
            # Whatever is left (a renderer that hangs, a helper that left the
            # browser's process group) is killed.
            self._signal_all(pids + _descendants(self.process.pid), signal.SIGKILL)
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                pass
            # The pipe ends once every process that held it has; its lines are
            # kept for a report.
            if self._stderr_reader is not None:
                self._stderr_reader.join(15)
            if self._stderr_reader is None or not self._stderr_reader.is_alive():
                self.process.stderr.close()
            self.process = None
        if self.profile is not None:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None

    def _signal_all(self, pids, sig):
        try:
            os.killpg(self.process.pid, sig)
        except OSError:
            pass
        for pid in pids:
            try:
                os.kill(pid, sig)
            except OSError:
                pass

    # -- the protocol ---------------------------------------------------
    def _read_messages(self):
        # The one reader of the socket: replies go to whoever waits on their
        # id, events to the queue of their page's session.
        try:
            while True:
                message = json.loads(self._ws.recv())
                with self._lock:
                    if "id" in message:
                        self._replies[message["id"]] = message
                        self._reply_ready.notify_all()
                    else:
                        page = self._sessions.get(message.get("sessionId"))
                        if page is not None:
                            page._event(message["method"], message.get("params", {}))
        except (WebSocketError, OSError, ValueError, AttributeError) as error:
            with self._lock:
                self._replies["lost"] = str(error)
                self._reply_ready.notify_all()

    def send(self, method, params=None, session=None, timeout=120.0):
        """Sends one command and returns its result; raises DevToolsError
        with the browser's message when it answers with an error."""
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session is not None:
            message["sessionId"] = session
        self._ws.send_text(json.dumps(message))
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                if "lost" in self._replies:
                    raise DevToolsError(f"the connection to the browser was lost: {self._replies['lost']}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError(f"no answer to {method} within {timeout:.0f} s")
                self._reply_ready.wait(left)
            reply = self._replies.pop(ident)
        if "error" in reply:
            raise DevToolsError(f"{method}: {reply['error'].get('message')} {reply['error'].get('data', '')}".strip())
        return reply.get("result", {})

    def new_page(self, before_load_script=None, viewport=(1024, 768)):
        """A new tab attached through its own session, with the domains
        whose events pages collect enabled. `before_load_script` runs in
        every document before the page's own scripts. The viewport is set
        whole: a headless window's size includes a browser frame."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session, target)
        with self._lock:
            self._sessions[session] = page
        for domain in ("Page", "Runtime", "Log"):
            page.send(f"{domain}.enable")
        if before_load_script:
            page.send("Page.addScriptToEvaluateOnNewDocument", {"source": before_load_script})
        # The newest tab in front: a tab behind another gets no animation
        # frames, and the show draws in them.
        page.send("Page.bringToFront")
        if viewport:
            # The screen as large as the viewport: a headless browser's own
            # is 800 x 600, smaller than its window, which no real one is.
            page.send("Emulation.setDeviceMetricsOverride", {
                "width": viewport[0], "height": viewport[1], "deviceScaleFactor": 1, "mobile": False,
                "screenWidth": viewport[0], "screenHeight": viewport[1]})
        return page


# windowsVirtualKeyCode and code of the keys the tests press; what SDL and
# the page read from a KeyboardEvent.
KEYS = {
    "Escape": ("Escape", 27), "Enter": ("Enter", 13), " ": ("Space", 32),
    "Pause": ("Pause", 19), "PageUp": ("PageUp", 33), "PageDown": ("PageDown", 34),
    "Home": ("Home", 36), "Insert": ("Insert", 45), "F1": ("F1", 112), "F2": ("F2", 113),
}


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target
        self.console = []      # (type, text) of console.log/warn/error/...
        self.exceptions = []   # text of uncaught exceptions and rejections
        self.log = []          # (level, source, text, url) of the browser's own log
        self._loaded = threading.Event()

    def _event(self, method, params):
        # Called on the reader thread.
        if method == "Runtime.consoleAPICalled":
            text = " ".join(_remote_text(arg) for arg in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            description = details.get("exception", {}).get("description") or details.get("text", "")
            self.exceptions.append(description)
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.log.append((entry.get("level"), entry.get("source"), entry.get("text"), entry.get("url")))
        elif method == "Page.loadEventFired":
            self._loaded.set()

    def send(self, method, params=None, timeout=120.0):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def errors(self):
        """What the page reported as errors: console.error and assert,
        uncaught exceptions, and the browser's log entries of level error
        (a file that did not load, a refused script, a WebGL fault)."""
        found = [f"console.{kind}: {text}" for kind, text in self.console if kind in ("error", "assert")]
        found += [f"exception: {text}" for text in self.exceptions]
        found += [f"log ({source}): {text} {url or ''}".rstrip() for level, source, text, url in self.log if level == "error"]
        return found

    def navigate(self, url, timeout=120.0):
        """Opens `url` and waits for its load event."""
        self._loaded.clear()
        result = self.send("Page.navigate", {"url": url})
        if result.get("errorText"):
            raise DevToolsError(f"{url} did not open: {result['errorText']}")
        if not self._loaded.wait(timeout):
            raise DevToolsError(f"{url} did not finish loading within {timeout:.0f} s")

    def evaluate(self, expression, timeout=120.0):
        """The value of `expression` (awaited when it is a promise), as JSON
        turns it; an exception in the page raises DevToolsError."""
        result = self.send("Runtime.evaluate", {
            "expression": expression, "awaitPromise": True, "returnByValue": True,
            "userGesture": False, "timeout": int(timeout * 1000)}, timeout=timeout + 10)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DevToolsError("in the page: " + (details.get("exception", {}).get("description") or details.get("text", "")))
        return result["result"].get("value")

    def wait_for(self, expression, limit, what=None, fail_when=None):
        """Evaluates `expression` until it is truthy and returns its value;
        raises after `limit` seconds, or at once when `fail_when` (another
        expression) turns truthy, with its value."""
        deadline = time.monotonic() + limit
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if fail_when is not None:
                failure = self.evaluate(fail_when)
                if failure:
                    raise DevToolsError(f"while waiting for {what or expression}: {failure}")
            if time.monotonic() > deadline:
                raise DevToolsError(f"{what or expression} did not happen within {limit:.0f} s")
            # Not a fixed pause: the next try comes after one animation frame
            # of the page (or 50 ms at most, for a page with none).
            self.evaluate("new Promise(r => { requestAnimationFrame(() => r()); setTimeout(r, 50); })")

    def click(self, selector):
        """A left click in the middle of the element `selector`."""
        box = self.evaluate(
            "(() => { const e = document.querySelector(%s); if (!e) return null;"
            " e.scrollIntoView({block: 'center'}); const r = e.getBoundingClientRect();"
            " return {x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height}; })()"
            % json.dumps(selector))
        if box is None:
            raise DevToolsError(f"no element {selector} to click")
        if box["w"] <= 0 or box["h"] <= 0:
            raise DevToolsError(f"{selector} takes no room on the page: it cannot be clicked")
        x, y = box["x"], box["y"]
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": 1 if kind == "mousePressed" else 0, "clickCount": 1})

    def press(self, key):
        """Presses and releases `key` (a name from KEYS, or one character)."""
        code, vk = KEYS.get(key, (None, None))
        if code is None:
            if len(key) != 1:
                raise ValueError(f"no key code for {key!r}")
            code, vk = "Key" + key.upper() if key.isalpha() else "", ord(key.upper())
        down = {"type": "keyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk}
        if len(key) == 1:
            down["text"] = key
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                              "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})

    def screenshot(self):
        """The page's viewport as PNG bytes."""
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})


def _remote_text(arg):
    # A console argument as the console shows it: the value of primitives,
    # the description of objects.
    if "value" in arg:
        return str(arg["value"])
    return arg.get("description") or arg.get("unserializableValue") or arg.get("type", "")
