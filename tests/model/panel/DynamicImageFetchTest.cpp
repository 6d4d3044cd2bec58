// Fetches of dynamic images through the panel: CA_Open answers at once and
// the outcome reaches the observers on the draining thread with the image's
// id; the image is stored, or refused with nothing left behind; removal and
// closing the panel cancel; the data-source path keeps no file and refuses
// error statuses; FTP "newest" against a Python FTP server.
#include "PanelExecuteFixture.h"
#include "model/command/TestUndoModel.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelDynamicFetch.h"
#include "model/resources/CQ7DynamicFetch.h"
#include "model/resources/IQ7DynamicFetchObserver.h"
#include "platform/Trace.h"
#include "platform/fetch/LoopbackHttpServer.h"
#include "platform/threading/CDeliveryQueue.h"
#include "support/ImageFileFixtures.h"
#include "support/PythonTestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace PanelTest;
using RavlinTestSupport::PythonTestServer;
using Clock = std::chrono::steady_clock;

namespace {

// Gives the bytes of a grey RGB image by writing it to a file and reading that back. Calls share
// the name made.png, each overwriting the last, which does no harm because the caller gets the
// bytes and not the path. For 40 by 30 the buffer is 40 * 30 * 3 = 3600 bytes.
std::string PngBytes(const RavlinTestSupport::ScopedTempFolder& tmp, int width, int height)
{
    const std::string path = tmp.File("made.png");
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 0x40);
    EXPECT_TRUE(ImageFileFixtures::WritePng(path, width, height, 3, pixels));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Finds a loopback port on which a connection is refused: the socket is bound but never listens,
// and is closed before the number is returned.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
    // tells which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The fetched copies (and any temporary file of a fetch) in the folder.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    // The directory iterator throws on a folder that does not exist, so that case returns an empty
    // list first.
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("dyn", 0) == 0) files.push_back(entry.path().filename());
    return files;
}

// One call of OnDynamicResourceFetched, kept so that a test can check it after draining.
struct SOutcome {
    std::int16_t listType;
    std::int32_t id;
    HRESULT result;
};

// The fixture is itself the observer of the panel's fetches. Outcomes wait in its queue until
// DrainFor runs them on the test's thread, so the vectors need no lock and a test decides when an
// outcome may arrive.
class DynamicImageFetchTest : public PanelExecuteFixture, public IQ7DynamicFetchObserver {
protected:
    void SetUp() override
    {
        OpenPanel(&transport);
        ASSERT_NE(panel, nullptr);
        CQ7DynamicResource::ResetReplacementValues();
        // This queue belongs to the panel's fetch host alone;
        // PanelsShareTheDocumentManagersFetcher takes it away again to reach the manager's.
        Fetch().UseDeliveryQueue(&queue);
        // Short limits let a stalled fetch end as kNoResponse well inside the 30 seconds that the
        // tests wait for an outcome.
        Fetch().SetTimeLimits(2000, 2000);
        Fetch().AddObserver(this);
        ASSERT_EQ(panel->GetImageFolder(&folder), S_OK);
        ASSERT_FALSE(folder.empty());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // A test that closes its panel sets the pointer to null, and Fetch() would then go through
        // a null pointer.
        if (panel) Fetch().RemoveObserver(this);
    }

    CQ7PanelDynamicFetch& Fetch() { return panel->DynamicImages().FetchHost(); }

    void OnDynamicResourceFetched(std::int16_t listType, std::int32_t id, HRESULT result) override
    {
        // Fails if an outcome is delivered straight from a fetching thread instead of through the
        // queue.
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        outcomes.push_back({listType, id, result});
    }
    void OnCleartextCredentials(std::int16_t, std::int32_t, const std::string& shownUrl) override
    {
        warnings.push_back(shownUrl);
    }

    std::unique_ptr<CQ8Command> Command(std::int32_t action, std::int32_t id, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT())
    {
        auto c = MakeCommand(CT_DynamicImage, action, panelId, 0, 0, 0, propertyId, value);
        c->SetDynamicResourceID(id);
        return c;
    }
    // Returns void because ASSERT_EQ needs that. A failure leaves only this helper, so the calling
    // test carries on with the value not set.
    void Set(std::int32_t id, std::int32_t propertyId, const VARIANT& value)
    {
        auto c = Command(CA_SetValue, id, propertyId, value);
        ASSERT_EQ(manager.Execute(c.get()), S_OK);
    }
    // An image with the address fields; its id.
    std::int32_t Create(const std::string& name, std::int32_t protocol, const std::string& host,
                        const std::string& path, const std::string& file)
    {
        auto c = Command(CA_Create, 0, kPropDynamicName, VARIANT::Bstr(name));
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        std::int32_t id = 0;
        c->GetDynamicResourceID(&id);
        // The tests use protocol 0 for HTTP and 1 for FTP; 2 stands for a value that an open
        // refuses.
        Set(id, kPropDynamicProtocol, VARIANT::I2(static_cast<std::int16_t>(protocol)));
        Set(id, kPropDynamicHost, VARIANT::Bstr(host));
        Set(id, kPropDynamicPath, VARIANT::Bstr(path));
        Set(id, kPropDynamicFile, VARIANT::Bstr(file));
        return id;
    }
    // CA_Open through Execute: the command's result.
    HRESULT Open(std::int32_t id)
    {
        // An open carries an item (the working file comes back in it).
        auto c = Command(CA_Open, id, kPropDynamicWorkingFile, VARIANT::Bstr(""));
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        return Result(*c);
    }
    // Open while the server holds its answers: the open answers at once,
    // before the server has said anything.
    HRESULT OpenWhileHeld(LoopbackHttpServer& server, std::int32_t id)
    {
        // Starts as a failure, so that an open that never ran cannot pass for E_PENDING.
        HRESULT hr = E_FAIL;
        EXPECT_TRUE(server.CameBackWhileHeld([&] { hr = Open(id); })) << "the open waited for the server";
        return hr;
    }
    CQ7DynamicImage* Image(std::int32_t id)
    {
        CQ7DynamicImage* image = nullptr;
        panel->GetDynamicImage(id, &image);
        return image;
    }
    // Drains as the user-interface loop does until the outcomes arrived.
    void DrainFor(std::size_t count, std::chrono::milliseconds limit)
    {
        // Running out of time is not reported here: callers check the number of outcomes
        // afterwards. That also lets a test wait a fixed time to show that nothing arrives. The
        // wait is cut into 20 millisecond pieces so that the end time is looked at even when the
        // queue stays empty.
        const auto end = Clock::now() + limit;
        while (outcomes.size() < count && Clock::now() < end) {
            queue.WaitForPending(std::chrono::milliseconds(20));
            queue.RunPending();
        }
    }

    UndoTest::CTestTransport transport;
    CDeliveryQueue queue;
    std::string folder;
    std::vector<SOutcome> outcomes;
    std::vector<std::string> warnings;
    // Taken while the fixture is constructed, which happens on the thread that runs the test and
    // later drains the queue.
    const std::thread::id uiThread = std::this_thread::get_id();
};

}  // namespace

// Each row gets a new image, opens it while the server holds its answers, then drains for exactly
// one outcome. Success must leave one file, the image's working file; failure must leave neither a
// file nor a working file name.
TEST_F(DynamicImageFetchTest, OpenAnswersAtOnceAndTheOutcomeReachesTheObservers)
{
    LoopbackHttpServer server;
    const std::string png = PngBytes(tmp, 40, 30);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    // The address that the first row must arrive at: in "cam_$DV_$PX.png" the token $DV becomes
    // 1010 and $PX the width of the panel.
    const std::string tokenPath = "/snap/cam_1010_" + std::to_string(panel->Width()) + ".png";
    server.Script(tokenPath, {LoopbackHttpServer::Response(200, "image/png", png)});
    // A multipart stream whose boundaries and blank line arrive in pieces;
    // the line break before the closing boundary stays with the image.
    const std::string head = "--frame\r\nContent-Type: image/png\r\n\r\n";
    const std::string multipart = LoopbackHttpServer::Response(
        200, "multipart/x-mixed-replace; boundary=--frame", head + png + "\r\n--frame\r\nContent-Type: image/png\r\n");
    const std::size_t bodyAt = multipart.find(head);
    // The three offsets cut the answer after "--f" of the first boundary, between the two line
    // breaks that end the part's header, and after "\r\n--f" of the closing boundary (5 bytes past
    // the image). A parser that looks for a boundary or the blank line within a single read would
    // miss them.
    server.Script("/mjpeg", {multipart, false, {bodyAt + 3, bodyAt + head.size() - 2, bodyAt + head.size() + png.size() + 5}});
    server.Script("/error", {LoopbackHttpServer::Response(404, "text/html", "<html>gone</html>")});
    server.Script("/error.png", {LoopbackHttpServer::Response(404, "image/png", png)});
    server.Script("/anim.gif", {LoopbackHttpServer::Response(200, "image/gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;")});
    // One pixel more than the widest image that is accepted, so the limit itself is tested and not
    // just some large size.
    server.Script("/wide.png", {LoopbackHttpServer::Response(200, "image/png", PngBytes(tmp, 2049, 1))});
    server.Script("/open", {LoopbackHttpServer::Response(200, "multipart/mixed; boundary=Bound-7q", "Bound-7q\r\n\r\n" + png)});
    server.Script("/plain", {LoopbackHttpServer::Response(200, "multipart/mixed", "B\r\n\r\nxB")});
    server.Script("/stall", {"", true});
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());

    struct Row {
        const char* what;
        std::string host;
        std::string path;
        std::string file;
        HRESULT expected;
        std::int32_t width;
    };
    const std::vector<Row> rows = {
        {"tokens expanded in the file name", host, "snap", "cam_$DV_$PX.png", S_OK, 40},
        {"multipart split across reads", host, "", "mjpeg", S_OK, 40},
        // An image keeps whatever came: an error page fails the image check,
        // an image sent with an error status is taken.
        {"error page", host, "", "error", CQ7DynamicImage::kNotAnImage, 0},
        {"image with an error status", host, "", "error.png", S_OK, 40},
        {"gif", host, "", "anim.gif", CQ7DynamicImage::kNotAnImage, 0},
        {"wider than 2048", host, "", "wide.png", CQ7DynamicImage::kImageTooLarge, 0},
        {"multipart without closing boundary", host, "", "open", E_FAIL, 0},
        {"multipart without boundary parameter", host, "", "plain", E_UNEXPECTED, 0},
        {"refused connection", closed, "", "x.png", CQ7DynamicFetch::kNoResponse, 0},
        {"stalled server", host, "", "stall", CQ7DynamicFetch::kNoResponse, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        outcomes.clear();
        // Images of earlier rows stay in the panel and a taken name is refused, so the row's text
        // makes each name unique.
        const std::int32_t id = Create(std::string("Cam ") + row.what, 0, row.host, row.path, row.file);
        ASSERT_EQ(OpenWhileHeld(server, id), E_PENDING);
        // Holds however fast the server was, because the outcome cannot be delivered before this
        // thread drains the queue.
        EXPECT_TRUE(Fetch().IsResourceFetchPending(Image(id)));
        DrainFor(1, std::chrono::seconds(30));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].listType, CQ7DynamicResource::kListImages);
        EXPECT_EQ(outcomes[0].id, id);
        EXPECT_EQ(outcomes[0].result, row.expected);
        CQ7DynamicImage* image = Image(id);
        EXPECT_FALSE(Fetch().IsResourceFetchPending(image));
        const std::vector<std::string> files = FilesIn(folder);
        if (row.expected == S_OK) {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0], image->WorkingFile());
            EXPECT_EQ(image->ImageWidth(), row.width);
            // Empties the folder again, since the next row counts the files in it.
            image->DeleteCacheFile();
        } else {
            EXPECT_TRUE(files.empty());
            EXPECT_EQ(image->WorkingFile(), "");
        }
    }
    // What cannot be fetched answers at once and tells no observer.
    outcomes.clear();
    const std::int32_t badProtocol = Create("Bad protocol", 2, host, "", "x.png");
    EXPECT_EQ(Open(badProtocol), E_INVALIDARG);
    const std::int32_t badHost = Create("Bad host", 0, "evil.example@127.0.0.1", "", "x.png");
    EXPECT_EQ(Open(badHost), CQ7DynamicFetch::kNoResponse);
    // Gives an outcome queued by mistake a moment to show up; without the wait the empty list
    // would prove little.
    queue.WaitForPending(std::chrono::milliseconds(50));
    queue.RunPending();
    EXPECT_TRUE(outcomes.empty());
}

// Runs one image through the three ways a fetch is cancelled: closing the working file, removing
// the image and closing the panel. The list of outcomes is not cleared in between, so the final
// check covers all of them.
TEST_F(DynamicImageFetchTest, RemovalAndClosingCancelTheFetch)
{
    LoopbackHttpServer server;
    server.Script("/stall", {"", true});
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::int32_t id = Create("Cam", 0, host, "", "stall");
    // Dropping the fetched copy stops a fetch that would bring it back.
    ASSERT_EQ(Open(id), E_PENDING);
    auto close = Command(CA_Close, id, kPropDynamicWorkingFile, VARIANT::Bstr(""));
    ASSERT_EQ(manager.Execute(close.get()), S_OK);
    EXPECT_FALSE(Fetch().IsResourceFetchPending(Image(id)));
    ASSERT_EQ(Open(id), E_PENDING);
    auto remove = Command(CA_Destroy, id);
    ASSERT_EQ(manager.Execute(remove.get()), S_OK);
    // Counts the fetches of the whole panel, because the removed image can no longer be asked
    // about.
    EXPECT_EQ(Fetch().PendingCount(), 0u);
    // The image comes back by undo but its fetch does not.
    ASSERT_EQ(Undo(), S_OK);
    ASSERT_NE(Image(id), nullptr);
    EXPECT_FALSE(Fetch().IsResourceFetchPending(Image(id)));
    // A second fetch still running when the panel closes.
    ASSERT_EQ(Open(id), E_PENDING);
    std::int32_t status = 0;
    IDocumentPanel* document = panel;
    // Cleared before the panel goes away, so that TearDown does not reach for its fetch host.
    panel = nullptr;
    manager.RemovePanel(document, &status);
    // Waits longer than the time limit set in SetUp. A fetch that had not been cancelled would
    // have ended as kNoResponse by then and shown up in the outcomes.
    DrainFor(1, std::chrono::milliseconds(2500));
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(DynamicImageFetchTest, PanelsShareTheDocumentManagersFetcher)
{
    LoopbackHttpServer server;
    server.Script("/a.png", {LoopbackHttpServer::Response(200, "image/png", PngBytes(tmp, 12, 12))});
    // Takes away the queue that SetUp gave the panel, leaving it to fall back on the manager's,
    // which is not set yet.
    Fetch().UseDeliveryQueue(nullptr);
    const std::int32_t id = Create("Cam", 0, "127.0.0.1:" + std::to_string(server.Port()), "", "a.png");
    // Without a queue of its own or the manager's, no fetch can start.
    EXPECT_EQ(Open(id), CQ7DynamicFetch::kNoResponse);
    // The same queue object as before, now found through the manager, so DrainFor works unchanged.
    manager.SetDeliveryQueue(&queue);
    ASSERT_EQ(Open(id), E_PENDING);
    DrainFor(1, std::chrono::seconds(30));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, S_OK);
    EXPECT_EQ(Image(id)->ImageWidth(), 12);
    EXPECT_EQ(Fetch().PendingCount(), 0u);
}

namespace {

// A panel stand-in for a plain resource: folders and a fetch host of its own.
class SourceHostDouble : public IQ7DynamicResourceHost {
public:
    HRESULT GetImageFolder(std::string* out) const override
    {
        *out = folder;
        return S_OK;
    }
    // Both folders are the same one, so a file left in either would be seen by the test's check of
    // that folder.
    HRESULT GetThumbnailFolder(std::string* out) const override
    {
        *out = folder;
        return S_OK;
    }
    void GetPanelSize(std::int32_t* w, std::int32_t* h) const override
    {
        *w = 800;
        *h = 600;
    }
    HRESULT MoveDynamicImageRecord(const std::string&, const std::string&) override { return S_OK; }
    // The resource gets its host through the constructor and finds the fetch host here, and with
    // it the delivery queue set by the test.
    IQ7DynamicFetchHost* GetFetchHost() override { return &fetch; }

    std::string folder;
    CQ7PanelDynamicFetch fetch;
};

}  // namespace

// Starts fetches directly with CQ7DynamicFetch::Start on resources built by hand, without a
// document panel or commands. The callback receives the body itself, and afterwards the source
// must have no working file and the folder no fetched copy.
TEST(DynamicSourceFetchTest, SourceGetsTheBodyRefusesErrorStatusesAndKeepsNoFile)
{
    RavlinTestSupport::ScopedTempFolder tmp;
    LoopbackHttpServer server;
    server.Script("/data.csv", {LoopbackHttpServer::Response(200, "text/csv", "a,b\r\n1,2\r\n")});
    server.Script("/missing", {LoopbackHttpServer::Response(404, "text/html", "<html>not here</html>")});
    server.Script("/broken", {LoopbackHttpServer::Response(500, "text/plain", "oops")});
    server.Script("/redirected", {LoopbackHttpServer::Response(301, "text/plain", "", "Location: /data.csv\r\n")});
    // The boundary is matched exactly as the parameter gives it, with no dashes added: after the
    // opening "P", the header line and the blank line, the content runs up to the next "P" and
    // gives "row1".
    server.Script("/parts", {LoopbackHttpServer::Response(200, "multipart/mixed; boundary=P", "P\r\nX: 1\r\n\r\nrow1P")});
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());

    CDeliveryQueue queue;
    SourceHostDouble panel;
    panel.folder = tmp.File("images");
    std::filesystem::create_directories(panel.folder);
    panel.fetch.UseDeliveryQueue(&queue);
    struct Row {
        const char* what;
        std::int32_t protocol;
        std::string file;
        HRESULT expected;
        std::string body;
    };
    // For a source, a body that arrived is reported with E_NOTIMPL and not S_OK, so that code
    // marks the successful rows. Failures of the server come as kNoResponse with an empty body:
    // the text of an error page is not passed on.
    const std::vector<Row> rows = {
        {"downloaded", 0, "data.csv", E_NOTIMPL, "a,b\r\n1,2\r\n"},
        {"redirect followed", 0, "redirected", E_NOTIMPL, "a,b\r\n1,2\r\n"},
        {"not found", 0, "missing", CQ7DynamicFetch::kNoResponse, ""},
        {"server error", 0, "broken", CQ7DynamicFetch::kNoResponse, ""},
        {"multipart", 0, "parts", E_NOTIMPL, "row1"},
        {"ftp is not fetched for a source", 1, "data.csv", E_INVALIDARG, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CQ7DynamicResource source("Feed", row.protocol, "", "", host, "", row.file, 0, false, false, &panel);
        // Empty until the callback has run, which keeps "no answer yet" apart from an answer with
        // an empty body.
        std::optional<std::pair<HRESULT, std::string>> outcome;
        const HRESULT started = CQ7DynamicFetch::Start(source, CQ7DynamicFetch::EKind::Source,
                                                       [&](HRESULT code, std::string body) { outcome.emplace(code, body); });
        // This refusal is the return value of Start, so there is no outcome to wait for.
        if (row.expected == E_INVALIDARG) {
            EXPECT_EQ(started, E_INVALIDARG);
            continue;
        }
        ASSERT_EQ(started, E_PENDING);
        const auto end = Clock::now() + std::chrono::seconds(5);
        // The callback runs inside RunPending on this thread, so the outcome can be read here
        // without a lock.
        while (!outcome && Clock::now() < end) {
            queue.WaitForPending(std::chrono::milliseconds(20));
            queue.RunPending();
        }
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->first, row.expected);
        EXPECT_EQ(outcome->second, row.body);
        EXPECT_EQ(source.WorkingFile(), "");
        EXPECT_TRUE(FilesIn(panel.folder).empty());
    }
}

namespace {

// The script takes the folder, user name and password as arguments in that order. It binds to port
// 0 and prints the port the system chose, flushed at once because serve_forever does not return.
// The permissions "elr" allow changing folder, listing and reading, but no writing.
const char kFtpServer[] = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

class ReverseListing(AbstractedFS):
    # Lists a folder in reverse name order, so that "first listed" differs
    # from "first by name".
    def listdir(self, path):
        return sorted(super().listdir(path), reverse=True)

authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm="elr")
FTPHandler.authorizer = authorizer
FTPHandler.abstracted_fs = ReverseListing
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print("PORT %d" % server.address[1], flush=True)
server.serve_forever()
)PY";

}  // namespace

// Serves a folder with chosen file times from a real FTP server and checks which file a "newest"
// fetch picks. The width of the image that arrives tells which file it was.
TEST_F(DynamicImageFetchTest, FtpNewestTakesTheLatestMatchAndTheFirstListedOfATie)
{
    bool anyPython = false;
    const std::string python = PythonTestServer::FindPython({"pyftpdlib"}, &anyPython);
    // No interpreter at all skips the test, while an interpreter without the FTP library fails it,
    // so a missing package does not go unnoticed.
    if (!anyPython) GTEST_SKIP() << "no Python 3 interpreter to run the FTP test server";
    ASSERT_FALSE(python.empty()) << "python3-pyftpdlib is missing (scripts/install-deps.sh installs it)";

    // Files of the folder with their times (whole seconds decide; a tie goes
    // to the one the server lists first: the listing is in reverse name
    // order). Each image has its own width, so the fetched one is known.
    struct File {
        std::string name;
        double time;
        int width;
        bool folder;
    };
    // The two latest entries are traps: f_dir.png matches the pattern but is a folder, and
    // e_newer.txt is a file that does not match. Among the three ties d_tie.png has a fraction of
    // a second more, which the whole-second rule ignores.
    const std::vector<File> files = {
        {"a_old.png", 1000000000.0, 10, false}, {"b_tie.png", 1500000000.0, 11, false},
        {"c_tie.png", 1500000000.0, 12, false}, {"d_tie.png", 1500000000.7, 13, false},
        {"e_newer.txt", 1600000000.0, 14, false}, {"f_dir.png", 1700000000.0, 0, true},
    };
    const std::string root = tmp.File("ftp");
    std::filesystem::create_directories(root + "/cams");
    for (const File& f : files) {
        const std::string path = root + "/cams/" + f.name;
        if (f.folder) {
            std::filesystem::create_directories(path);
        } else {
            std::ofstream(path, std::ios::binary) << PngBytes(tmp, f.width, 4);
        }
        // Splits the time into whole seconds and nanoseconds: 1500000000.7 becomes 1500000000 and
        // about 700000000.
        const auto whole = static_cast<std::int64_t>(f.time);
        const timespec times[2] = {{whole, static_cast<long>((f.time - whole) * 1e9)},
                                   {whole, static_cast<long>((f.time - whole) * 1e9)}};
        // Done after the file is written, because writing would set the modification time to now.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // The expected pick by the rule: the latest whole second among matching
    // plain files, the first in listing order (reverse names) on a tie.
    auto expectedWidth = [&](const std::string& suffix) {
        std::vector<File> listed = files;
        std::sort(listed.begin(), listed.end(), [](const File& a, const File& b) { return a.name > b.name; });
        const File* best = nullptr;
        for (const File& f : listed)
            if (!f.folder && f.name.ends_with(suffix) && (!best || std::int64_t(f.time) > std::int64_t(best->time)))
                best = &f;
        return best ? best->width : 0;
    };
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(tmp.File("ftp.py"), kFtpServer));
    PythonTestServer server(python, tmp.File("ftp.py"), {root, "cam", "s3cret"});
    ASSERT_NE(server.Port(), 0) << server.Log();
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());

    struct Row {
        const char* what;
        std::string path;
        std::string file;
        bool newest;
        std::string password;
        HRESULT expected;
        std::int32_t width;
    };
    // Without the newest flag "*.png" is asked for as a file of that very name, which does not
    // exist. A missing folder and a pattern without matches end alike in kNewestNotFound, whereas
    // a refused login is kNoResponse.
    const std::vector<Row> rows = {
        {"newest png", "cams", "*.png", true, "s3cret", S_OK, expectedWidth(".png")},
        {"newest with ? wildcards", "cams", "?_tie.png", true, "s3cret", S_OK, expectedWidth("_tie.png")},
        {"plain file", "cams", "a_old.png", false, "s3cret", S_OK, 10},
        {"wildcard without newest is a literal name", "cams", "*.png", false, "s3cret", CQ7DynamicFetch::kNoResponse, 0},
        {"no matching file", "cams", "*.jpg", true, "s3cret", CQ7DynamicFetch::kNewestNotFound, 0},
        {"folder that is not there", "gone", "*.png", true, "s3cret", CQ7DynamicFetch::kNewestNotFound, 0},
        {"wrong password", "cams", "a_old.png", false, "wrong", CQ7DynamicFetch::kNoResponse, 0},
    };
    ASSERT_EQ(rows[0].width, 13);  // the tie rule is what picks it
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        outcomes.clear();
        warnings.clear();
        const std::int32_t id = Create(std::string("Ftp ") + row.what, 1, host, row.path, row.file);
        Set(id, kPropDynamicUser, VARIANT::Bstr("cam"));
        Set(id, kPropDynamicPassword, VARIANT::Bstr(row.password));
        Set(id, kPropDynamicFetchNewest, VARIANT::Bool(row.newest));
        // The warning is expected as soon as Open returns, before the queue is drained, so it is
        // given during the open and not with the outcome.
        ASSERT_EQ(Open(id), E_PENDING);
        // The credentials go unencrypted: the observers are warned with an
        // address that holds no password, and the trace holds none either.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].find(row.password), std::string::npos);
        // The user name may be shown; only the password has to be left out.
        EXPECT_NE(warnings[0].find("ftp://cam@127.0.0.1"), std::string::npos);
        EXPECT_EQ(std::string(LastTraceText()).find(row.password), std::string::npos);
        DrainFor(1, std::chrono::seconds(30));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].result, row.expected);
        CQ7DynamicImage* image = Image(id);
        if (row.expected == S_OK) {
            EXPECT_EQ(image->ImageWidth(), row.width);
            image->DeleteCacheFile();
        }
        // Checked for every row: a success has just deleted its copy, and a failure must not have
        // left one or a temporary file.
        EXPECT_TRUE(FilesIn(folder).empty());
    }
}
