/*
 * Drives sends, a receive and disconnects against a virtual panel while the controller reports
 * standby, wake-up or a lost link. Send only starts a transfer; it moves on while the client's
 * window is pumped, so results are read after PumpUntil or WaitForEnd. The standby tests connect,
 * build the project and arm the hook before sending, because the hook has to be in place when the
 * listing state is entered. From then on the observer's events, the panel's message log and the
 * controller's wake-up counter show what the client did.
 */
#include "TransferFixture.h"
#include "comm/CHCLPFileTransferMsg.h"
#include "comm/SHCLPMessage.h"
#include "platform/file/FilePaths.h"
#include "transfer/CTransferFiles.h"

#include <gtest/gtest.h>

using namespace TransferTest;
using namespace CommLink;

namespace {

const std::map<std::string, std::string> kSmallProject = {{"page.xml", "<page/>"}, {"a.png", std::string(3000, 'p')}};

class StandBy : public TransferFixture {
protected:
    // The target goes to standby once the panel listing starts; the reader
    // thread has taken the request when the hook returns.
    void StandByWhenListing()
    {
        // Running inside the state notification puts the standby report ahead of the listing
        // request, so the transfer meets a sleeping target at that step on every run.
        m_observer.onEntered = [this](int state) {
            if (state != CHaldenTransport::kStateGetPanelHierarchy) return;
            m_observer.onEntered = nullptr;
            m_controller->SendStandBy(kPanelDevice, kPanelSystem, 1);
            m_controller->Link().Drain();
        };
    }
    // The listing requests the panel took.
    int ListingsSent()
    {
        int count = 0;
        // The comparison adds 1 for an exact match and 0 otherwise, so other panel messages do not
        // count.
        for (const std::string& message : m_panel.Log()) count += message == "0/256";
        return count;
    }
};

}  // namespace

TEST_F(StandBy, ATransferWaitsForItsTargetWithoutHoldingALockAndGoesOnWhenItWakes)
{
    ConnectAndList();
    MakeProject(kSmallProject);
    StandByWhenListing();
    ASSERT_EQ(Send(), S_OK);
    // The wake-up request is the visible sign that the step was deferred; checking the log earlier
    // could pass merely because the client had not got that far.
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_controller->GoToStandBys() > 0; },
                                            std::chrono::seconds(30)));
    // Deferred: nothing listed, the device asked to wake, the main thread free.
    EXPECT_FALSE(WaitForEnd(std::chrono::milliseconds(400)));
    EXPECT_EQ(ListingsSent(), 0);
    EXPECT_EQ(m_controller->GoToStandBys(), 1);
    // The state was entered before the step was put off, so it stays current while nothing has
    // been sent.
    EXPECT_EQ(m_client.GetState(), CHaldenTransport::kStateGetPanelHierarchy);
    EXPECT_FALSE(m_observer.Has("update 10002 8"));  // the target in a transfer is not reported

    // A last argument of 2 reports the device awake, where 1 reported standby.
    m_controller->SendStandBy(kPanelDevice, kPanelSystem, 2);
    ASSERT_TRUE(WaitForEnd());
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not read from
    // an empty list.
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    EXPECT_TRUE(m_observer.Has("update 10002 0"));
    EXPECT_EQ(PanelFiles(), ExpectedPanel());
}

TEST_F(StandBy, ATargetThatNeverWakesEndsTheTransferAfterTheStandByWait)
{
    ConnectAndList();
    MakeProject(kSmallProject);
    // The short wait lets the timeout fall well inside the five seconds allowed below.
    m_client.SetStandByWait(std::chrono::milliseconds(300));
    StandByWhenListing();
    ASSERT_EQ(Send(), S_OK);
    ASSERT_TRUE(WaitForEnd(std::chrono::seconds(5)));
    ASSERT_EQ(m_observer.errors.size(), 1u);
    EXPECT_EQ(m_observer.errors[0], "Timeout waiting for the device to leave standby.");
    EXPECT_EQ(m_client.GetState(), 0);
    EXPECT_EQ(WorkFoldersLeft(), 0);
}

TEST_F(StandBy, DisconnectReleasesADeferredStep)
{
    ConnectAndList();
    MakeProject(kSmallProject);
    StandByWhenListing();
    ASSERT_EQ(Send(), S_OK);
    // Disconnected while the listing waits for the sleeping target.
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_controller->GoToStandBys() > 0; },
                                            std::chrono::seconds(30)));
    // The clock covers Disconnect alone, which has to give up the deferred step instead of waiting
    // for the target to wake.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(m_client.Disconnect(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(m_client.GetState(), 0);
    EXPECT_EQ(WorkFoldersLeft(), 0);
    // A late wake-up finds nothing to run.
    m_client.Window().Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(ListingsSent(), 0);
}

TEST_F(StandBy, OutsideATransferEveryKnownDeviceIsReported)
{
    ConnectAndList();
    m_controller->SendStandBy(kPanelDevice + 5, kPanelSystem, 1);
    m_controller->SendStandBy(10050, kPanelSystem, 1);  // unknown: ignored
    m_controller->SendStandBy(kPanelDevice + 5, kPanelSystem, 2);
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return m_observer.Has("update 10007 0"); },
                                            std::chrono::seconds(5)));
    // The observer sees 1 as 8 and 2 as 0. Device 10050 was reported between these two, so its
    // absence shows it was dropped and is not just late.
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"update 10007 8", "update 10007 0"}));
}

TEST_F(StandBy, ALostLinkLetsTheConnectionGo)
{
    ConnectAndList();
    m_controller->Fire(&CHCLPConnectionEvents::OnBlinkTimeOut);
    // The observer hears of the loss; the connection is closed and let go.
    ASSERT_TRUE(m_client.Window().PumpUntil([this] { return !m_client.IsOnline(); }, std::chrono::seconds(5)));
    m_client.Window().Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"lost"}));
    // Without a connection the send is declined with S_FALSE, not with an error code.
    EXPECT_EQ(m_client.SendProject(&m_target, m_project.Path(), "", "ORVPanel"), S_FALSE);
}

TEST_F(StandBy, SetupPagesGoToTheResolutionFolder)
{
    ConnectAndList();
    // The page is long and repetitive, while x.bin has an extension that setup pages leave out.
    MakeProject({{"setup.xml", "<page>" + std::string(2000, 's') + "</page>"}, {"b.png", "png"}, {"x.bin", "no"}});
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/__system/pages/res800x480", 0755), 0);
    WriteFile(m_device.File("__system/pages/res800x480/stale.xml"), "old");
    m_observer.Clear();
    ASSERT_EQ(m_client.SendSetupPages(&m_target, m_project.Path(), 800, 480), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(m_observer.errors.empty()) << m_observer.errors[0];
    const auto pages = TreeOf(m_device.Path() + "/__system/pages/res800x480");
    // Only .xml, .xma, .png and .jpg files of the top folder are setup pages.
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages.count("setup.xml"), 1u);
    EXPECT_EQ(pages.count("images/b.png"), 1u);
    // The project's copy is read after the send, so the comparison also holds if the send rewrote
    // that file.
    EXPECT_EQ(pages.at("setup.xml"), ReadFile(m_project.File("setup.xml")));
    EXPECT_FALSE(RavlinTestSupport::FileExists(m_project.File("manifest.xma")));
    EXPECT_TRUE(m_observer.Has("enter 7"));
    EXPECT_TRUE(m_observer.Has("enter 10"));
    EXPECT_TRUE(m_observer.Has("enter 16"));
}

TEST_F(StandBy, ReceiveRefusesNewerSystemGraphicsOnThePanel)
{
    ConnectAndList();
    ScopedTempFolder graphics;
    WriteFile(graphics.File("version.xma"), "<version>2</version>");
    ASSERT_EQ(MakeFolderPath(m_device.Path() + "/__system/graphics", 0755), 0);
    WriteFile(m_device.File("__system/graphics/version.xma"), "<version>3</version>");
    ScopedTempFolder target;
    m_observer.Clear();
    ASSERT_EQ(m_client.ReceiveProject(&m_target, target.File("p.ZU5"), graphics.Path(), "ORVPanel"), S_OK);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(m_observer.errors.size(), 1u);
    EXPECT_EQ(m_observer.errors[0],
              "The system graphics files on the panel (v3) are newer than those\ninstalled locally (v2); the transfer "
              "cannot continue.\n\nPlease contact Technical Support for an update.");
    // The version check ends the receive before an archive appears under the target folder.
    EXPECT_TRUE(TreeOf(target.Path()).empty());
    EXPECT_EQ(WorkFoldersLeft(), 0);
}
