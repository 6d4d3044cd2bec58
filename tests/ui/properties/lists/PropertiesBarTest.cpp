// The Properties pane over the shared project with a view controller of its
// own: Apply To All from the pane's toolbar ends the open edit first, and an
// edit that fails its check keeps the flag as it was.
#include "model/command/CommandTypes.h"
#include "model/core/PropertyIds.h"
#include "support/RecordingPrompt.h"
#include "support/panels/CBatchPanel.h"
#include "ui/common/CContextHelp.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CTextPropertyEdit.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/viewctl/CViewController.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using RavlinTestSupport::CBatchPanel;
using RavlinTestSupport::RecordingPrompt;

TEST(PropertiesBarTest, ApplyToAllWaitsForTheOpenEditAndKeepsTheFlagWhenItFailsItsCheck)
{
    RecordingPrompt prompt;
    CBatchPanel project;
    CViewController vc(&project.Manager());
    CPropertiesBar::Services services;
    services.viewController = &vc;
    services.docManager = &project.Manager();
    CPropertiesBar bar(services);
    bar.resize(300, 400);
    bar.show();
    ASSERT_EQ(bar.Tabs()->currentIndex(), CPropertiesBar::kTabGeneral);
    ASSERT_EQ(project.Set(CT_Button, project.pageId, project.subPageViewButton, 0, kPropButtonScrollBar,
                          VARIANT::Bool(true)),
              0);
    CGeneralPropListCtrl* general = bar.GeneralList();
    ASSERT_EQ(general->LoadTargets(project.panelId, project.pageId,
                                   {CGeneralPropListCtrl::Target{0, project.subPageViewButton}}),
              S_OK);
    auto* offset = dynamic_cast<CTextPropertyItem*>(general->FindRow(kPropButtonScrollBarOffset));
    ASSERT_NE(offset, nullptr);
    ASSERT_FALSE(offset->IsHidden());

    const bool flag = vc.GetApplyToAll();
    // The edit holds an offset past the range: Apply To All does nothing.
    ASSERT_TRUE(general->SelectPropertyItem(offset));
    ASSERT_TRUE(general->BeginItemEdit(offset));
    CTextPropertyEdit* editor = CTextPropertyEdit::TextEditor(false);
    ASSERT_TRUE(editor != nullptr && editor->IsEditing(offset));
    editor->setText(QStringLiteral("5000"));
    bar.RunToolBarCommand(CPropertiesBar::kCmdApplyToAll);
    EXPECT_EQ(vc.GetApplyToAll(), flag);
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_EQ(prompt.messages.back().text, "You must enter a value in the range 0 to 2048.");

    // A valid offset: the edit is committed, then the flag turns.
    editor = CTextPropertyEdit::TextEditor(false);
    if (editor == nullptr || !editor->IsEditing(offset)) {
        ASSERT_TRUE(general->BeginItemEdit(offset));
        editor = CTextPropertyEdit::TextEditor(false);
    }
    editor->setText(QStringLiteral("40"));
    bar.RunToolBarCommand(CPropertiesBar::kCmdApplyToAll);
    EXPECT_EQ(project.Get(kPropButtonScrollBarOffset, project.pageId, project.subPageViewButton), VARIANT::I2(40));
    EXPECT_NE(vc.GetApplyToAll(), flag);
}

TEST(PropertiesBarTest, TheObjectListShowsThePageAndItsButtonsByNameThenId)
{
    CBatchPanel project;
    // Two buttons of one name are listed by their ids as three-digit texts.
    ASSERT_EQ(project.Set(CT_Button, project.pageId, project.listViewButton, 0, kPropButtonName, VARIANT::Bstr("Same")),
              0);
    ASSERT_EQ(project.Set(CT_Button, project.pageId, project.generalButton, 0, kPropButtonName, VARIANT::Bstr("Same")),
              0);
    CPropertiesBar::Services services;
    services.docManager = &project.Manager();
    CPropertiesBar bar(services);
    bar.FillObjectList(project.panelId, project.pageId, 0, project.bargraphButton);
    QComboBox* list = bar.ObjectList();
    const auto name = [&](std::int32_t button) {
        return project.Get(kPropButtonName, project.pageId, button).bstrVal();
    };
    const std::vector<std::string> expected = {
        project.Get(kPropPageName, project.pageId).bstrVal(),
        name(project.multiStateButton) + "  [multi-state general]",
        name(project.bargraphButton) + "  [bargraph]",
        name(project.subPageViewButton) + "  [sub-page view]",
        "Same  [general]",
        "Same  [listview]",
    };
    ASSERT_EQ(list->count(), static_cast<int>(expected.size()));
    std::vector<std::string> shown;
    for (int i = 0; i < list->count(); ++i) shown.push_back(list->itemText(i).toStdString());
    // The default names ("Button 2", ...) sort before "Same".
    EXPECT_EQ(shown, expected);
    // The page's own entries carry page id 0; the group is not indented,
    // its buttons are, with the image of their type.
    EXPECT_EQ(list->itemData(0, CPropertiesBar::kPageRole).toInt(), 0);
    EXPECT_EQ(list->itemData(0, CPropertiesBar::kButtonRole).toInt(), 0);
    EXPECT_EQ(list->itemData(0, CPropertiesBar::kImageRole).toInt(), 18);
    EXPECT_EQ(list->itemData(0, CPropertiesBar::kIndentRole).toInt(), 0);
    EXPECT_EQ(list->itemData(2, CPropertiesBar::kImageRole).toInt(), 5);
    EXPECT_EQ(list->itemData(2, CPropertiesBar::kIndentRole).toInt(), 2);
    EXPECT_EQ(list->itemData(4, CPropertiesBar::kButtonRole).toInt(), project.generalButton);
    // The entry to select is the bargraph.
    EXPECT_EQ(list->currentIndex(), 2);
    // The same page again: only the selection follows; none to select: none.
    bar.FillObjectList(project.panelId, project.pageId, -1, -1);
    EXPECT_EQ(list->count(), static_cast<int>(expected.size()));
    EXPECT_EQ(list->currentIndex(), -1);
    // No panel: the list empties.
    bar.FillObjectList(0, 0, 0, 0);
    EXPECT_EQ(list->count(), 0);
}

// An entry as a delegate draws it, on white, in a wide row.
QImage DrawnEntry(QAbstractItemDelegate* delegate, QComboBox* list, int row)
{
    QImage image(400, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(list->view());
    option.rect = image.rect();
    option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    delegate->paint(&painter, option, list->model()->index(row, 0));
    return image;
}

TEST(PropertiesBarTest, TheObjectListsPopupDrawsEachEntryIndentedByItsLevel)
{
    CBatchPanel project;
    CPropertiesBar::Services services;
    services.docManager = &project.Manager();
    CPropertiesBar bar(services);
    bar.FillObjectList(project.panelId, project.pageId, 0, project.bargraphButton);
    QComboBox* list = bar.ObjectList();
    ASSERT_GT(list->count(), 2);
    ASSERT_EQ(list->itemData(2, CPropertiesBar::kIndentRole).toInt(), 2);
    bar.show();
    list->showPopup();
    // A level-2 entry is drawn as a plain entry 12 pixels to the right.
    QStyledItemDelegate plain;
    const QImage indented = DrawnEntry(list->itemDelegate(), list, 2);
    const QImage unindented = DrawnEntry(&plain, list, 2);
    list->hidePopup();
    EXPECT_NE(indented, unindented);
    EXPECT_EQ(indented.copy(12, 0, 388, 24), unindented.copy(0, 0, 388, 24));
    EXPECT_EQ(indented.copy(0, 0, 12, 24), unindented.copy(388, 0, 12, 24));  // white
}

// The main window's side of context help, recording what the pane asks.
class CRecordingHelpHost : public IContextHelpHost {
public:
    std::uint32_t GetContextHelpId() const override { return id; }
    void SetContextHelpId(std::uint32_t value) override { id = value; }
    void SendCommand(std::uint32_t command) override { sent.emplace_back(command, id); }
    std::uint32_t id = 5;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;  // command, help id while it ran
};

TEST(PropertiesBarTest, FOneInThePaneShowsItsHelpTopic)
{
    CPropertiesBar bar(CPropertiesBar::Services{});
    bar.show();
    CRecordingHelpHost host;
    CContextHelp::SetHost(&host);
    bar.GeneralList()->setFocus();
    QTest::keyClick(bar.GeneralList(), Qt::Key_F1);
    CContextHelp::SetHost(nullptr);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0], (std::pair<std::uint32_t, std::uint32_t>{CContextHelp::kHelpCommand, 73u}));
    EXPECT_EQ(host.id, 5u);
}

}  // namespace
