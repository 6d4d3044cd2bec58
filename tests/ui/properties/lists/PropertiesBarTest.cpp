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
