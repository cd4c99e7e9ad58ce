"""A web server on 127.0.0.1 for tests of what pages from outside the application may do: it
serves fixed pages and keeps what pages post to /report/<name>."""

import http.server
import threading


class LoopbackServer:
    def __init__(self, pages):
        self.pages = pages  # path -> HTML text
        self.reports = {}
        self._changed = threading.Condition()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def _answer(self, status, body=b"", content_type="text/plain"):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                # The application's pages report here too, from their own origin.
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                page = server.pages.get(self.path.split("?")[0])
                if page is None:
                    self._answer(404)
                else:
                    self._answer(200, page.encode("utf-8"), "text/html; charset=utf-8")

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length).decode("utf-8", "replace")
                if self.path.startswith("/report/"):
                    with server._changed:
                        server.reports[self.path[len("/report/"):]] = body
                        server._changed.notify_all()
                self._answer(204)

            def log_message(self, *args):
                pass

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.origin = "http://127.0.0.1:%d" % self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def wait_report(self, name, timeout=30):
        with self._changed:
            self._changed.wait_for(lambda: name in self.reports, timeout)
            return self.reports.get(name)

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()
