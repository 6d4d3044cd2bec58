// The fetcher over HTTPS against Python's http.server wrapped in TLS, with a
// self-signed certificate the test makes: trusted explicitly (a CA file) the
// fetch succeeds with verification on; against the default trust store it
// is refused.
#include "platform/fetch/CResourceFetcher.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support/PythonTestServer.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

using RavlinTestSupport::PythonTestServer;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {

// Port 0 lets the system choose, and the script prints the number on a PORT line. The flush is
// needed because output that does not go to a terminal is otherwise buffered while the server
// runs. The arguments are the folder to serve, the certificate and the key, in this order.
const char kTlsServer[] = R"PY(
import http.server, os, ssl, sys
folder, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
os.chdir(folder)
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
)PY";

// A self-signed certificate for 127.0.0.1, made with the openssl program.
bool MakeCertificate(const ScopedTempFolder& tmp)
{
    // The address goes into subjectAltName because the client checks it against the host in the
    // URL. With -nodes the key has no passphrase, which load_cert_chain would otherwise ask for.
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                tmp.File("key.pem") + "' -out '" + tmp.File("cert.pem") + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Takes the request by value, since the caller changes its own copy and sends it again.
std::optional<SFetchResult> FetchOnce(CDeliveryQueue& queue, CResourceFetcher& fetcher, SFetchRequest request)
{
    std::optional<SFetchResult> result;
    fetcher.Start(std::move(request), [&](std::uint64_t, SFetchResult r) { result = std::move(r); });
    // Longer than the 5 seconds the test gives a fetch, so one that runs out of time can still
    // deliver its outcome here.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < end) {
        queue.WaitForPending(std::chrono::milliseconds(20));
        queue.RunPending();
    }
    return result;
}

}  // namespace

TEST(ResourceFetcherTlsTest, TrustsOnlyTheCertificateItIsGiven)
{
    bool anyPython = false;
    // Two cases are told apart: without any Python 3 the test is skipped, but a Python 3 that
    // lacks the modules fails it.
    const std::string python = PythonTestServer::FindPython({"ssl", "http.server"}, &anyPython);
    if (!anyPython) GTEST_SKIP() << "no Python 3 interpreter to run the TLS test server";
    ASSERT_FALSE(python.empty()) << "Python 3 lacks its ssl module";
    ScopedTempFolder tmp;
    ASSERT_TRUE(MakeCertificate(tmp)) << "the openssl program could not make a certificate";
    ASSERT_TRUE(WriteTextFile(tmp.File("server.py"), kTlsServer));
    const std::string payload = "secure payload";
    ASSERT_TRUE(WriteTextFile(tmp.File("data.txt"), payload));
    PythonTestServer server(python, tmp.File("server.py"), {tmp.Path(), tmp.File("cert.pem"), tmp.File("key.pem")});
    // Without a port there is nothing to fetch from, so the test ends here and shows the server's
    // log.
    ASSERT_NE(server.Port(), 0) << server.Log();

    CDeliveryQueue queue;
    CResourceFetcher fetcher(queue);
    SFetchRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/data.txt";
    request.totalTimeoutMs = 5000;

    request.caFile = tmp.File("cert.pem");
    const std::optional<SFetchResult> trusted = FetchOnce(queue, fetcher, request);
    ASSERT_TRUE(trusted.has_value());
    EXPECT_EQ(trusted->code, S_OK);
    EXPECT_EQ(trusted->responseCode, 200);
    EXPECT_EQ(trusted->body, payload);

    // The server and the URL stay the same and only the CA file goes, so a different outcome
    // points to the certificate check.
    request.caFile.clear();
    const std::optional<SFetchResult> untrusted = FetchOnce(queue, fetcher, request);
    ASSERT_TRUE(untrusted.has_value());
    // The handshake fails before any HTTP answer, hence no response and no body.
    EXPECT_EQ(untrusted->code, CResourceFetcher::kNoResponse);
    EXPECT_TRUE(untrusted->body.empty());
}
