// Edits of the General list over the shared project, run through a view
// controller of their own: one composite command with related ids per
// target, refusals by the list's own checks before anything is sent, the
// application window's minimum size, dependent rows after undo, a rebuild
// when the button type changes, and bad values.
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "support/RecordingPrompt.h"
#include "support/panels/CBatchPanel.h"
#include "ui/properties/grid/CPLCDragData.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/viewctl/CViewController.h"

#include <QCoreApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using RavlinTestSupport::CBatchPanel;
using RavlinTestSupport::RecordingPrompt;
using Target = CGeneralPropListCtrl::Target;

class PropertyListCommitTest : public ::testing::Test {
protected:
    PropertyListCommitTest() : vc(&project.Manager())
    {
        services.docManager = &project.Manager();
        services.viewController = &vc;
        list = std::make_unique<CGeneralPropListCtrl>(CGeneralPropListCtrl::kGeneral, services);
    }
    void Load(std::int32_t page, const std::vector<Target>& targets)
    {
        ASSERT_EQ(list->LoadTargets(project.panelId, page, targets), S_OK);
    }
    bool Give(std::int32_t property, VARIANT value)
    {
        CPropertyItemBase* row = list->FindRowOrRelated(property);
        if (row == nullptr) {
            ADD_FAILURE() << "no row " << std::hex << property;
            return false;
        }
        return row->SetValue(value, true, true);
    }
    bool Undo()
    {
        CQ8Command undo(CA_Undo, CT_Panel, VARIANT(), VARIANT(), project.panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return vc.ProcessCommand(&undo, CViewController::kModeUndo) == S_OK;
    }

    RecordingPrompt prompt;
    CBatchPanel project;
    CViewController vc;
    CGeneralPropListCtrl::Services services;
    std::unique_ptr<CGeneralPropListCtrl> list;
};

TEST_F(PropertyListCommitTest, APopupPageAndAButtonTakeLeftByTheirOwnIdsInOneStep)
{
    Load(project.pageId, {Target{project.standardPopup, 0}, Target{0, project.generalButton}});
    ASSERT_TRUE(Give(kPropButtonLeft, VARIANT::I2(33)));
    EXPECT_EQ(project.Get(kPropPageLeft, project.standardPopup), VARIANT::I2(33));
    EXPECT_EQ(project.Get(kPropButtonLeft, project.pageId, project.generalButton), VARIANT::I2(33));
    EXPECT_TRUE(prompt.messages.empty());
    ASSERT_TRUE(Undo());
    EXPECT_NE(project.Get(kPropPageLeft, project.standardPopup), VARIANT::I2(33));
    EXPECT_EQ(project.Get(kPropButtonLeft, project.pageId, project.generalButton), VARIANT::I2(10));
}

TEST_F(PropertyListCommitTest, AnUndoOfFiveTargetsReadsEachOtherTargetAtMostOnce)
{
    const std::vector<Target> all = {Target{0, project.generalButton}, Target{0, project.multiStateButton},
                                     Target{0, project.bargraphButton}, Target{0, project.listViewButton},
                                     Target{0, project.subPageViewButton}};
    Load(project.pageId, all);
    for (const std::int32_t property : {kPropButtonTop, kPropButtonLeft}) {
        SCOPED_TRACE(property);
        ASSERT_TRUE(Give(property, VARIANT::I2(20)));
        const std::int64_t before = list->OtherTargetReads();
        ASSERT_TRUE(Undo());
        EXPECT_LE(list->OtherTargetReads() - before, static_cast<std::int64_t>(all.size()) - 1);
        // Top was 10 everywhere, Left differs: the row shows the common value or none.
        if (property == kPropButtonTop)
            EXPECT_EQ(list->FindRow(property)->GetValue(), VARIANT::I2(10));
        else
            EXPECT_TRUE(list->FindRow(property)->GetValue().IsEmpty());
    }
}

TEST_F(PropertyListCommitTest, TheListsOwnChecksRefuseBeforeAnythingIsSent)
{
    Load(project.pageId, {Target{0, project.subPageViewButton}});
    const VARIANT offset = project.Get(kPropButtonScrollBarOffset, project.pageId, project.subPageViewButton);
    EXPECT_FALSE(Give(kPropButtonScrollBarOffset, VARIANT::I2(2049)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "You must enter a value in the range 0 to 2048.");
    EXPECT_EQ(project.Get(kPropButtonScrollBarOffset, project.pageId, project.subPageViewButton), offset);
    EXPECT_TRUE(Give(kPropButtonScrollBarOffset, VARIANT::I2(2048)));
    EXPECT_EQ(project.Get(kPropButtonScrollBarOffset, project.pageId, project.subPageViewButton), VARIANT::I2(2048));

    // A value of a type the row cannot take sends nothing.
    prompt.messages.clear();
    EXPECT_FALSE(Give(kPropButtonLeft, VARIANT::Bstr("left")));
    EXPECT_TRUE(prompt.messages.empty());
    // Control characters: the question, then the text without them (a
    // multi-line row keeps its line breaks).
    EXPECT_TRUE(Give(kPropButtonDescription, VARIANT::Bstr("one\ttwo\r\nthree")));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CGeneralPropListCtrl::kControlCharactersText);
    EXPECT_EQ(project.Get(kPropButtonDescription, project.pageId, project.subPageViewButton),
              VARIANT::Bstr("onetwo\r\nthree"));
    // A 64 KiB text full of them: asked, and what reaches the model has none.
    prompt.messages.clear();
    std::string text;
    for (int i = 0; i < 65536; ++i) text.push_back(i % 7 == 0 ? '\t' : 'a');
    Give(kPropButtonDescription, VARIANT::Bstr(text));
    ASSERT_GE(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CGeneralPropListCtrl::kControlCharactersText);
    const VARIANT stored = project.Get(kPropButtonDescription, project.pageId, project.subPageViewButton);
    ASSERT_EQ(stored.vt(), VT_BSTR);
    EXPECT_EQ(stored.bstrVal().find('\t'), std::string::npos);
    EXPECT_EQ(list->FindRow(kPropButtonDescription)->GetValue().bstrVal().find('\t'), std::string::npos);
}

TEST_F(PropertyListCommitTest, AnApplicationWindowNarrowerThanItsApplicationIsRefused)
{
    ASSERT_EQ(project.Set(CT_PopupPage, project.appWindowPopup, 0, 0, kPropPageAppWindowId, VARIANT::Bstr("browser")),
              0);
    Load(project.appWindowPopup, {});
    ASSERT_NE(list->FindRow(kPropPageWindowType), nullptr);
    const VARIANT width = project.Get(kPropPageWidth, project.appWindowPopup);
    // An application the catalogue does not hold needs 300 by 512; the
    // panel is wider than high, so Width is held against the minimum width.
    EXPECT_FALSE(Give(kPropPageWidth, VARIANT::I2(299)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The value entered is not valid.  Minimum width allowed:  300");
    EXPECT_EQ(project.Get(kPropPageWidth, project.appWindowPopup), width);
    prompt.messages.clear();
    EXPECT_FALSE(Give(kPropPageHeight, VARIANT::I2(400)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The value entered is not valid.  Minimum height allowed:  512");
}

TEST_F(PropertyListCommitTest, DependentRowsFollowEditsAndUndoAndTheTypeRebuildsTheList)
{
    Load(project.pageId, {Target{0, project.generalButton}});
    ASSERT_NE(list->FindRow(kPropButtonDropGroup), nullptr);
    EXPECT_TRUE(list->FindRow(kPropButtonDropGroup)->IsHidden());
    ASSERT_TRUE(Give(kPropButtonDragDropType, VARIANT::I2(1)));
    EXPECT_FALSE(list->FindRow(kPropButtonDropGroup)->IsHidden());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(list->FindRow(kPropButtonDragDropType)->GetValue(), VARIANT::I2(0));
    EXPECT_TRUE(list->FindRow(kPropButtonDropGroup)->IsHidden());

    // A new type gives the button other properties: the list is rebuilt
    // after the hint, not inside it.
    CPropertyItemBase* before = list->FindRow(kPropButtonName);
    ASSERT_TRUE(Give(kPropButtonType, VARIANT::I2(2)));
    EXPECT_TRUE(list->IsRebuildPending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->IsRebuildPending());
    EXPECT_NE(list->FindRow(kPropButtonValueDirection), nullptr) << "a bargraph's row";
    EXPECT_NE(list->FindRow(kPropButtonName), before);
}

TEST_F(PropertyListCommitTest, ATargetDeletedOrAPanelGoneLeavesNoStaleRow)
{
    Load(project.pageId, {Target{0, project.generalButton}});
    CQ8Command destroy(CA_Destroy, CT_Button, VARIANT(), VARIANT(), project.panelId, project.pageId,
                       project.generalButton, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc.ProcessCommand(&destroy, CViewController::kModeNormal), S_OK);
    // An edit of the deleted button is refused by the model, and says so.
    EXPECT_FALSE(Give(kPropButtonLeft, VARIANT::I2(20)));
    EXPECT_FALSE(prompt.messages.empty());
    // Loading it again fails cleanly.
    EXPECT_NE(list->LoadTargets(project.panelId + 9, project.pageId, {Target{0, project.generalButton}}), S_OK);
    EXPECT_EQ(list->FindRow(kPropButtonLeft), nullptr);
}

TEST_F(PropertyListCommitTest, ACommandTheViewControllerCannotRunIsReportedAndVetoed)
{
    Load(project.pageId, {Target{0, project.generalButton}});
    const VARIANT left = list->FindRow(kPropButtonLeft)->GetValue();
    // The panel goes behind the list's back (no hint reaches it).
    CQ8Command close(CA_Close, CT_Panel, VARIANT(), VARIANT(), project.panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    project.Manager().Execute(&close);
    EXPECT_FALSE(Give(kPropButtonLeft, VARIANT::I2(20)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CGeneralPropListCtrl::kCommandFailedText);
    EXPECT_EQ(list->FindRow(kPropButtonLeft)->GetValue(), left);
}

TEST_F(PropertyListCommitTest, APasswordRowIsNeitherCopiedNorDragged)
{
    Load(project.pageId, {Target{0, project.generalButton}});
    auto* password = new CTextPropertyItem("Password", VARIANT::Bstr("secret"), CTextPropertyItem::kPassword, VT_BSTR,
                                           kPropButtonPassword);
    ASSERT_TRUE(list->InsertPropertyItem(password));
    ASSERT_TRUE(list->SelectPropertyItem(password));
    EXPECT_FALSE(list->CanCopy());
    QString format;
    QByteArray data;
    int effects = 0;
    EXPECT_FALSE(list->GetDragData(password, &format, &data, &effects));
    // Another row drags a payload naming its property and target.
    CPropertyItemBase* name = list->FindRow(kPropButtonName);
    ASSERT_TRUE(list->GetDragData(name, &format, &data, &effects));
    EXPECT_EQ(format, CGeneralPropListCtrl::ValueMimeType());
    std::int32_t property = 0;
    VARIANT value;
    ASSERT_EQ(list->ReadPayloadValue(std::string(data.constData(), static_cast<std::size_t>(data.size())), &property,
                                     &value),
              S_OK);
    EXPECT_EQ(property, kPropButtonName);
    EXPECT_EQ(value, project.Get(kPropButtonName, project.pageId, project.generalButton));
}

TEST_F(PropertyListCommitTest, AValueDraggedFromAnotherListIsDroppedAsAnEditAndForeignDragsAreIgnored)
{
    ASSERT_EQ(project.Set(CT_Button, project.pageId, project.generalButton, 0, kPropButtonName, VARIANT::Bstr("Dragged")),
              0);
    CGeneralPropListCtrl source(CGeneralPropListCtrl::kGeneral, services);
    ASSERT_EQ(source.LoadTargets(project.panelId, project.pageId, {Target{0, project.generalButton}}), S_OK);
    QString format;
    QByteArray payload;
    int effects = 0;
    ASSERT_TRUE(source.GetDragData(source.FindRow(kPropButtonName), &format, &payload, &effects));

    Load(project.pageId, {Target{0, project.bargraphButton}});
    CPropertyItemBase* name = list->FindRow(kPropButtonName);
    CPropertyItemBase* zOrder = list->FindRow(kPropButtonZOrder);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(zOrder, nullptr);
    // A drag of another program carrying the same data type: nothing is taken.
    QMimeData foreign;
    foreign.setData(format, payload);
    list->DropTarget().OnDragEnter(&foreign, nullptr, MK_LBUTTON, QPoint(5, 5));
    EXPECT_EQ(list->OnDragOver(name, &foreign, MK_LBUTTON, QPoint(5, 5)), DROPEFFECT_NONE);
    list->OnDragLeave();

    // A drag of this program: a read-only row takes nothing, the Name row
    // takes the value as an edit (one command, the model holds it).
    auto* own = new CPLCDragData;
    own->setData(format, payload);
    list->DropTarget().OnDragEnter(own, &source, MK_LBUTTON, QPoint(5, 5));
    EXPECT_EQ(list->OnDragOver(zOrder, own, MK_LBUTTON, QPoint(5, 5)), DROPEFFECT_NONE);
    EXPECT_EQ(list->OnDragOver(name, own, MK_LBUTTON, QPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(list->OnDropEx(name, own, DROPEFFECT_COPY, DROPEFFECT_COPY, QPoint(5, 5)), DROPEFFECT_COPY);
    EXPECT_EQ(project.Get(kPropButtonName, project.pageId, project.bargraphButton), VARIANT::Bstr("Dragged"));
    EXPECT_EQ(name->GetValue(), VARIANT::Bstr("Dragged"));
    delete own;
    ASSERT_TRUE(Undo());
    EXPECT_NE(project.Get(kPropButtonName, project.pageId, project.bargraphButton), VARIANT::Bstr("Dragged"));
}

}  // namespace
