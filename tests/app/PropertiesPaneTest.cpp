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
#include "ui/viewctl/CDragItemInfo.h"
#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/core/CUserPrompt.h"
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
    void Select(const std::vector<std::int32_t>& buttons)
    {
        vc->SetSelectionSource(0);
        CViewController::Targets targets;
        if (buttons.empty()) targets.emplace_back(panelId, pageId, 0);
        for (std::int32_t b : buttons) targets.emplace_back(panelId, pageId, b);
        vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, targets, 0, 0);
        QCoreApplication::processEvents();
    }
    // The value given to the row as a typed, pasted or dropped one is.
    bool Give(std::int32_t property, VARIANT value)
    {
        CPropertyItemBase* row = general->FindRowOrRelated(property);
        if (row == nullptr) {
            ADD_FAILURE() << "no row " << property;
            return false;
        }
        const bool taken = row->SetValue(value, true, true);
        QCoreApplication::processEvents();
        return taken;
    }
    VARIANT Shown(std::int32_t property) const
    {
        CPropertyItemBase* row = general->FindRowOrRelated(property);
        return row != nullptr ? row->GetValue() : VARIANT::Bstr("<no row>");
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

// The pane lays its rows out by hand: however short the frame, the column's
// split or the floating pane is made, the object list, the tabs and the
// toolbar stay apart and the tabs keep their own least height.
TEST_F(PropertiesPaneTest, ItsRowsStayApartHoweverShortThePaneIsMade)
{
    ASSERT_NE(bar, nullptr);
    Select({CreateButton(40, 30)});
    QDockWidget* pane = frame->Pane(ID_VIEW_PROPERTIES);
    QDockWidget* workspace = frame->Pane(ID_VIEW_WORKSPACE);
    const auto expectApart = [&] {
        QCoreApplication::processEvents();
        const QRect objects = bar->ObjectList()->geometry(), tabs = bar->Tabs()->geometry();
        const QRect tools = bar->ToolBar()->geometry();
        EXPECT_LE(objects.bottom(), tabs.top()) << "the tabs start below the object list";
        EXPECT_GE(tabs.height(), bar->Tabs()->minimumSizeHint().height());
        EXPECT_LT(tabs.bottom(), tools.top()) << "the toolbar is below the tabs";
        EXPECT_GE(tools.top(), objects.bottom()) << "Apply To All is drawn over the object list";
        EXPECT_LE(tools.bottom(), bar->rect().bottom()) << "the toolbar is cut off";
    };
    const struct {
        int width, height;
    } frames[] = {{1024, 700}, {1400, 900}, {1600, 1000}};
    for (const auto& f : frames) {
        SCOPED_TRACE(testing::Message() << f.width << "x" << f.height);
        frame->resize(f.width, f.height);
        EXPECT_EQ(frame->size(), QSize(f.width, f.height)) << "the panes' least sizes make the window larger";
        expectApart();
        // The split dragged as far down as it goes.
        frame->resizeDocks({workspace, pane}, {f.height, 1}, Qt::Vertical);
        expectApart();
    }
    // Floating, made as short as it can be.
    pane->setFloating(true);
    pane->resize(250, 30);
    expectApart();
    EXPECT_GE(pane->height(), bar->minimumSizeHint().height());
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

TEST_F(PropertiesPaneTest, OneEditOfSeveralButtonsIsOneUndoStepAndTheRowFollows)
{
    const std::int32_t a = CreateButton(40, 30), b = CreateButton(200, 30);
    vc->SetApplyToAll(1, false);
    Select({a, b});
    ASSERT_EQ(general->Targets().size(), 2u);
    EXPECT_EQ(frame->Pane(ID_VIEW_PROPERTIES)->windowTitle().toStdString(), "Multi-Button Properties - 2 selected");
    // Left differs: the row is empty; Top is shared.
    EXPECT_TRUE(Shown(kPropButtonLeft).IsEmpty());
    EXPECT_EQ(Shown(kPropButtonTop), VARIANT::I2(30));
    // The Name row is shared too, but never merged from the page.
    ASSERT_TRUE(Give(kPropButtonTop, VARIANT::I2(77)));
    EXPECT_EQ(Get(kPropButtonTop, a), VARIANT::I2(77));
    EXPECT_EQ(Get(kPropButtonTop, b), VARIANT::I2(77));
    EXPECT_EQ(Shown(kPropButtonTop), VARIANT::I2(77));
    ASSERT_TRUE(Give(kPropButtonLeft, VARIANT::I2(100)));
    EXPECT_EQ(Get(kPropButtonLeft, a), VARIANT::I2(100));
    EXPECT_EQ(Get(kPropButtonLeft, b), VARIANT::I2(100));
    EXPECT_TRUE(prompt.messages.empty());

    // One Undo restores both targets, and the row shows the mix again.
    CPropertyItemBase* leftRow = general->FindRow(kPropButtonLeft);
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    QCoreApplication::processEvents();
    EXPECT_EQ(Get(kPropButtonLeft, a), VARIANT::I2(40));
    EXPECT_EQ(Get(kPropButtonLeft, b), VARIANT::I2(200));
    EXPECT_EQ(general->FindRow(kPropButtonLeft), leftRow) << "the rows follow without a rebuild";
    EXPECT_TRUE(Shown(kPropButtonLeft).IsEmpty());
    EXPECT_EQ(Shown(kPropButtonTop), VARIANT::I2(77));
    // Redo sets both again.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
    QCoreApplication::processEvents();
    EXPECT_EQ(Get(kPropButtonLeft, a), VARIANT::I2(100));
    EXPECT_EQ(Get(kPropButtonLeft, b), VARIANT::I2(100));
    EXPECT_EQ(Shown(kPropButtonLeft), VARIANT::I2(100));
    // A refreshed row reads each other target at most once per command.
    EXPECT_LE(general->OtherTargetReads(), 6);

    // A command made elsewhere: the row follows.
    CQ8Command rename(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonName), VARIANT::Bstr("Both"), panelId, pageId, a,
                      0, 0, 0, 0, 0, 0, 0, 0, 0);
    CQ8Command renameB(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonName), VARIANT::Bstr("Both"), panelId, pageId,
                       b, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&rename, CViewController::kModeNormal), S_OK);
    EXPECT_TRUE(Shown(kPropButtonName).IsEmpty()) << "the other button has another name";
    ASSERT_EQ(vc->ProcessCommand(&renameB, CViewController::kModeNormal), S_OK);
    EXPECT_EQ(Text(Shown(kPropButtonName)), "Both");
}

TEST_F(PropertiesPaneTest, RefusedValuesAreReportedAndLeaveTheModelAsItWas)
{
    const std::int32_t a = CreateButton(40, 30), b = CreateButton(40, 200);
    // The second button is wide: Left 500 leaves it past the page's right edge.
    CQ8Command wide(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonWidth), VARIANT::I2(300), panelId, pageId, b, 0, 0,
                    0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&wide, CViewController::kModeNormal), S_OK);
    VARIANT screen;
    dm->GetProperty(kPropPanelScreenWidth, &screen, panelId, 0, 0, 0, -1, 0);
    ASSERT_EQ(screen.vt(), VT_I2);
    const auto far = static_cast<std::int16_t>(screen.iVal() - Get(kPropButtonWidth, a).iVal());
    ASSERT_GT(far + 300, screen.iVal());
    vc->SetApplyToAll(1, false);
    Select({a, b});
    // Applied where valid, the row mixed, one message.
    ASSERT_TRUE(Give(kPropButtonLeft, VARIANT::I2(far)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text.rfind("The value entered is not valid for all", 0), 0u) << prompt.messages[0].text;
    EXPECT_TRUE(Shown(kPropButtonLeft).IsEmpty());
    EXPECT_EQ(Get(kPropButtonLeft, a), VARIANT::I2(far));
    EXPECT_EQ(Get(kPropButtonLeft, b), VARIANT::I2(40));

    // Refused by every target: the message, the old value kept.
    prompt.messages.clear();
    vc->SetApplyToAll(0, false);
    Select({a});
    ASSERT_EQ(general->Targets().size(), 1u);
    ASSERT_EQ(Shown(kPropButtonLeft), VARIANT::I2(far));
    ASSERT_FALSE(Give(kPropButtonLeft, VARIANT::I2(30000)));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(Get(kPropButtonLeft, a), Shown(kPropButtonLeft));

    // Control characters: No keeps the old value, Yes stores the text without them.
    prompt.messages.clear();
    const VARIANT before = Get(kPropButtonName, a);
    prompt.answers = {IDNO};
    EXPECT_FALSE(Give(kPropButtonName, VARIANT::Bstr("Tab\there")));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CGeneralPropListCtrl::kControlCharactersText);
    EXPECT_EQ(Get(kPropButtonName, a), before);
    prompt.answers = {IDYES};
    EXPECT_TRUE(Give(kPropButtonName, VARIANT::Bstr("Tab\there")));
    EXPECT_EQ(Text(Get(kPropButtonName, a)), "Tabhere");
    EXPECT_EQ(Text(Shown(kPropButtonName)), "Tabhere");
}

TEST_F(PropertiesPaneTest, ValuesCopyBetweenButtonsAndForeignPayloadsAreRefused)
{
    const std::int32_t a = CreateButton(40, 30), b = CreateButton(200, 30);
    ASSERT_EQ(vc->ProcessCommand(std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonName),
                                                              VARIANT::Bstr("Source"), panelId, pageId, a, 0, 0, 0, 0,
                                                              0, 0, 0, 0, 0)
                                     .get(),
                                 CViewController::kModeNormal),
              S_OK);
    Select({a});
    // While a row is edited the list holds the command focus: Edit > Copy
    // copies the row's value.
    CPropertyItemBase* sourceRow = general->FindRow(kPropButtonName);
    general->setFocus();
    ASSERT_TRUE(general->SelectPropertyItem(sourceRow));
    ASSERT_TRUE(general->BeginItemEdit(sourceRow));
    ASSERT_EQ(vc->GetCommandObserver(), general);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(ID_EDIT_COPY)->isEnabled());
    EXPECT_FALSE(frame->Command(ID_EDIT_DELETE)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_COPY));
    general->EndEdit(false);
    EXPECT_NE(vc->GetCommandObserver(), general);
    Select({b});
    ASSERT_TRUE(general->SelectPropertyItem(general->FindRow(kPropButtonName)));
    ASSERT_TRUE(general->CanPaste());
    ASSERT_TRUE(general->PasteIntoCurrentRow());
    EXPECT_EQ(Text(Get(kPropButtonName, b)), "Source");
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    EXPECT_NE(Text(Get(kPropButtonName, b)), "Source");

    // The payload read as any process could have written it.
    const auto payload = [&](std::int32_t panel, std::int32_t property, std::int32_t kind, int count) {
        CDragItemInfo info;
        info.kind = kind;
        for (int i = 0; i < count; ++i) {
            CTargID t(panel, pageId, a);
            t.SetLevel(CTargID::kLevelButton);
            t.SetPageID(pageId, CTargID::kKindPage);
            t.SetExtraTag(property);
            info.targets.push_back(t);
        }
        std::size_t length = 0;
        auto block = info.Pack(&length);
        return std::string(reinterpret_cast<const char*>(block.get()), length);
    };
    std::int32_t property = 0;
    VARIANT value;
    EXPECT_EQ(general->ReadPayloadValue(payload(panelId, kPropButtonName, 0, 1), &property, &value), S_OK);
    EXPECT_EQ(Text(value), "Source");
    EXPECT_EQ(general->ReadPayloadValue(payload(panelId, kPropButtonPassword, 0, 1), &property, &value),
              E_ACCESSDENIED);
    EXPECT_NE(general->ReadPayloadValue(payload(panelId, kPropButtonName, 1, 1), &property, &value), S_OK);
    EXPECT_NE(general->ReadPayloadValue(payload(panelId, kPropButtonName, 0, 2), &property, &value), S_OK);
    const std::string whole = payload(panelId, kPropButtonName, 0, 1);
    EXPECT_NE(general->ReadPayloadValue(whole.substr(0, whole.size() - 1), &property, &value), S_OK);
    EXPECT_NE(general->ReadPayloadValue(std::string(), &property, &value), S_OK);

    // A value copied from a project that has been closed since.
    IClipboard* clipboard = GetClipboard();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_EQ(clipboard->Open(), S_OK);
    clipboard->Empty();
    clipboard->SetData(CGeneralPropListCtrl::ValueFormat(), payload(panelId + 50, kPropButtonName, 0, 1));
    clipboard->Close();
    prompt.messages.clear();
    const VARIANT nameB = Get(kPropButtonName, b);
    EXPECT_FALSE(general->PasteIntoCurrentRow());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, CGeneralPropListCtrl::kClosedSourceText);
    EXPECT_EQ(Get(kPropButtonName, b), nameB);
    // The password row is never copied.
    Select({a});
    if (CPropertyItemBase* password = general->FindRow(kPropButtonPassword)) {
        general->SelectPropertyItem(password);
        EXPECT_FALSE(general->CanCopy());
    }
}

TEST_F(PropertiesPaneTest, RequestsBringThePropertysTabToTheFrontAndTheObjectListFollows)
{
    const std::int32_t a = CreateButton(40, 30), b = CreateButton(200, 30);
    Select({a});
    CTargID feedback;
    feedback.SetExtraTag(kPropButtonFeedback);
    vc->ProcessRequest(VC_HINT_SELECT_PROPERTY, {feedback}, 0, 0);
    EXPECT_EQ(bar->Tabs()->currentIndex(), CPropertiesBar::kTabProgramming);
    ASSERT_NE(bar->ProgrammingList()->GetCurrentItem(), nullptr);
    EXPECT_EQ(bar->ProgrammingList()->GetCurrentItem()->GetItemData(), static_cast<std::uint32_t>(kPropButtonFeedback));
    CTargID left;
    left.SetExtraTag(kPropButtonLeft);
    vc->ProcessRequest(VC_HINT_SELECT_PROPERTY, {left}, 0, 0);
    EXPECT_EQ(bar->Tabs()->currentIndex(), CPropertiesBar::kTabGeneral);
    EXPECT_EQ(general->GetCurrentItem(), general->FindRow(kPropButtonLeft));

    // An edit request with a character starts the row's edit with it.
    CTargID name;
    name.SetExtraTag(kPropButtonName);
    vc->ProcessRequest(VC_HINT_EDIT_PROPERTY, {name}, 'Q', 0);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(Get(kPropButtonName, a)), "Q");

    // The object list: the page, then its buttons by name, the focused one chosen.
    QComboBox* objects = bar->ObjectList();
    ASSERT_GE(objects->count(), 3);
    VARIANT pageName;
    dm->GetProperty(kPropPageName, &pageName, panelId, pageId, 0, 0, -1, 0);
    EXPECT_EQ(objects->itemText(0).toStdString(), Text(pageName));
    EXPECT_EQ(objects->itemText(1).toStdString(), Text(Get(kPropButtonName, b)) + "  [general]");
    EXPECT_EQ(objects->itemText(2).toStdString(), "Q  [general]");
    EXPECT_EQ(objects->currentIndex(), 2);
    // Choosing the other button in the list selects it.
    bar->OnObjectListSelChange(1);
    EXPECT_EQ(general->Targets().size(), 1u);
    EXPECT_EQ(general->Targets().front().buttonId, b);
    // Renaming a button of the shown page rebuilds the list in name order.
    ASSERT_EQ(vc->ProcessCommand(std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonName),
                                                              VARIANT::Bstr("Aardvark"), panelId, pageId, b, 0, 0, 0,
                                                              0, 0, 0, 0, 0, 0)
                                     .get(),
                                 CViewController::kModeNormal),
              S_OK);
    EXPECT_EQ(objects->itemText(1).toStdString(), "Aardvark  [general]");
    EXPECT_EQ(objects->currentIndex(), 1);

    // Prev is off while Apply To All is on, whatever the selection.
    vc->SetApplyToAll(1, false);
    Select({a, b});
    EXPECT_FALSE(bar->ToolBarAction(CPropertiesBar::kCmdPrevious)->isEnabled());
    EXPECT_FALSE(bar->ToolBarAction(CPropertiesBar::kCmdNext)->isEnabled());
    // The toolbar's Apply To All turns the flag off through the menu command.
    bar->RunToolBarCommand(CPropertiesBar::kCmdApplyToAll);
    EXPECT_FALSE(vc->GetApplyToAll());
    EXPECT_FALSE(bar->ToolBarAction(CPropertiesBar::kCmdApplyToAll)->isChecked());
}

TEST_F(PropertiesPaneTest, AnOpenEditSurvivesItsButtonDeletedAndItsProjectClosed)
{
    const std::int32_t a = CreateButton(40, 30), b = CreateButton(200, 30);
    Select({a});
    // An edit in progress when the button goes: no crash, no stale row.
    CPropertyItemBase* name = general->FindRow(kPropButtonName);
    ASSERT_NE(name, nullptr);
    general->setFocus();
    general->SelectPropertyItem(name);
    ASSERT_TRUE(general->BeginItemEdit(name));
    CQ8Command destroy(CA_Destroy, CT_Button, VARIANT(), VARIANT(), panelId, pageId, a, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&destroy, CViewController::kModeNormal), S_OK);
    QCoreApplication::processEvents();
    for (const auto& t : general->Targets()) EXPECT_NE(t.buttonId, a);

    // An edit in progress when the project closes: the lists empty.
    Select({b});
    name = general->FindRow(kPropButtonName);
    ASSERT_NE(name, nullptr);
    general->SelectPropertyItem(name);
    ASSERT_TRUE(general->BeginItemEdit(name));
    prompt.answers = {IDNO};
    ASSERT_TRUE(frame->OnFileClose());
    QCoreApplication::processEvents();
    EXPECT_EQ(general->GetPropertyItemCount(), 0);
    EXPECT_EQ(bar->ProgrammingList()->GetPropertyItemCount(), 0);
    EXPECT_EQ(bar->ObjectList()->count(), 0);
}

TEST_F(PropertiesPaneTest, TheTitleNamesTheSelectionAndExternalControlsCannotBeChosen)
{
    const std::int32_t a = CreateButton(40, 30), b = CreateButton(200, 30);
    const auto title = [&] { return frame->Pane(ID_VIEW_PROPERTIES)->windowTitle().toStdString(); };
    Select({});
    EXPECT_EQ(title(), "Page Properties");
    // Two selected, the edit focus on one.
    vc->SetApplyToAll(0, false);
    Select({a, b});
    EXPECT_EQ(title(), "Button Properties - 2 selected");
    EXPECT_EQ(general->Targets().size(), 1u);

    // An "External Controls" entry is not chosen: the remembered entry
    // stays and nothing reaches the view controller.
    QComboBox* objects = bar->ObjectList();
    const int remembered = objects->currentIndex();
    const std::vector<CGeneralPropListCtrl::Target> before = general->Targets();
    objects->addItem(QStringLiteral("External Controls"));
    const int external = objects->count() - 1;
    objects->setItemData(external, 1002 + pageId, CPropertiesBar::kPageRole);
    objects->setItemData(external, 0, CPropertiesBar::kButtonRole);
    objects->setCurrentIndex(external);
    bar->OnObjectListSelChange(external);
    EXPECT_EQ(objects->currentIndex(), remembered);
    ASSERT_EQ(general->Targets().size(), before.size());
    EXPECT_EQ(general->Targets().front().buttonId, before.front().buttonId);
}

}  // namespace
