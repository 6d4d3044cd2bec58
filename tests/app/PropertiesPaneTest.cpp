// The "Properties" pane offscreen in the real main window: a button clicked
// in the page window shows its properties on the General tab; its name and
// its Left are changed by typing into their rows, each change one undo step
// that the model holds, that Edit > Undo takes back and Redo applies again,
// with the rows following both; the title and the object list follow the
// selection.
// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "AppTestSupport.h"
#include "app/CMainFrame.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/properties/rows/CTextPropertyEdit.h"
#include "ui/shell/CDesignViewWidget.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using RavlinTestSupport::ScopedTempFolder;

std::string Text(const VARIANT& v) { return v.vt() == VT_BSTR ? v.bstrVal() : std::string("<not text>"); }

class PropertiesPaneTest : public ::testing::Test {
protected:
    PropertiesPaneTest() : store(folder.File("settings"))
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        EXPECT_TRUE(app->InitInstance({"ravlin5"}));
        frame = app->GetMainFrame();
        vc = app->GetViewController();
        dm = app->GetDocManager();
        prompt.newProjectJob = "Lobby";
        EXPECT_TRUE(app->OnFileNew());
        panelId = vc->GetOpenPanelIDs().front();
        pageId = vc->GetIndicated(0).PageID();
        bar = frame->PropertiesBar();
        general = bar != nullptr ? bar->GeneralList() : nullptr;
        frame->show();
        QCoreApplication::processEvents();
    }
    ~PropertiesPaneTest() override { app->ExitInstance(); }

    std::int32_t CreateButton(std::int16_t left, std::int16_t top)
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        const std::int32_t id = c.ButtonID();
        for (const auto& [property, value] : {std::pair{kPropButtonLeft, left}, std::pair{kPropButtonTop, top}}) {
            CQ8Command set(CA_SetValue, CT_Button, VARIANT::I4(property), VARIANT::I2(value), panelId, pageId, id, 0,
                           0, 0, 0, 0, 0, 0, 0, 0);
            EXPECT_EQ(vc->ProcessCommand(&set, CViewController::kModeNormal), S_OK);
        }
        QCoreApplication::processEvents();
        return id;
    }
    VARIANT Get(std::int32_t property, std::int32_t button) const
    {
        VARIANT v;
        dm->GetProperty(property, &v, panelId, pageId, button, 0, -1, 0);
        return v;
    }
    CDesignViewWidget* PageWidget() const
    {
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            for (QWidget* child : w->findChildren<QWidget*>())
                if (auto* widget = dynamic_cast<CDesignViewWidget*>(child)) return widget;
        return nullptr;
    }
    // Types into the row as the keyboard does: the first character opens the
    // editor, Enter commits.
    void TypeIntoRow(std::int32_t property, const QString& text)
    {
        CPropertyItemBase* row = general->FindRow(property);
        ASSERT_NE(row, nullptr) << property;
        general->setFocus();
        ASSERT_TRUE(general->SelectPropertyItem(row));
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : general;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : general;
        QTest::keyClick(target, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    CMainFrame* frame = nullptr;
    CViewController* vc = nullptr;
    CQ7DocManager* dm = nullptr;
    CPropertiesBar* bar = nullptr;
    CGeneralPropListCtrl* general = nullptr;
    std::int32_t panelId = 0, pageId = 0;
};

TEST_F(PropertiesPaneTest, ThePaneHoldsTheTabsAndTheToolbar)
{
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame->Pane(ID_VIEW_PROPERTIES)->widget(), bar);
    ASSERT_EQ(bar->Tabs()->count(), 4);
    const char* labels[] = {"General ", "Programming ", "States ", "Events "};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar->Tabs()->tabText(i).toStdString(), labels[i]);
    EXPECT_EQ(bar->ToolBarAction(107)->text().toStdString(), "Apply To All");
    EXPECT_EQ(bar->ToolBarAction(108)->text().toStdString(), "Prev");
    EXPECT_EQ(bar->ToolBarAction(109)->text().toStdString(), "Next");
    // View > GoTo > Programming Properties brings its tab to the front.
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_GOTO_PROGRAMMING_PROPERTIES));
    EXPECT_EQ(bar->Tabs()->currentIndex(), CPropertiesBar::kTabProgramming);
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_GOTO_GENERAL_PROPERTIES));
    EXPECT_EQ(bar->Tabs()->currentIndex(), CPropertiesBar::kTabGeneral);
}

TEST_F(PropertiesPaneTest, AButtonClickedInThePageIsEditedThroughThePaneAndUndone)
{
    ASSERT_NE(general, nullptr);
    const std::int32_t button = CreateButton(40, 30);
    CDesignViewWidget* page = PageWidget();
    ASSERT_NE(page, nullptr);
    // A click on the button in the page window selects it (the page lies
    // five pixels in, at the window's zoom).
    CFGView* view = app->GetPageViewController()->GetView(panelId, pageId);
    ASSERT_NE(view, nullptr);
    const double zoom = view->GetZoom();
    const QPoint at(static_cast<int>((5 + 45) * zoom), static_cast<int>((5 + 35) * zoom));
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(40);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(40);
    QCoreApplication::processEvents();
    ASSERT_EQ(general->Targets().size(), 1u);
    EXPECT_EQ(general->Targets().front().buttonId, button);
    EXPECT_EQ(frame->Pane(ID_VIEW_PROPERTIES)->windowTitle().toStdString(), "Button Properties - 1 selected");

    // The rows show what the model holds.
    CPropertyItemBase* name = general->FindRow(kPropButtonName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Text(name->GetValue()), Text(Get(kPropButtonName, button)));
    CPropertyItemBase* left = general->FindRow(kPropButtonLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetValue(), VARIANT::I2(40));

    // The name typed into its row.
    const VARIANT oldName = Get(kPropButtonName, button);
    TypeIntoRow(kPropButtonName, QStringLiteral("Power"));
    EXPECT_EQ(Text(Get(kPropButtonName, button)), "Power");
    EXPECT_EQ(Text(general->FindRow(kPropButtonName)->GetValue()), "Power");
    // Left typed into its row.
    TypeIntoRow(kPropButtonLeft, QStringLiteral("120"));
    EXPECT_EQ(Get(kPropButtonLeft, button), VARIANT::I2(120));
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;

    // One undo step each: Undo takes Left back, then the name.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    QCoreApplication::processEvents();
    EXPECT_EQ(Get(kPropButtonLeft, button), VARIANT::I2(40));
    EXPECT_EQ(Text(Get(kPropButtonName, button)), "Power");
    EXPECT_EQ(general->FindRow(kPropButtonLeft)->GetValue(), VARIANT::I2(40));
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(Get(kPropButtonName, button)), Text(oldName));
    EXPECT_EQ(Text(general->FindRow(kPropButtonName)->GetValue()), Text(oldName));
    // Redo applies the name again, and the row follows.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(Get(kPropButtonName, button)), "Power");
    EXPECT_EQ(Text(general->FindRow(kPropButtonName)->GetValue()), "Power");
}

}  // namespace
