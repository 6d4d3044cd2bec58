// The catalogue update against a loopback HTTPS server written for the test
// (Python's http.server over ssl, with a certificate made here by openssl and
// handed over as the only extra trust anchor). Each case sets what the server
// answers and checks the result code, the installed files (changed only by a
// successful update, the version file last), the requests (each image once,
// unsafe names never, the user agent) and the deadlines.
#include "support-libs/q8apps/CAppCatalogueUpdate.h"
#include "support-libs/q8apps/CMultipartBody.h"

#include "support/ImageFileFixtures.h"
#include "support/AppUpdateServer.h"
#include "support/PythonTestServer.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using RavlinTestSupport::PythonTestServer;
using RavlinTestSupport::ReadTextFile;
using RavlinTestSupport::ScopedTempFolder;
using RavlinTestSupport::WriteTextFile;

namespace {



const char* kNs = "urn:orvcorp:ravlin5:Q8Apps";

// Names w.png in both apps and close.png in both buttons, so a test can see whether a repeated
// image is fetched once. Both arguments go in unescaped, which lets a case put an entity reference
// into the version or a path that climbs out of the folder into the second thumbnail.
std::string Catalogue(const std::string& version, const std::string& thumb2)
{
    return std::string("<StockRoom xmlns=\"") + kNs + "\" version=\"" + version + "\"><Apps xmlns=\"\">"
           "<App name=\"A\" appID=\"a\"><Info/><Window aspectFixed=\"0\"><AspectRatioLimits minWidth=\"1\" minHeight=\"1\"/>"
           "</Window><Images><ThumbImage>thumbs/a.png</ThumbImage><WindowImage>w.png</WindowImage></Images></App>"
           "<App name=\"B\" appID=\"b\"><Info/><Window aspectFixed=\"0\"><AspectRatioLimits minWidth=\"1\" minHeight=\"1\"/>"
           "</Window><Images><ThumbImage>" + thumb2 + "</ThumbImage><WindowImage>w.png</WindowImage></Images></App>"
           "</Apps><WindowFrames xmlns=\"\"><WindowFrame eType=\"FloatFixedMove\" edgeSize=\"1\" barSize=\"2\"><Buttons>"
           "<Button eLocation=\"Top\" spacing=\"1\"><ButtonImage>close.png</ButtonImage></Button>"
           "<Button eLocation=\"Top\" spacing=\"1\"><ButtonImage>close.png</ButtonImage></Button></Buttons>"
           "</WindowFrame></WindowFrames></StockRoom>";
}

class CatalogueUpdateTest : public ::testing::Test {
protected:
    // Lays out both sides, offered and installed. The server reads its rules and files anew for
    // each request, so they may be written after it has started. The table test calls this again,
    // so it has to work in a folder that is already filled.
    void SetUp() override
    {
        bool anyPython = false;
        const std::string python = PythonTestServer::FindPython({"ssl", "http.server"}, &anyPython);
        if (python.empty()) GTEST_SKIP() << "no Python 3 with ssl to run the HTTPS test server";
        m_cert = m_tmp.File("cert.pem");
        const std::string key = m_tmp.File("key.pem");
        // The client reaches the server by IP address, so the address has to stand in the
        // certificate as an IP subjectAltName; one day of validity outlasts a test run.
        const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                                 "subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + m_cert + "' 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make the certificate";
        m_root = m_tmp.File("server");
        std::filesystem::create_directories(m_root + "/files/ZezarIzuvoVoru/thumbs");
        ASSERT_TRUE(WriteTextFile(m_tmp.File("server.py"), RavlinTestSupport::kAppUpdateServerScript));
        // On a repeated call the new server starts before the assignment destroys the old one.
        // They do not clash, since the script binds port 0 and the system picks a free port for
        // each.
        m_server = std::make_unique<PythonTestServer>(python, m_tmp.File("server.py"),
                                                      std::vector<std::string>{m_root, m_cert, key});
        ASSERT_NE(m_server->Port(), 0) << m_server->Log();

        // What the server offers: version 20 of schema 2, its catalogue and images.
        Serve("version.xma", "<version>20</version><schema>2</schema>");
        Serve("Q8Apps.xma", Catalogue("20", "..\\evil.png"));
        for (const char* name : {"thumbs/a.png", "w.png", "close.png"}) ServeImage(name);
        // What is installed: version 12 of schema 2.
        m_support = m_tmp.File("support") + "/";
        std::filesystem::create_directories(m_support + "Q8Apps");
        ASSERT_TRUE(WriteTextFile(Local("version.xma"), "<version>12</version><schema>2</schema>"));
        ASSERT_TRUE(WriteTextFile(Local("Q8Apps.xma"), "old catalogue"));
    }

    void Serve(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(
            std::filesystem::path(m_root + "/files/ZezarIzuvoVoru/" + name).parent_path());
        ASSERT_TRUE(WriteTextFile(m_root + "/files/ZezarIzuvoVoru/" + name, bytes));
    }
    void ServeImage(const std::string& name)
    {
        // 4 times 3 pixels of 3 bytes make the 36 bytes of the buffer, so these numbers have to
        // change together.
        ASSERT_TRUE(ImageFileFixtures::WritePng(m_root + "/files/ZezarIzuvoVoru/" + name, 4, 3, 3,
                                                std::vector<std::uint8_t>(36, 200)));
    }
    // Adds one answer rule. The server ignores a line that does not split into exactly six fields,
    // so the defaults fill the unused ones and no value may hold a blank: Rule("version.xma",
    // "404") writes "/ZezarIzuvoVoru/version.xma 404 - - 0 -". For two rules on one path the later
    // line wins.
    void Rule(const std::string& path, const std::string& status, const std::string& type = "-",
              const std::string& redirect = "-", const std::string& stall = "0", const std::string& close = "-")
    {
        std::ofstream(m_root + "/rules.txt", std::ios::app)
            << "/ZezarIzuvoVoru/" << path << ' ' << status << ' ' << type << ' ' << redirect << ' ' << stall << ' '
            << close << '\n';
    }
    std::string Local(const std::string& name) const { return m_support + "Q8Apps/" + name; }
    // Gives the logged requests in the order they came. Nothing empties the log between servers,
    // so the list fits a test only while SetUp has run once in it.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadTextFile(m_root + "/requests.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    CAppCatalogueUpdate Update(long totalTimeoutMs = 10000)
    {
        CAppCatalogueUpdate::Settings s;
        s.server = "127.0.0.1:" + std::to_string(m_server->Port());
        s.supportFolder = m_support;
        s.caFile = m_cert;
        s.connectTimeoutMs = 3000;
        s.totalTimeoutMs = totalTimeoutMs;
        return CAppCatalogueUpdate(s);
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(ReadTextFile(Local("version.xma")), "<version>12</version><schema>2</schema>");
        EXPECT_EQ(ReadTextFile(Local("Q8Apps.xma")), "old catalogue");
    }

    // Members are destroyed in reverse order, so the server object goes before the temporary
    // folder its files lie in.
    ScopedTempFolder m_tmp;
    std::string m_cert, m_root, m_support;
    std::unique_ptr<PythonTestServer> m_server;
};

}  // namespace

TEST_F(CatalogueUpdateTest, InstallsEverythingAfterCheckingItAndFetchesEachImageOnce)
{
    // One image comes as a multipart answer with a preamble and a quoted boundary.
    const std::string png = ReadTextFile(m_root + "/files/ZezarIzuvoVoru/w.png");
    Serve("w.png", "preamble\r\n--b 1\r\nContent-Type: image/png\r\n\r\n" + png + "\r\n--b 1--\r\n");
    // The server turns each + into a blank, so the type arrives as multipart/mixed; boundary="b
    // 1".
    Rule("w.png", "200", "multipart/mixed;+boundary=\"b+1\"");
    // The catalogue comes through a redirect on the same server.
    Rule("Q8Apps.xma", "302", "-", "/ZezarIzuvoVoru/moved/Q8Apps.xma");
    Serve("moved/Q8Apps.xma", Catalogue("20", "..\\evil.png"));
    ASSERT_EQ(Update().Run(), S_OK);
    EXPECT_EQ(ReadTextFile(Local("version.xma")), "<version>20</version><schema>2</schema>");
    EXPECT_EQ(ReadTextFile(Local("Q8Apps.xma")), Catalogue("20", "..\\evil.png"));
    EXPECT_EQ(ReadTextFile(Local("w.png")), png) << "the part without the delimiter's CR LF";
    EXPECT_TRUE(std::filesystem::exists(Local("thumbs/a.png")));
    EXPECT_TRUE(std::filesystem::exists(Local("close.png")));
    EXPECT_FALSE(std::filesystem::exists(m_support + "evil.png"));
    // The whole list is compared, so order counts: version, catalogue, its redirect target, then
    // the images as the catalogue first names them. w.png and close.png stand once although each
    // is named twice.
    const std::vector<std::string> expected = {
        "/ZezarIzuvoVoru/version.xma ZU5",  "/ZezarIzuvoVoru/Q8Apps.xma ZU5", "/ZezarIzuvoVoru/moved/Q8Apps.xma ZU5",
        "/ZezarIzuvoVoru/thumbs/a.png ZU5", "/ZezarIzuvoVoru/w.png ZU5",      "/ZezarIzuvoVoru/close.png ZU5"};
    EXPECT_EQ(Requests(), expected);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_support + "Q8Apps"))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 5);
}

TEST_F(CatalogueUpdateTest, FailuresAndNoUpdatesLeaveTheInstalledCatalogue)
{
    struct Row {
        const char* name;
        std::function<void()> serve;
        HRESULT code;
    };
    // 512 means there is nothing to install, 0xF0001001 that the received content does not hold
    // up, 0xF0001002 that a transfer failed and 0xF0001003 that the schema is too new. Version 14
    // gives 512 although 12 is installed, while 20 is accepted, so the lowest version taken lies
    // between 15 and 20.
    const std::vector<Row> rows = {
        {"same version", [&] { Serve("version.xma", "<version>12</version><schema>2</schema>"); }, 512},
        {"below the lowest version", [&] { Serve("version.xma", "<version>14</version><schema>2</schema>"); }, 512},
        {"newer schema", [&] { Serve("version.xma", "<version>20</version><schema>3</schema>"); },
         MakeHResult(0xF0001003u)},
        {"older schema", [&] { Serve("version.xma", "<version>20</version><schema>1</schema>"); }, 512},
        {"version 0", [&] { Serve("version.xma", "<html>oops</html>"); }, MakeHResult(0xF0001001u)},
        {"404", [&] { Rule("version.xma", "404"); }, MakeHResult(0xF0001002u)},
        {"500 is not saved", [&] { Rule("version.xma", "500"); }, MakeHResult(0xF0001002u)},
        {"damaged catalogue", [&] { Serve("Q8Apps.xma", "<StockRoom/>"); }, MakeHResult(0xF0001001u)},
        {"catalogue with a DOCTYPE",
         [&] { Serve("Q8Apps.xma", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + Catalogue("&e;", "b.png")); },
         MakeHResult(0xF0001001u)},
        {"first image missing", [&] { Rule("thumbs/a.png", "404"); }, MakeHResult(0xF0001002u)},
        {"last image missing", [&] { Rule("close.png", "404"); }, MakeHResult(0xF0001002u)},
        {"an image that does not decode", [&] { Serve("w.png", "not a picture"); }, MakeHResult(0xF0001001u)},
        {"server closes mid-body", [&] { Rule("w.png", "200", "-", "-", "0", "close"); }, MakeHResult(0xF0001002u)},
        {"redirect to another host",
         [&] { Rule("Q8Apps.xma", "302", "-", "https://localhost:1/ZezarIzuvoVoru/Q8Apps.xma"); },
         MakeHResult(0xF0001002u)},
        {"multipart without its start",
         [&] {
             // The multipart body has to be split before any decoding, so this gives E_UNEXPECTED,
             // whereas undecodable bytes under the plain type give 0xF0001001.
             Serve("w.png", "garbage");
             Rule("w.png", "200", "multipart/mixed;boundary=zz");
         },
         E_UNEXPECTED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // SetUp does not touch rules.txt and Rule appends, so without this a 404 from one row
        // would still hold in the next.
        std::filesystem::remove(m_root + "/rules.txt");
        SetUp();  // the server's files and the installed ones afresh (a second server is harmless)
        // A failed ASSERT inside SetUp returns only from SetUp, so it has to be asked for here
        // before the row uses a half-built server.
        if (HasFatalFailure()) return;
        row.serve();
        EXPECT_EQ(Update().Run(), row.code);
        ExpectUnchanged();
    }
}

TEST_F(CatalogueUpdateTest, CapsDeadlinesAndCancel)
{
    {
        SCOPED_TRACE("image larger than the cap");
        CAppCatalogueUpdate::Settings s;
        s.server = "127.0.0.1:" + std::to_string(m_server->Port());
        s.supportFolder = m_support;
        s.caFile = m_cert;
        s.maxImageBytes = 10;
        EXPECT_NE(CAppCatalogueUpdate(s).Run(), S_OK);
        ExpectUnchanged();
    }
    {
        SCOPED_TRACE("a stalled answer ends at the deadline");
        // The server sleeps five seconds before it sends its status line. SetUp is not run again
        // in this test, so the rule also holds for the blocks below.
        Rule("version.xma", "200", "-", "-", "5");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Update(1000).Run(), MakeHResult(0xF0001002u));
        // Four seconds leaves room for a slow machine after the 1-second deadline but stays below
        // the 5-second stall, so an update that waited for the answer would fail.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
        ExpectUnchanged();
    }
    {
        SCOPED_TRACE("cancelled from another thread");  // the version file still stalls
        // The 20-second limit lies beyond the stall, so only the cancel after 300 ms can end the
        // run early.
        CAppCatalogueUpdate update = Update(20000);
        std::thread cancel([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            update.Cancel();
        });
        EXPECT_EQ(update.Run(), E_ABORT);
        // The thread uses update by reference, and destroying a joinable std::thread ends the
        // program, so it is joined before either goes out of scope.
        cancel.join();
        ExpectUnchanged();
    }
    {
        SCOPED_TRACE("an untrusted certificate");
        CAppCatalogueUpdate::Settings s;
        s.server = "127.0.0.1:" + std::to_string(m_server->Port());
        s.supportFolder = m_support;
        // Without caFile the handshake fails, so the version request and its stall rule are never
        // reached.
        EXPECT_EQ(CAppCatalogueUpdate(s).Run(), MakeHResult(0xF0001002u));
    }
    {
        SCOPED_TRACE("no catalogue folder");
        CAppCatalogueUpdate::Settings s;
        s.server = "127.0.0.1:1";
        s.supportFolder = m_tmp.File("none");
        // A failed connection would give 0xF0001002; E_INVALIDARG shows that the missing folder is
        // noticed first.
        EXPECT_EQ(CAppCatalogueUpdate(s).Run(), E_INVALIDARG);
    }
}

TEST(MultipartBodyTest, FirstPartAsRfc2046Defines)
{
    struct Row {
        const char* name;
        std::string type, body;
        HRESULT hr;
        std::string part;
    };
    // Only the CR LF directly before a delimiter belongs to it, so content ending in its own CR LF
    // keeps that one. A delimiter counts only at the start of a line, so x--q stays content. A
    // part with nothing between its blank line and the delimiter is an error, not an empty
    // success.
    const std::vector<Row> rows = {
        {"plain", "multipart/mixed; boundary=xy", "--xy\r\nA: b\r\n\r\nDATA\r\n--xy--", S_OK, "DATA"},
        {"quoted boundary", "multipart/mixed; boundary=\"a b\"", "--a b\r\n\r\nX\r\n--a b--\r\n", S_OK, "X"},
        {"preamble", "multipart/mixed;boundary=q", "pre\r\n--q\r\n\r\n12\r\n--q\r\n\r\n3\r\n--q--", S_OK, "12"},
        {"content with CR LF", "multipart/x-mixed-replace;boundary=q", "--q\r\n\r\nA\r\nB\r\n\r\n--q", S_OK, "A\r\nB\r\n"},
        {"padding after the delimiter", "multipart/mixed;boundary=q", "--q  \r\n\r\nP\r\n--q--", S_OK, "P"},
        {"no boundary", "multipart/mixed", "--q\r\n\r\nP\r\n--q--", E_UNEXPECTED, ""},
        {"no start", "multipart/mixed;boundary=q", "garbage", E_UNEXPECTED, ""},
        {"no end", "multipart/mixed;boundary=q", "--q\r\n\r\nP", E_UNEXPECTED, ""},
        {"empty part", "multipart/mixed;boundary=q", "--q\r\nA: b\r\n\r\n--q--", E_UNEXPECTED, ""},
        {"boundary inside a word", "multipart/mixed;boundary=q", "--q\r\n\r\nx--q\r\n--q--", S_OK, "x--q"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string part;
        EXPECT_EQ(CMultipartBody::FirstPart(row.type, row.body, &part), row.hr);
        if (row.hr == S_OK) EXPECT_EQ(part, row.part);
    }
}
