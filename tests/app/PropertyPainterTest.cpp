// The Grab and Paint Properties tools in the running program: a click with
// the grab tool in one project's page window, a click with the paint tool in
// another project's, and one undo.
#include "ProgramFixture.h"
#include "app/MenuCommandIds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

class PropertyPainterTest : public AppTest::ProgramFixture<> {
protected:
    CChildFrame* Window(std::int32_t panel, std::int32_t page)
    {
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (auto* child = dynamic_cast<CChildFrame*>(w);
                child && child->GetDesignView() && child->GetDesignView()->GetPanelId() == panel &&
                child->GetDesignView()->GetPageId() == page)
                return child;
        return nullptr;
    }
    // A click at a page point of the page window.
    void Click(std::int32_t panel, std::int32_t page, std::int32_t x, std::int32_t y)
    {
        CChildFrame* window = Window(panel, page);
        ASSERT_NE(window, nullptr);
        frame->MdiArea()->setActiveSubWindow(window);
        const POINT at = window->GetDesignView()->PointToView(POINT{x, y});
        QTest::mouseClick(window->GetDesignViewWidget(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    }
    std::int32_t ButtonOn(std::int32_t panel, std::int32_t page, std::int16_t left)
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        for (const auto& [id, value] : {std::pair{kPropButtonLeft, left}, {kPropButtonTop, std::int16_t(20)},
                                        {kPropButtonWidth, std::int16_t(60)}, {kPropButtonHeight, std::int16_t(40)}})
            Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(id), VARIANT::I2(value), panel, page, c.ButtonID(), 0,
                           0, 0, 0, 0, 0, 0, 0, 0));
        return c.ButtonID();
    }
    std::string StateText(std::int32_t panel, std::int32_t page, std::int32_t button, std::int32_t id)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, page, button, 1, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    bool Enabled(std::uint32_t id)
    {
        frame->UpdateCommandStates();
        return frame->Command(id)->isEnabled();
    }
};

}  // namespace

TEST_F(PropertyPainterTest, GrabInOneProjectPaintInAnotherAndUndoOnce)
{
    Start();
    const std::int32_t lobby = panelId, lobbyPage = pageId;
    prompt.newProjectJob = "Den";
    ASSERT_TRUE(app->OnFileNew());
    const std::int32_t den = vc->GetIndicated(0).PanelID(), denPage = vc->GetIndicated(0).PageID();
    ASSERT_NE(den, lobby);
    const std::int32_t source = ButtonOn(lobby, lobbyPage, 20);
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#12345678"), lobby,
                   lobbyPage, source, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    const std::int32_t target = ButtonOn(den, denPage, 100);
    const std::string before = StateText(den, denPage, target, kPropStateFillColor);
    CPropertyClipboard* clipboard = app->GetPropertyClipboard();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_FALSE(Enabled(ID_EDIT_PAINT_PROPERTIES_TOOL));

    // "Retain tool" keeps the grab tool after a grab; without it the paint
    // tool follows.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_GRAB_PROPERTIES_TOOL));
    Click(lobby, lobbyPage, 40, 40);
    EXPECT_EQ(vc->GetEditMode(), 3);
    app->GetPreferences()->SetRetainTool(false);
    Click(lobby, lobbyPage, 40, 40);
    CQ7DataModelItem* tree = nullptr;
    CTargID grabbed;
    ASSERT_EQ(clipboard->GetGrabbed(&tree, &grabbed), S_OK);
    EXPECT_EQ(grabbed.ButtonID(), source);
    EXPECT_EQ(tree->PropertyId(), kPropButtonButton);
    // The main frame switched to the paint tool after the grab.
    EXPECT_EQ(vc->GetEditMode(), 4);
    EXPECT_TRUE(Enabled(ID_EDIT_PAINT_PROPERTIES_TOOL));
    EXPECT_TRUE(frame->Command(ID_EDIT_PAINT_PROPERTIES_TOOL)->isChecked());
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i)
        if (CQ7DataModelItem* state = tree->ChildAt(i); state->PropertyId() == kPropStateState)
            if (CQ7DataModelItem* fill = state->FindChild(kPropStateFillColor))
                fill->SetSecondValue(VARIANT::Bool(true));

    Click(den, denPage, 120, 40);
    EXPECT_EQ(StateText(den, denPage, target, kPropStateFillColor), "#12345678");
    EXPECT_TRUE(prompt.messages.empty());
    frame->UpdateCommandStates();
    EXPECT_EQ(frame->Command(ID_EDIT_UNDO)->text().toStdString().find("Paint Properties") != std::string::npos, true)
        << frame->Command(ID_EDIT_UNDO)->text().toStdString();
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    EXPECT_EQ(StateText(den, denPage, target, kPropStateFillColor), before);
}
