// Context help: F1 on a window inside a dialog (a property grid) sends the
// main window the Help command with the dialog's help number for that
// moment only; with Shift, Ctrl or Alt held, or without a main window, the
// request is left alone. And the settings profile's keys.
#include "ui/common/CAppProfile.h"
#include "ui/common/CContextHelp.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/properties/grid/CPropertyListCtrl.h"

#include "support/ScopedTempFolder.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The main window's side: its help id, and the commands it was sent with
// the help id it had at that moment.
class CRecordingHelpHost : public IContextHelpHost {
public:
    std::uint32_t GetContextHelpId() const override { return id; }
    void SetContextHelpId(std::uint32_t value) override { id = value; }
    void SendCommand(std::uint32_t command) override { sent.emplace_back(command, id); }
    std::uint32_t id = 7;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
};

class ContextHelpTest : public ::testing::Test {
protected:
    ContextHelpTest()
    {
        dialog.resize(300, 200);
        grid = new CPropertyListCtrl;
        grid->Create(WS_VISIBLE, QRect(0, 0, 300, 200), &dialog, 10);
        grid->InsertPropertyItem(new CPropertyItemBase("row", VT_I4, 0));
        grid->SelectRow(0);
        new CContextHelp(&dialog, 149);
        dialog.show();
        dialog.activateWindow();
        (void)QTest::qWaitForWindowActive(&dialog);
        grid->setFocus();
        CContextHelp::SetHost(&host);
    }
    ~ContextHelpTest() override { CContextHelp::SetHost(nullptr); }
    CRecordingHelpHost host;
    QDialog dialog;
    CPropertyListCtrl* grid = nullptr;
};

}  // namespace

TEST_F(ContextHelpTest, F1OnAGridInADialogSendsHelpWithTheDialogsNumberForThatMoment)
{
    QTest::keyClick(grid, Qt::Key_F1);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].first, CContextHelp::kHelpCommand);
    EXPECT_EQ(host.sent[0].second, 149u);
    EXPECT_EQ(host.id, 7u);
}

TEST_F(ContextHelpTest, OtherHelpRequestsAreLeftAlone)
{
    for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        QTest::keyClick(grid, Qt::Key_F1, held);
    EXPECT_TRUE(host.sent.empty());
    CContextHelp::SetHost(nullptr);
    EXPECT_FALSE(CContextHelp::AnswerHelpRequest(149, Qt::NoModifier));
    QTest::keyClick(grid, Qt::Key_F1);
    EXPECT_TRUE(host.sent.empty());
}

TEST(AppProfileTest, SectionKeysLieUnderTheRegistryKeyAndProfile)
{
    EXPECT_FALSE(CAppProfile::Exists());
    EXPECT_EQ(CAppProfile::SectionKey("PropertyListCtrl"), "");
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore settings(folder.File("settings"));
    CSettingsStore* store = &settings;
    CAppProfile::Register(store, "ORV Corp.", "Ravlin5");
    EXPECT_EQ(CAppProfile::GetStore(), store);
    EXPECT_TRUE(CAppProfile::Exists());
    EXPECT_EQ(CAppProfile::SectionKey("PropertyListCtrl\\Control-3"),
              "Software\\ORV Corp.\\Ravlin5\\PropertyListCtrl\\Control-3");
    CAppProfile::Register(store, "", "Ravlin5");
    EXPECT_EQ(CAppProfile::SectionKey("PropertyListCtrl"), "Software\\Ravlin5\\PropertyListCtrl");
    CAppProfile::Unregister();
    EXPECT_FALSE(CAppProfile::Exists());
}
