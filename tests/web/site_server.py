"""A static web server on 127.0.0.1 with a free port, in a thread of the
test: a folder's files, plus files held in memory under names of their own
(a test's fixtures, served beside the page without copying the site).

    with SiteServer(folder, {"/odd.mp3": wav_bytes}) as server:
        page.navigate(server.url("index.html"))
"""
import http.server
import threading
import urllib.parse


class SiteServer:
    def __init__(self, folder, extra_files=None):
        self.folder = folder
        self.extra_files = dict(extra_files or {})
        self.requests = []   # (path, status) of every request, for a failure's report
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {
                **http.server.SimpleHTTPRequestHandler.extensions_map,
                # Compiled as it streams in only when served as such.
                ".wasm": "application/wasm",
                ".data": "application/octet-stream",
                ".js": "text/javascript",
                ".mp3": "audio/mpeg",
            }

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.folder, **kwargs)

            def do_GET(self):
                path = urllib.parse.urlsplit(self.path).path
                body = server.extra_files.get(path)
                if body is None:
                    return super().do_GET()
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_request(self, code="-", size="-"):
                server.requests.append((self.path, int(code) if str(code).isdigit() else code))

            def log_message(self, *args):
                pass

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._httpd.shutdown()
        self._httpd.server_close()
        return False
