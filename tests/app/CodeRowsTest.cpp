// The port and code rows of the Properties pane in the running program: the
// ports offered, the codes used on the row's port, Auto-Assign running the
// pane's command with the next free code, the system-code tree on the setup
// port, refused typed values, and the port row's Delete.
#include "ProgramFixture.h"
#include "model/core/PropertyIds.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/CQ7FnCodePropertyItem.h"
#include "ui/properties/rows/CQ7SysCodePropertyItem.h"
#include "ui/properties/rows/CQ8FnPortPropertyItem.h"

#include <QApplication>

#include <algorithm>

#include <string>
#include <vector>

namespace {

class CodeRowsTest : public AppTest::ProgramFixture<> {
protected:
    CodeRowsTest()
    {
        Start();
        frame->show();
        general = frame->PropertiesBar()->ProgrammingList();
    }
    std::int32_t ChannelButton(std::int32_t port, std::int32_t code)
    {
        const std::int32_t b = CreateButton();
        SetButton(b, kPropButtonChannelPort, VARIANT::I4(port));
        SetButton(b, kPropButtonChannelCode, VARIANT::I4(code));
        return b;
    }
    std::int32_t Read(std::int32_t button, std::int32_t property)
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, button, 0, -1, 0);
        std::int64_t n = -1;
        v.GetInteger(n);
        return static_cast<std::int32_t>(n);
    }
    void Select(std::int32_t button)
    {
        SelectButtons({button});
        QApplication::processEvents();
    }
    template <class Row>
    Row* RowOf(std::int32_t id)
    {
        auto* row = dynamic_cast<Row*>(general->FindRow(id));
        EXPECT_NE(row, nullptr) << id;
        return row;
    }
    static std::vector<std::string> Texts(const CListPropertyItem* row)
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < row->GetEntryCount(); ++i) texts.push_back(row->GetEntry(i)->text);
        return texts;
    }
    std::int32_t SetupPort()
    {
        VARIANT v;
        dm->GetProperty(kPropPanelSetupPort, &v, panelId, 0, 0, 0, -1, 0);
        return v.vt() == VT_I4 ? v.lVal() : -1;
    }
    CGeneralPropListCtrl* general = nullptr;
};

}  // namespace

TEST_F(CodeRowsTest, CodeRowListsThePortsCodesAndAutoAssignTakesTheFirstGap)
{
    ASSERT_NE(general, nullptr);
    for (std::int32_t code : {1, 2, 4}) ChannelButton(7, code);
    ChannelButton(8, 3);  // another port's code is not offered
    const std::int32_t fresh = ChannelButton(7, 0);
    Select(fresh);
    auto* code = RowOf<CQ7FnCodePropertyItem>(kPropButtonChannelCode);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(Texts(code), (std::vector<std::string>{"none", "1", "2", "4"}));
    EXPECT_EQ(code->GetListButtonText(), CQ7FnCodePropertyItem::kAutoAssignText);

    code->OnListButton();
    QApplication::processEvents();
    EXPECT_EQ(Read(fresh, kPropButtonChannelCode), 3) << "the pane ran the command";
    code = RowOf<CQ7FnCodePropertyItem>(kPropButtonChannelCode);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetValueText(), "3");

    // The port row: the setup port once, with its label; the used ports as numbers.
    auto* port = RowOf<CQ8FnPortPropertyItem>(kPropButtonChannelPort);
    ASSERT_NE(port, nullptr);
    const std::vector<std::string> ports = Texts(port);
    const std::string setup = std::to_string(SetupPort()) + " - setup port";
    EXPECT_EQ(std::count(ports.begin(), ports.end(), setup), 1);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), std::to_string(SetupPort())), 0);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), "7"), 1);
    EXPECT_EQ(std::count(ports.begin(), ports.end(), "8"), 1);

    // Typed values that are no code: refused, the model unchanged.
    for (VARIANT typed : {VARIANT::Bstr("abc"), VARIANT::I4(-5)}) {
        EXPECT_FALSE(code->SetValue(typed, true, true));
        QApplication::processEvents();
        EXPECT_EQ(Read(fresh, kPropButtonChannelCode), 3);
    }
    VARIANT negativePort = VARIANT::I4(-1);
    EXPECT_FALSE(port->SetValue(negativePort, true, true));
    EXPECT_EQ(Read(fresh, kPropButtonChannelPort), 7);

    // The panel type reserves channel 255 on port 1: it is not offered there.
    ChannelButton(1, 255);
    Select(ChannelButton(1, 3));
    code = RowOf<CQ7FnCodePropertyItem>(kPropButtonChannelCode);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(Texts(code), (std::vector<std::string>{"none", "3"}));
}

TEST_F(CodeRowsTest, OnTheSetupPortTheSystemCodeTreeStandsInForTheCodeRow)
{
    ASSERT_NE(general, nullptr);
    Run(CQ8Command(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelSetupPort), VARIANT::I4(50), panelId, 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0, 0));
    const std::int32_t setup = SetupPort();
    ASSERT_EQ(setup, 50);
    const std::int32_t b = ChannelButton(setup, 0);
    Select(b);
    auto* code = RowOf<CQ7FnCodePropertyItem>(kPropButtonChannelCode);
    ASSERT_NE(code, nullptr);
    auto* tree = dynamic_cast<CQ7SysCodePropertyItem*>(general->FindTwin(kPropButtonChannelCode));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(code->IsSystemCodeMode());
    EXPECT_TRUE(code->IsHidden());
    EXPECT_FALSE(tree->IsHidden());
    ASSERT_FALSE(tree->GetRoots().empty());
    EXPECT_EQ(tree->GetRoots().front()->text, "none");
    EXPECT_EQ(code->GetListButtonText(), CQ7FnCodePropertyItem::kAdvancedCodesText);
    code->SwitchCodes();
    EXPECT_EQ(code->GetListButtonText(), CQ7FnCodePropertyItem::kBasicCodesText);
    EXPECT_TRUE(code->IsAdvancedShown());

    // A system code without a category is filed under "Misc."; chosen in
    // the tree it becomes the button's code through the pane.
    code->SwitchCodes();
    EXPECT_EQ(Texts(code), (std::vector<std::string>{"none", "Backlight"}));
    ASSERT_EQ(tree->GetRoots().size(), 2u);
    const auto& misc = tree->GetRoots()[1];
    EXPECT_EQ(misc->text, CQ7SysCodePropertyItem::kMiscCategory);
    ASSERT_EQ(misc->children.size(), 1u);
    ASSERT_TRUE(tree->SelectNode(misc->children.front().get(), true, true));
    QApplication::processEvents();
    EXPECT_EQ(Read(b, kPropButtonChannelCode), 8);
    tree = dynamic_cast<CQ7SysCodePropertyItem*>(general->FindTwin(kPropButtonChannelCode));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetValueText(), "Misc.: Backlight");

    // Another port: the code row comes back.
    SetButton(b, kPropButtonChannelPort, VARIANT::I4(setup + 1));
    QApplication::processEvents();
    code = RowOf<CQ7FnCodePropertyItem>(kPropButtonChannelCode);
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->IsSystemCodeMode());
    EXPECT_FALSE(code->IsHidden());
    EXPECT_TRUE(general->FindTwin(kPropButtonChannelCode)->IsHidden());
}

TEST_F(CodeRowsTest, DeleteOnThePortRowBeginsTheEditAtPortOne)
{
    ASSERT_NE(general, nullptr);
    const std::int32_t b = ChannelButton(7, 4);
    Select(b);
    auto* port = RowOf<CQ8FnPortPropertyItem>(kPropButtonChannelPort);
    ASSERT_NE(port, nullptr);
    // The grid's answer to the Delete key on the row (not through the
    // keyboard focus, which the main window's own Delete may hold).
    general->SelectPropertyItem(port);
    general->OnDeleteKey(port);
    ASSERT_TRUE(port->IsEditing());
    CListPropertyEdit* edit = CListDropDown::Get().Edit(false);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "1") << "no completion of the typed port";
    EXPECT_EQ(Read(b, kPropButtonChannelPort), 7) << "nothing is stored before the edit ends";

    // A cancelled edit leaves the port; a committed one stores port 1 through the pane.
    port->StopEdit(false);
    QApplication::processEvents();
    EXPECT_EQ(Read(b, kPropButtonChannelPort), 7);
    port = RowOf<CQ8FnPortPropertyItem>(kPropButtonChannelPort);
    ASSERT_NE(port, nullptr);
    general->SelectPropertyItem(port);
    general->OnDeleteKey(port);
    ASSERT_TRUE(port->IsEditing());
    port->StopEdit(true);
    QApplication::processEvents();
    EXPECT_EQ(Read(b, kPropButtonChannelPort), 1);
}
