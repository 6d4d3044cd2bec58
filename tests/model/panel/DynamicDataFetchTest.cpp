// Fetches of dynamic data sources through the panel: CA_Open answers at
// once, the outcome reaches the observers on the draining thread with the
// source's id (the data downloaded gives E_NOTIMPL, an error status
// 0xF0000844) and nothing is kept; removing the source, dropping its copy
// and closing the panel cancel a fetch that is still running.
#include "PanelExecuteFixture.h"
#include "model/command/TestUndoModel.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelDynamicFetch.h"
#include "model/resources/CQ7DynamicFetch.h"
#include "model/resources/IQ7DynamicFetchObserver.h"
#include "platform/fetch/LoopbackHttpServer.h"
#include "platform/threading/CDeliveryQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace PanelTest;
using Clock = std::chrono::steady_clock;

namespace {

struct SOutcome {
    std::int16_t listType;
    std::int32_t id;
    HRESULT result;
};

// Every file in the folder and beneath it.
std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}

class DynamicDataFetchTest : public PanelExecuteFixture, public IQ7DynamicFetchObserver {
protected:
    void SetUp() override
    {
        OpenPanel(&transport);
        ASSERT_NE(panel, nullptr);
        Fetch().UseDeliveryQueue(&queue);
        Fetch().SetTimeLimits(2000, 2000);
        Fetch().AddObserver(this);
        ASSERT_EQ(panel->GetImageFolder(&folder), S_OK);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        if (panel) Fetch().RemoveObserver(this);
    }

    CQ7PanelDynamicFetch& Fetch() { return panel->DynamicImages().FetchHost(); }

    void OnDynamicResourceFetched(std::int16_t listType, std::int32_t id, HRESULT result) override
    {
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        outcomes.push_back({listType, id, result});
    }
    void OnCleartextCredentials(std::int16_t, std::int32_t, const std::string&) override {}

    std::unique_ptr<CQ8Command> Command(std::int32_t action, std::int32_t id, std::int32_t propertyId = 0,
                                        const VARIANT& value = VARIANT())
    {
        auto c = MakeCommand(CT_DynamicData, action, panelId, 0, 0, 0, propertyId, value);
        c->SetDynamicResourceID(id);
        return c;
    }
    void Set(std::int32_t id, std::int32_t propertyId, const VARIANT& value)
    {
        auto c = Command(CA_SetValue, id, propertyId, value);
        ASSERT_EQ(manager.Execute(c.get()), S_OK);
        ASSERT_EQ(Result(*c), S_OK);
    }
    // An HTTP source on the host with the file name; its id.
    std::int32_t Create(const std::string& name, const std::string& host, const std::string& file)
    {
        auto c = Command(CA_Create, 0, kPropDynamicName, VARIANT::Bstr(name));
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        std::int32_t id = 0;
        c->GetDynamicResourceID(&id);
        Set(id, kPropDynamicHost, VARIANT::Bstr(host));
        Set(id, kPropDynamicFile, VARIANT::Bstr(file));
        return id;
    }
    // CA_Open through Execute: the command's result, which must come at once.
    HRESULT Open(std::int32_t id)
    {
        // An open carries an item, as the program's commands do.
        auto c = Command(CA_Open, id, kPropDynamicWorkingFile, VARIANT::Bstr(""));
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        return Result(*c);
    }
    // Open while the server holds its answers: the open answers at once,
    // before the server has said anything.
    HRESULT OpenWhileHeld(LoopbackHttpServer& server, std::int32_t id)
    {
        HRESULT hr = E_FAIL;
        EXPECT_TRUE(server.CameBackWhileHeld([&] { hr = Open(id); })) << "the open waited for the server";
        return hr;
    }
    CQ8DynamicData* Source(std::int32_t id)
    {
        CQ8DynamicData* source = nullptr;
        panel->FindDynamicData(id, &source);
        return source;
    }
    void DrainFor(std::size_t count, std::chrono::milliseconds limit)
    {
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
    const std::thread::id uiThread = std::this_thread::get_id();
};

}  // namespace

TEST_F(DynamicDataFetchTest, OpenDownloadsTheDataKeepsNothingAndRefusesErrorStatuses)
{
    LoopbackHttpServer server;
    server.Script("/feed/rates.csv", {LoopbackHttpServer::Response(200, "text/csv", "cur,rate\r\nEUR,1.08\r\n")});
    server.Script("/feed/gone.csv", {LoopbackHttpServer::Response(404, "text/html", "<html>not here</html>")});
    server.Script("/feed/moved.csv", {LoopbackHttpServer::Response(302, "text/plain", "", "Location: /feed/gone.csv\r\n")});
    server.Script("/feed/broken.csv", {LoopbackHttpServer::Response(503, "text/plain", "busy")});
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::vector<std::string> before = FilesUnder(tmp.File(""));

    struct Row {
        const char* what;
        std::string file;
        HRESULT expected;
    };
    const std::vector<Row> rows = {
        {"downloaded", "rates.csv", E_NOTIMPL},
        {"not found", "gone.csv", CQ7DynamicFetch::kNoResponse},
        {"redirected to a page that is not found", "moved.csv", CQ7DynamicFetch::kNoResponse},
        {"server busy", "broken.csv", CQ7DynamicFetch::kNoResponse},
    };
    std::int32_t n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        outcomes.clear();
        const std::int32_t id = Create("Feed " + std::to_string(++n), host, row.file);
        Set(id, kPropDynamicPath, VARIANT::Bstr("feed"));
        ASSERT_EQ(OpenWhileHeld(server, id), E_PENDING);
        EXPECT_TRUE(Fetch().IsResourceFetchPending(Source(id)));
        DrainFor(1, std::chrono::seconds(30));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].listType, CQ7DynamicResource::kListDataSources);
        EXPECT_EQ(outcomes[0].id, id);
        EXPECT_EQ(outcomes[0].result, row.expected);
        EXPECT_FALSE(Fetch().IsResourceFetchPending(Source(id)));
        EXPECT_EQ(Source(id)->WorkingFile(), "");
        EXPECT_EQ(FilesUnder(tmp.File("")), before);
    }
    // A source over FTP is not fetched: refused at once, nothing started.
    const std::int32_t ftp = Create("Over FTP", host, "rates.csv");
    Set(ftp, kPropDynamicProtocol, VARIANT::I2(1));
    outcomes.clear();
    EXPECT_EQ(Open(ftp), E_INVALIDARG);
    EXPECT_EQ(Fetch().PendingCount(), 0u);
}

TEST_F(DynamicDataFetchTest, RemovalDroppingTheCopyAndClosingCancelTheFetch)
{
    LoopbackHttpServer server;
    server.Script("/stall", {"", true});
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::int32_t id = Create("Feed", host, "stall");

    ASSERT_EQ(Open(id), E_PENDING);
    auto close = Command(CA_Close, id, kPropDynamicWorkingFile, VARIANT::Bstr(""));
    ASSERT_EQ(manager.Execute(close.get()), S_OK);
    EXPECT_EQ(Fetch().PendingCount(), 0u);

    ASSERT_EQ(Open(id), E_PENDING);
    auto remove = Command(CA_Destroy, id);
    ASSERT_EQ(manager.Execute(remove.get()), S_OK);
    ASSERT_EQ(Result(*remove), S_OK);
    ASSERT_EQ(Source(id), nullptr);
    EXPECT_EQ(Fetch().PendingCount(), 0u);
    // The source comes back by undo, its fetch does not.
    ASSERT_EQ(Undo(), S_OK);
    ASSERT_NE(Source(id), nullptr);
    EXPECT_EQ(Fetch().PendingCount(), 0u);

    // Still running when the panel closes.
    ASSERT_EQ(Open(id), E_PENDING);
    std::int32_t status = 0;
    IDocumentPanel* document = panel;
    panel = nullptr;
    manager.RemovePanel(document, &status);
    // Past the time limit a stalled fetch would have failed by.
    DrainFor(1, std::chrono::milliseconds(2500));
    EXPECT_TRUE(outcomes.empty());
}
