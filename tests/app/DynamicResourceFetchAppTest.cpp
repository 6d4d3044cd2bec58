// The running program's fetches of dynamic resources: a dynamic image made
// and opened through the view controller fetches its picture from a
// loopback server, and the outcome comes in through nothing but the event
// loop (the application's delivery queue, handed to the document manager).
#include "AppTestSupport.h"
#include "app/CFetchDeliveryLink.h"
#include "app/CRavlin5.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/IQ7DynamicFetchObserver.h"
#include "platform/fetch/LoopbackHttpServer.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"
#include "ui/viewctl/CViewController.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using RavlinTestSupport::ScopedTempFolder;

struct SOutcome {
    std::int16_t listType;
    std::int32_t id;
    HRESULT result;
};

class Outcomes : public IQ7DynamicFetchObserver {
public:
    void OnDynamicResourceFetched(std::int16_t listType, std::int32_t id, HRESULT result) override
    {
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        list.push_back({listType, id, result});
    }
    void OnCleartextCredentials(std::int16_t, std::int32_t, const std::string&) override {}

    std::vector<SOutcome> list;
    const std::thread::id uiThread = std::this_thread::get_id();
};

class DynamicResourceFetchAppTest : public ::testing::Test {
protected:
    DynamicResourceFetchAppTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        prompt.messages.clear();
    }
    ~DynamicResourceFetchAppTest() override
    {
        if (CQ7Panel* panel = Panel()) panel->DynamicImages().FetchHost().RemoveObserver(&outcomes);
        app->ExitInstance();
    }

    CQ7Panel* Panel()
    {
        IDocumentPanel* document = nullptr;
        return dm && dm->FindPanel(panelId, &document) == S_OK ? dynamic_cast<CQ7Panel*>(document) : nullptr;
    }
    // A dynamic-image command through the view controller, as the user's
    // commands run; the command's result.
    std::int32_t Run(std::int32_t action, std::int32_t id, std::int32_t propertyId, const VARIANT& value,
                     std::int32_t* madeId = nullptr)
    {
        CQ8Command c(action, CT_DynamicImage, VARIANT::I4(propertyId), value, panelId, 0, 0, 0, 0, 0, id, 0, 0, 0,
                     0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        if (madeId) c.GetDynamicResourceID(madeId);
        std::int32_t result = 0;
        c.GetResult(&result);
        return result;
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    std::int32_t panelId = 0;
    Outcomes outcomes;
};

}  // namespace

TEST_F(DynamicResourceFetchAppTest, AnOpenedDynamicImageFetchesItsPictureThroughTheEventLoop)
{
    ASSERT_NE(app->FetchDelivery(), nullptr);
    ASSERT_TRUE(app->FetchDelivery()->IsDraining());
    CQ7Panel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    std::string images;
    ASSERT_EQ(panel->GetImageFolder(&images), S_OK);
    ASSERT_FALSE(images.empty());
    EXPECT_TRUE(std::filesystem::is_directory(images)) << images;
    panel->DynamicImages().FetchHost().AddObserver(&outcomes);

    const std::string made = folder.File("made.png");
    ASSERT_TRUE(ImageFileFixtures::WritePng(made, 24, 18, 3, std::vector<std::uint8_t>(24 * 18 * 3, 0x70)));
    std::ifstream in(made, std::ios::binary);
    const std::string png(std::istreambuf_iterator<char>(in), {});
    LoopbackHttpServer server;
    server.Script("/cams/door.png", {LoopbackHttpServer::Response(200, "image/png", png)});

    std::int32_t id = 0;
    ASSERT_EQ(Run(CA_Create, 0, kPropDynamicName, VARIANT::Bstr("Door"), &id), S_OK);
    ASSERT_GT(id, 0);
    ASSERT_EQ(Run(CA_SetValue, id, kPropDynamicHost, VARIANT::Bstr("127.0.0.1:" + std::to_string(server.Port()))),
              S_OK);
    ASSERT_EQ(Run(CA_SetValue, id, kPropDynamicPath, VARIANT::Bstr("cams")), S_OK);
    ASSERT_EQ(Run(CA_SetValue, id, kPropDynamicFile, VARIANT::Bstr("door.png")), S_OK);

    // The open answers at once, while the server still holds its answer;
    // only the event loop brings the outcome in.
    HRESULT opened = E_FAIL;
    EXPECT_TRUE(server.CameBackWhileHeld([&] { opened = Run(CA_Open, id, kPropDynamicWorkingFile, VARIANT::Bstr("")); }))
        << "the open waited for the server";
    ASSERT_EQ(opened, E_PENDING);
    EXPECT_TRUE(outcomes.list.empty());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (outcomes.list.empty() && std::chrono::steady_clock::now() < end) QTest::qWait(20);

    ASSERT_EQ(outcomes.list.size(), 1u);
    EXPECT_EQ(outcomes.list[0].listType, CQ7DynamicResource::kListImages);
    EXPECT_EQ(outcomes.list[0].id, id);
    EXPECT_EQ(outcomes.list[0].result, S_OK);
    CQ7DynamicImage* image = nullptr;
    ASSERT_EQ(panel->GetDynamicImage(id, &image), S_OK);
    EXPECT_EQ(image->ImageWidth(), 24);
    EXPECT_EQ(image->ImageHeight(), 18);
    ASSERT_FALSE(image->WorkingFile().empty());
    std::ifstream stored(images + "/" + image->WorkingFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), png);
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
}
