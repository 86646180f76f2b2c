"""The browser driver itself, on a small page of its own served from
127.0.0.1: what the page prints, throws and fails to load is collected;
clicks and keys arrive as a user's; evaluation awaits promises; a
screenshot shows the page's colours; the browser and all its processes are
gone afterwards; --disable-webgl2 takes WebGL 2 away (the no-WebGL-2 page
test relies on it)."""
import os
import tempfile
import unittest

from devtools import Chromium, DevToolsError, _descendants
from pictures import decode_png
from site_server import SiteServer

PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><link rel="icon" href="data:,">
<style>html, body { margin: 0; background: rgb(10, 200, 30); }
#target { position: absolute; left: 600px; top: 500px; width: 80px; height: 40px; }</style></head>
<body><button id="target">press</button><script src="missing.js"></script><script>
window.seen = [];
document.getElementById('target').addEventListener('click', e =>
  seen.push('click ' + e.isTrusted + ' ' + e.clientX + ',' + e.clientY));
addEventListener('keydown', e => seen.push('down ' + e.key + ' ' + e.code + ' ' + e.keyCode));
addEventListener('keyup', e => seen.push('up ' + e.key));
console.log('hello', 42, {a: 1});
console.warn('careful');
console.error('something broke');
setTimeout(() => { throw new Error('thrown later'); }, 0);
setTimeout(() => { window.done = true; }, 0);
Promise.reject(new Error('nobody caught me'));
window.webgl2 = !!document.createElement('canvas').getContext('webgl2');
</script></body></html>
"""


class Driver(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.folder.name, "index.html"), "w") as f:
            f.write(PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_page_reports_clicks_keys_and_screenshot(self):
        with SiteServer(self.folder.name) as server, Chromium() as browser:
            page = browser.new_page()
            page.navigate(server.url("index.html"))
            # Once the timer after the one that throws has run, everything the
            # page said has come (events arrive in order, before the answer to
            # the evaluation). The browser's own log of the missing script is
            # among it; errors() holds only the errors.
            page.wait_for("window.done", 60)
            self.assertIn(("log", "hello 42 Object"), page.console)
            self.assertIn(("warning", "careful"), page.console)
            errors = page.errors()
            self.assertIn("console.error: something broke", errors)
            self.assertTrue(any("thrown later" in e for e in errors), errors)
            self.assertTrue(any("nobody caught me" in e for e in errors), errors)
            self.assertTrue(any(e.startswith("log (network)") and "missing.js" in e for e in errors), errors)
            self.assertFalse(any("careful" in e or "hello" in e for e in errors), errors)
            self.assertIn(("/missing.js", 404), server.requests)

            self.assertEqual(page.evaluate("new Promise(r => setTimeout(() => r(6 * 7), 10))"), 42)
            self.assertEqual(page.evaluate("({list: [1, 'two'], none: null})"), {"list": [1, "two"], "none": None})
            with self.assertRaisesRegex(DevToolsError, "ReferenceError"):
                page.evaluate("noSuchName + 1")
            self.assertTrue(page.evaluate("webgl2"), "no WebGL 2 on SwiftShader")

            page.click("#target")
            page.press("Escape")
            page.press("a")
            self.assertEqual(page.evaluate("seen"), [
                "click true 640,520", "down Escape Escape 27", "up Escape", "down a KeyA 65", "up a"])
            with self.assertRaisesRegex(DevToolsError, "no element"):
                page.click("#nothing")

            self.assertEqual(page.evaluate("[innerWidth, innerHeight, screen.width, screen.height]"),
                             [1024, 768, 1024, 768])
            width, height, rgb = decode_png(page.screenshot())
            self.assertEqual((width, height), (1024, 768))
            corner = tuple(rgb[0:3])
            self.assertTrue(all(abs(a - b) <= 2 for a, b in zip(corner, (10, 200, 30))), corner)
            pids = [browser.process.pid] + _descendants(browser.process.pid)
            self.assertGreater(len(pids), 2, "a browser, its GPU and renderer processes at least")
        for pid in pids:
            self.assertFalse(alive(pid), f"process {pid} of the browser outlived it")

    def test_without_webgl2(self):
        with SiteServer(self.folder.name) as server, Chromium(["--disable-webgl2"]) as browser:
            page = browser.new_page()
            page.navigate(server.url("index.html"))
            self.assertIs(page.wait_for("window.seen !== undefined && [webgl2]", 60)[0], False)
            # WebGL 1 is still there: only version 2 is taken away.
            self.assertTrue(page.evaluate("!!document.createElement('canvas').getContext('webgl')"))

    def test_stops_after_a_failure_inside(self):
        pids = []
        with self.assertRaises(ZeroDivisionError):
            with Chromium() as browser:
                pids = [browser.process.pid] + _descendants(browser.process.pid)
                1 / 0
        self.assertTrue(pids)
        for pid in pids:
            self.assertFalse(alive(pid), f"process {pid} of the browser outlived a failure")


def alive(pid):
    # A zombie (ended, its parent not yet told) counts as gone.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


if __name__ == "__main__":
    unittest.main()
