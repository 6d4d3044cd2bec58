// The status bar, offscreen through the real frame and view controller: the
// panes of both modes, a double click switching them with the same object
// shown again, the pointer's place, the button or page under it, a closed
// page, progress texts and the connection with its security.
#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/CStatusController.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class StatusBarTest : public AppTest::ProgramFixture<> {
protected:
    void Start()
    {
        AppTest::ProgramFixture<>::Start();
        status = app->GetStatusController();
        ASSERT_NE(status, nullptr);
    }
    void Set(std::int32_t button, std::int32_t property, const VARIANT& value) { SetButton(button, property, value); }
    void Hover(const CTargID& target, std::int32_t hint) { (void)vc->ProcessRequest(hint, {target}, 0, 0); }
    QStringList Labels() const { return {status->PaneText(4), status->PaneText(6), status->PaneText(8)}; }
    QStringList Values() const { return {status->PaneText(5), status->PaneText(7), status->PaneText(9)}; }

    CStatusController* status = nullptr;
};

TEST_F(StatusBarTest, TheButtonUnderThePointerShowsItsGeometryOrItsCodesAndADoubleClickSwitches)
{
    Start();
    EXPECT_EQ(frame->statusBar(), status->Window());
    EXPECT_EQ(status->PaneText(1), QStringLiteral("Offline"));
    EXPECT_EQ(status->PaneText(3), QStringLiteral("#,#"));
    EXPECT_EQ(Labels(), (QStringList{" Loc:", " Size:", " FdBk:"}));

    const std::int32_t button = CreateButton();
    Set(button, kPropButtonLeft, VARIANT::I2(40));
    Set(button, kPropButtonTop, VARIANT::I2(30));
    Set(button, kPropButtonWidth, VARIANT::I2(120));
    Set(button, kPropButtonHeight, VARIANT::I2(60));
    Set(button, kPropButtonFeedback, VARIANT::I2(2));
    Set(button, kPropButtonChannelPort, VARIANT::I2(1));
    Set(button, kPropButtonChannelCode, VARIANT::I2(12));
    Set(button, kPropButtonAddressPort, VARIANT::I2(2));
    Set(button, kPropButtonAddressCode, VARIANT::I2(34));
    Hover(CTargID(panelId, pageId, button), VC_HINT_MOUSE_OVER_BUTTON);
    EXPECT_EQ(Values(), (QStringList{"40:30", "120x60", "inverted"}));

    // A double click: the codes of the same button at once, and the mode kept.
    QTest::mouseDClick(status->Window(), Qt::LeftButton);
    EXPECT_EQ(status->GetMode(), CStatusController::kProgramming);
    EXPECT_EQ(Labels(), (QStringList{" Ch:", " Add:", " Lvl:"}));
    EXPECT_EQ(Values(), (QStringList{"1:12", "2:34", "N/A"})) << "a general button without level control";
    // Level control on: the level's port and code.
    Set(button, kPropButtonLevelControlType, VARIANT::I2(1));
    Set(button, kPropButtonLevelPort, VARIANT::I2(3));
    Set(button, kPropButtonLevelCode, VARIANT::I2(7));
    Hover(CTargID(panelId, pageId, button), VC_HINT_MOUSE_OVER_BUTTON);
    EXPECT_EQ(status->PaneText(9), QStringLiteral("3:7"));

    Stop();
    std::uint32_t mode = 0;
    ASSERT_EQ(store.GetDword(SettingsHive::CurrentUser, CPreferences::kKey, "Status Bar Mode", &mode), S_OK);
    EXPECT_EQ(mode, 1u);
    Start();
    EXPECT_EQ(status->GetMode(), CStatusController::kProgramming);
    EXPECT_EQ(Labels(), (QStringList{" Ch:", " Add:", " Lvl:"}));
}

TEST_F(StatusBarTest, PagesThePointerAClosedPageProgressAndTheConnection)
{
    Start();
    // A page: no location, its size; an external button: no location or size.
    Hover(CTargID(panelId, pageId, 0), VC_HINT_MOUSE_OVER_PAGE);
    VARIANT w, h;
    ASSERT_EQ(dm->GetProperty(kPropPageWidth, &w, panelId, pageId, 0, 0, -1, 0), S_OK);
    ASSERT_EQ(dm->GetProperty(kPropPageHeight, &h, panelId, pageId, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(Values(), (QStringList{"N/A", QStringLiteral("%1x%2").arg(w.iVal()).arg(h.iVal()), "N/A"}));
    const CTargID external(panelId, 1002, 3);
    status->OnHintTarget(vc, VC_HINT_MOUSE_OVER_BUTTON, &external, 0, 0);
    EXPECT_EQ(status->PaneText(5), QStringLiteral("N/A"));
    EXPECT_EQ(status->PaneText(7), QStringLiteral("N/A"));

    // The pointer's place: x in the low half, y in the high half.
    (void)vc->ProcessRequest(VC_HINT_MOUSE_POSITION, {CTargID(panelId, pageId, 0)}, (45 << 16) | 120, 0);
    EXPECT_EQ(status->PaneText(3), QStringLiteral("120:45"));
    // Closing the page clears the object panes.
    const CTargID page(panelId, pageId, 0);
    status->OnHintTarget(vc, VC_HINT_CLOSE_PAGE, &page, 0, 0);
    EXPECT_EQ(status->PaneText(3), QStringLiteral("#,#"));
    EXPECT_EQ(Values(), (QStringList{"", "", ""}));

    // The document manager's progress texts go to the message area.
    ModelNotification progress;
    progress.text = "Loading buttons";
    EXPECT_EQ(status->Notify(&progress), 0);
    EXPECT_EQ(status->PaneText(0), QStringLiteral("Loading buttons"));

    struct Row {
        bool authenticated, encrypted;
        const char* tip;
        int icon;
    };
    const Row rows[] = {{false, false, "No Security", 1}, {true, false, "Authenticated", 2},
                        {true, true, "Authenticated/Encrypted", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tip);
        status->ShowConnection("Lobby panel", r.authenticated, r.encrypted);
        EXPECT_EQ(status->PaneText(1), QStringLiteral("Online: Lobby panel"));
        EXPECT_EQ(status->PaneTip(1), QString::fromLatin1(r.tip));
        EXPECT_EQ(status->SecurityIcon(), r.icon);
        // A layout change keeps the connection.
        status->OnLButtonDblClk();
        EXPECT_EQ(status->PaneText(1), QStringLiteral("Online: Lobby panel"));
    }
    status->ShowOffline();
    EXPECT_EQ(status->PaneText(1), QStringLiteral("Offline"));
    EXPECT_TRUE(status->PaneTip(1).isEmpty());
}

}  // namespace
