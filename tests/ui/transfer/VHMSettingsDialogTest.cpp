// The virtual controller's settings: the system number's limits, the
// adapter list, the selection rules and the connection's name.
#include "comm/CNetworkAdapterInfo.h"
#include "support/QtTestEnvironment.h"
#include "ui/transfer/CVHMSettingsDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The initialiser runs during static initialisation, before main starts the tests, which is why
// the call hangs on a variable. Nothing reads the pointer afterwards, hence maybe_unused.
[[maybe_unused]] auto* const g_qt = RavlinTestSupport::AddQtTestEnvironment("test_ui_transfer");

struct VHMSettingsDialogTest : ::testing::Test {
    void SetUp() override
    {
        std::vector<VHM::CNetworkAdapterInfo> list(2);
        list[0].m_ipAddress = "10.0.0.4";
        list[0].m_description = "e1000e";
        list[1].m_ipAddress = "192.168.1.20";
        list[1].m_description = "ORV USB LAN Link";
        // The source is shared state outside the fixture, so the lambda holds its own copy of the
        // list and still answers after SetUp has returned.
        VHM::SetNetworkAdapterSource([list] { return list; });
    }
    // Puts an empty source in place of the two made-up adapters, so they do not stay behind for
    // other tests in the same executable.
    void TearDown() override { VHM::SetNetworkAdapterSource({}); }
    QStringList warnings;
};

TEST_F(VHMSettingsDialogTest, NumberLimitsSelectionAndName)
{
    CVHMSettingsDialog dialog(nullptr, [this](const QString& text) { warnings << text; });
    dialog.SetConnection({"old", 7, "192.168.1.20"});
    EXPECT_EQ(dialog.SystemEdit()->text(), "7");
    EXPECT_EQ(dialog.SystemEdit()->maxLength(), 5);
    EXPECT_FALSE(dialog.ConfigureButton()->isEnabled());
    // isHidden() tells an explicit hide even though the dialog is never shown; isVisible() would
    // be false for every child here and prove nothing.
    EXPECT_TRUE(dialog.ConfigureButton()->isHidden());
    ASSERT_EQ(dialog.AdapterList()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.AdapterList()->topLevelItem(0)->text(0), "10.0.0.4");
    EXPECT_EQ(dialog.AdapterList()->topLevelItem(1)->text(1), "ORV USB LAN Link");
    // The present address selects its row.
    ASSERT_NE(dialog.AdapterList()->currentItem(), nullptr);
    EXPECT_EQ(dialog.AdapterList()->currentItem()->text(0), "192.168.1.20");

    // QDialog's result starts as Rejected, so the single warning is what shows that accept() ran
    // and refused. 65536 has five characters and passes the edit's length limit, which leaves the
    // range check to stop it.
    for (const char* refused : {"0", "-1", "65536", "abc"}) {
        SCOPED_TRACE(refused);
        warnings.clear();
        dialog.SystemEdit()->setText(refused);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0], "The VHM system number must be between 1 and 65535.");
    }
    dialog.SystemEdit()->setText("65535");
    // Picks the other row than SetConnection did, so the address read back must come from the
    // selection.
    dialog.AdapterList()->setCurrentItem(dialog.AdapterList()->topLevelItem(0));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    VHMSettingsRules::SVHMConnection out;
    dialog.GetConnection(&out);
    EXPECT_EQ(out.systemNumber, 65535);
    EXPECT_EQ(out.hostText, "10.0.0.4");
    // The name is built anew from the chosen address; "old" does not survive.
    EXPECT_EQ(out.name, "<Virtual Halden Master> [10.0.0.4]");
}

TEST_F(VHMSettingsDialogTest, AnAddressOfNoAdapterSelectsNothingAndOkIsRefused)
{
    CVHMSettingsDialog dialog(nullptr, [this](const QString& text) { warnings << text; });
    // The number 1 is valid, so only the missing selection can cause the refusal.
    dialog.SetConnection({"old", 1, "172.16.0.9"});
    EXPECT_EQ(dialog.AdapterList()->currentItem(), nullptr);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], "Please select an IP address for the connection.");
}

}  // namespace
