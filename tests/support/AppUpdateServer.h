// The application-update server the tests start (PythonTestServer): it
// serves the files under root/files; root/rules.txt changes answers, one
// line per path: "path status type redirect stall close" ("-" for none; a
// "+" in the type stands for a blank); every request is logged as
// "path user-agent" in root/requests.log. Arguments: root, certificate and
// key files (HTTPS), or root, "plain", "-" (plain HTTP).
#pragma once

namespace RavlinTestSupport {

inline constexpr const char* kAppUpdateServerScript = R"PY(
import http.server, ssl, sys, os, time, threading
root, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]  # cert "plain": no TLS
lock = threading.Lock()
def rules():
    out = {}
    try:
        for line in open(os.path.join(root, "rules.txt")):
            f = line.split()
            if len(f) == 6: out[f[0]] = f[1:]
    except OSError:
        pass
    return out
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *a): pass
    def do_GET(self):
        with lock:
            with open(os.path.join(root, "requests.log"), "a") as log:
                log.write("%s %s\n" % (self.path, self.headers.get("User-Agent", "-")))
        status, ctype, redirect, stall, close = rules().get(self.path, ["200", "-", "-", "0", "-"])
        if float(stall) > 0: time.sleep(float(stall))
        path = os.path.join(root, "files", self.path.lstrip("/"))
        body = open(path, "rb").read() if os.path.isfile(path) else b"missing"
        self.send_response(int(status))
        if redirect != "-": self.send_header("Location", redirect)
        self.send_header("Content-Type", "application/octet-stream" if ctype == "-" else ctype.replace("+", " "))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if close != "-":
            self.wfile.write(body[: len(body) // 2]); self.wfile.flush()
            self.connection.shutdown(2); return
        self.wfile.write(body)
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if cert != "plain":
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
)PY";

}  // namespace RavlinTestSupport
