// The Grab and Paint Properties tools in the running program: a click with
// the grab tool in one project's page window, a click with the paint tool in
// another project's, and one undo.
#include "ProgramFixture.h"
#include "app/MenuCommandIds.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "RecordingHelpHost.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/shell/CChildFrame.h"
#include "ui/shell/CDesignView.h"
#include "ui/shell/CDesignViewWidget.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"
#include "support/ImageFileFixtures.h"
#include "ui/tools/paintcore/CPropertyClipboard.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// Drives the tools through the frame's page windows and the view controller, then reads the result
// back from the data model, so the tests compare stored values and not what is drawn. The helpers
// take panel and page ids as arguments because a test has two projects open at once.
class PropertyPainterTest : public AppTest::ProgramFixture<> {
protected:
    // Both ids have to match, so a page with the same number in the other project is not taken for
    // this one. Subwindows of another class, or without a design view, are passed over; nullptr
    // means no open window shows the page.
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
        // The window is made the active one before the click, so the tool acts with the clicked
        // project in front, as it would for a user who clicks there.
        frame->MdiArea()->setActiveSubWindow(window);
        // QTest::mouseClick wants widget coordinates, so the page point goes through the view's
        // own mapping first. Callers can then reason in page units about which button they hit.
        const POINT at = window->GetDesignView()->PointToView(POINT{x, y});
        QTest::mouseClick(window->GetDesignViewWidget(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    }
    // Creates a button and places it with its top at 20, 60 wide and 40 high; only the left edge
    // varies. Left 20 covers x 20 to 80 and y 20 to 60, so a click at (40, 40) hits it; left 100
    // covers x 100 to 160, so (120, 40) does.
    std::int32_t ButtonOn(std::int32_t panel, std::int32_t page, std::int16_t left)
    {
        // The command is a named local passed by address because the new button's id is read back
        // from it once it has run. The placement commands below and the return value depend on
        // that id.
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, page, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(vc->ProcessCommand(&c, CViewController::kModeNormal), S_OK);
        // Only the first pair names its type; it settles the element type of the list, and the
        // bare braces after it convert to that. The values are 16-bit because they travel as
        // VARIANT::I2.
        for (const auto& [id, value] : {std::pair{kPropButtonLeft, left}, {kPropButtonTop, std::int16_t(20)},
                                        {kPropButtonWidth, std::int16_t(60)}, {kPropButtonHeight, std::int16_t(40)}})
            Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(id), VARIANT::I2(value), panel, page, c.ButtonID(), 0,
                           0, 0, 0, 0, 0, 0, 0, 0));
        return c.ButtonID();
    }
    // Reads a property of state 1. A value that is not a string comes back as an empty string, so
    // a failed read cannot match an expected colour.
    std::string StateText(std::int32_t panel, std::int32_t page, std::int32_t button, std::int32_t id)
    {
        VARIANT v;
        dm->GetProperty(id, &v, panel, page, button, 1, -1, 0);
        return v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    }
    bool Enabled(std::uint32_t id)
    {
        // An action keeps its last enabled state until the frame refreshes it, so the refresh has
        // to come before the question.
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
    // The new project's ids come from the controller's indicated target. The first project's were
    // copied beforehand under names of their own, so both stay addressable for the rest of the
    // test.
    const std::int32_t den = vc->GetIndicated(0).PanelID(), denPage = vc->GetIndicated(0).PageID();
    ASSERT_NE(den, lobby);
    const std::int32_t source = ButtonOn(lobby, lobbyPage, 20);
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#12345678"), lobby,
                   lobbyPage, source, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    const std::int32_t target = ButtonOn(den, denPage, 100);
    // The starting colour is read and not assumed, so the check after the undo holds whatever
    // colour a new button begins with.
    const std::string before = StateText(den, denPage, target, kPropStateFillColor);
    CPropertyClipboard* clipboard = app->GetPropertyClipboard();
    ASSERT_NE(clipboard, nullptr);
    // Nothing has been grabbed yet, so there is nothing to paint and the command must be off. The
    // same command is checked again after the grab.
    EXPECT_FALSE(Enabled(ID_EDIT_PAINT_PROPERTIES_TOOL));

    // "Retain tool" keeps the grab tool after a grab; without it the paint
    // tool follows.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_GRAB_PROPERTIES_TOOL));
    // The point lies inside the source button. With the preference as it stands at the start, the
    // edit mode remains 3, the grab tool, so the second click below can grab again without
    // choosing the tool anew.
    Click(lobby, lobbyPage, 40, 40);
    EXPECT_EQ(vc->GetEditMode(), 3);
    app->GetPreferences()->SetRetainTool(false);
    Click(lobby, lobbyPage, 40, 40);
    CQ7DataModelItem* tree = nullptr;
    CTargID grabbed;
    // The tree handed out is the one the paint tool later works from: the ticks set on it below
    // decide what the click in the other project paints. Its root is the button's own node, with
    // the states among its children.
    ASSERT_EQ(clipboard->GetGrabbed(&tree, &grabbed), S_OK);
    EXPECT_EQ(grabbed.ButtonID(), source);
    EXPECT_EQ(tree->PropertyId(), kPropButtonButton);
    // The main frame switched to the paint tool after the grab.
    EXPECT_EQ(vc->GetEditMode(), 4);
    EXPECT_TRUE(Enabled(ID_EDIT_PAINT_PROPERTIES_TOOL));
    EXPECT_TRUE(frame->Command(ID_EDIT_PAINT_PROPERTIES_TOOL)->isChecked());
    // An item's second value is its tick, and true marks it for painting. Here the fill colour is
    // ticked by hand in every state; in the painter window a chosen set does this. Children that
    // are not states, and states without the item, are passed over.
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i)
        if (CQ7DataModelItem* state = tree->ChildAt(i); state->PropertyId() == kPropStateState)
            if (CQ7DataModelItem* fill = state->FindChild(kPropStateFillColor))
                fill->SetSecondValue(VARIANT::Bool(true));

    // This point is inside the target, which starts at x 100. The colour must arrive although
    // source and target belong to different projects, and without any message to the user.
    Click(den, denPage, 120, 40);
    EXPECT_EQ(StateText(den, denPage, target, kPropStateFillColor), "#12345678");
    EXPECT_TRUE(prompt.messages.empty());
    frame->UpdateCommandStates();
    EXPECT_EQ(frame->Command(ID_EDIT_UNDO)->text().toStdString().find("Paint Properties") != std::string::npos, true)
        << frame->Command(ID_EDIT_UNDO)->text().toStdString();
    // A single undo has to bring the old colour back, so everything the paint click changed must
    // belong to one step.
    ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
    EXPECT_EQ(StateText(den, denPage, target, kPropStateFillColor), before);
}

#include "platform/settings/CSettingsStore.h"
#include "ui/tools/painter/CPainterListCtrl.h"
#include "ui/tools/painter/CPropertyPainterDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Adds the painter window to the two-project helpers of the base class. The tests work its widgets
// and handlers directly, and look rows up by property id and state number, where state 0 stands
// for the button's own properties.
class PropertyPainterWindowTest : public PropertyPainterTest {
protected:
    // Asked of the frame at each call and not kept, because a test may stop and restart the
    // program, after which a kept pointer would belong to the earlier run.
    CPropertyPainterDialog* Painter() { return frame->PropertyPainter(); }
    void Choose(const QString& text)
    {
        QComboBox* list = Painter()->SetList();
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        // QComboBox emits its activated signal only for a user's choice, not for setCurrentIndex,
        // so the handler is called here to make the choice take effect.
        Painter()->OnSetChosen();
    }
    // Saves the marks as a set, typing the name into "Save Property Set As".
    void SaveAs(const std::string& name)
    {
        bool typed = false;
        // OnSaveAs does not return until its modal dialog closes, so the typing has to be queued
        // before the call. The zero timer fires inside the dialog's own event loop, where the
        // dialog is the active modal widget. The captured locals are still alive then, as this
        // function is waiting in OnSaveAs.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("SavePropertySetDialog"));
            dialog->findChild<QLineEdit*>(QStringLiteral("SetName"))->setText(QString::fromStdString(name));
            typed = true;
            dialog->accept();
        });
        Painter()->OnSaveAs();
        // Shows that the dialog really came up and was filled in; without this check, a save that
        // never asked for a name would go unnoticed here.
        EXPECT_TRUE(typed);
    }
    // A missing row counts as unticked, so a false result does not prove the row exists. Tests
    // that need the row look it up with FindRow.
    bool Checked(std::int32_t id, std::int32_t state)
    {
        CPropertyItemBase* row = Painter()->List()->FindRow(id, state);
        return row != nullptr && row->GetCheck() != 0;
    }
};

}  // namespace

// The window from View > Property Painter: Grab Selected fills the list, a
// built-in set ticks its properties in every state, Paint Selected paints
// them onto the other project's selection in one undo step.
TEST_F(PropertyPainterWindowTest, GrabChooseASetAndPaintTheSelection)
{
    Start();
    const std::int32_t lobby = panelId, lobbyPage = pageId;
    const std::int32_t source = ButtonOn(lobby, lobbyPage, 20);
    // The two states get different colours, so a paint that mixed them up would show: state 1 of
    // the target must end with "#10203040", not with the colour of state 2.
    for (std::int32_t n : {1, 2})
        Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor),
                       VARIANT::Bstr(n == 1 ? "#10203040" : "#50607080"), lobby, lobbyPage, source, n, 0, 0, 0, 0, 0,
                       0, 0, 0));
    // The description is given a value but is not part of the set chosen later. It must stay
    // behind when the set is painted, which is checked on the target.
    Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(kPropButtonDescription), VARIANT::Bstr("Not painted"), lobby,
                   lobbyPage, source, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(Painter(), nullptr);
    EXPECT_TRUE(Painter()->isHidden());
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_PROPERTY_PAINTER));
    EXPECT_TRUE(Painter()->isVisible());
    EXPECT_EQ(Painter()->List()->GetPropertyItemCount(), 0);

    SelectButtons({source});
    // The buttons are brought up to date by hand after the selection changes. At this point a
    // button is selected but nothing has been grabbed, so only Grab may be enabled.
    Painter()->UpdateButtons();
    EXPECT_TRUE(Painter()->GrabButton()->isEnabled());
    EXPECT_FALSE(Painter()->PaintButton()->isEnabled());
    Painter()->GrabButton()->click();
    // Each of the button's two states gets a heading of its own, "Off" and "On", beside the
    // headings for the properties of the button as a whole.
    ASSERT_EQ(Painter()->List()->StateCount(), 2);
    EXPECT_NE(Painter()->List()->Category("Off"), nullptr);
    EXPECT_NE(Painter()->List()->Category("On"), nullptr);
    EXPECT_NE(Painter()->List()->Category("Programming"), nullptr);

    Choose(QStringLiteral("<Border, Fill, & Text Colors>"));
    EXPECT_TRUE(Checked(kPropStateFillColor, 1));
    EXPECT_TRUE(Checked(kPropStateFillColor, 2));
    EXPECT_FALSE(Checked(kPropButtonDescription, 0));
    EXPECT_FALSE(Painter()->DeleteButton()->isEnabled());  // a built-in set
    // The fill colour is ticked in both states yet counted once: the ids are gathered per
    // property, not per state. That is why a set made from one button can tick a property in every
    // state of another.
    EXPECT_EQ(Painter()->TickedIds().count(kPropStateFillColor), 1u);

    prompt.newProjectJob = "Den";
    ASSERT_TRUE(app->OnFileNew());
    const std::int32_t den = vc->GetIndicated(0).PanelID(), denPage = vc->GetIndicated(0).PageID();
    const std::int32_t target = ButtonOn(den, denPage, 100);
    const std::string before = StateText(den, denPage, target, kPropStateFillColor);
    vc->SetSelectionSource(0);
    // Moves the selection to the button in the new project. The grabbed values do not follow the
    // selection, so the clipboard still holds the first project's button and Paint has both a
    // source and a target.
    vc->ProcessRequest(VC_HINT_CHANGE_SELECTIONS, {CTargID(den, denPage, target)}, 0, 0);
    Painter()->UpdateButtons();
    ASSERT_TRUE(Painter()->PaintButton()->isEnabled());
    Painter()->PaintButton()->click();
    EXPECT_EQ(StateText(den, denPage, target, kPropStateFillColor), "#10203040");
    VARIANT description;
    dm->GetProperty(kPropButtonDescription, &description, den, denPage, target, 0, -1, 0);
    // Accepts an empty string as well as no string at all, since either shows that "Not painted"
    // did not travel along with the ticked colours.
    EXPECT_EQ(description.vt() == VT_BSTR ? description.bstrVal() : "", "");
    // Undo is requested for the project that was painted, named by its panel id alone. One request
    // must restore the colour, so the painting of both states forms one step.
    ASSERT_EQ(vc->ProcessRequest(VC_HINT_UNDO_LAST_COMMAND, {CTargID(den, 0, 0)}, 1, 0), S_OK);
    EXPECT_EQ(StateText(den, denPage, target, kPropStateFillColor), before);

    // The headings and rows take their groups' colours.
    CPainterListCtrl* rows = Painter()->List();
    EXPECT_EQ(rows->Category("General")->GetColourOverride(CPropertyItemBase::NameNormal, false), 0xCFD7D6u);
    EXPECT_EQ(rows->Category("Programming")->GetColourOverride(CPropertyItemBase::NameNormal, false), 0xD4DCD6u);
    EXPECT_EQ(rows->Category("On")->GetColourOverride(CPropertyItemBase::NameSelected, false), 0xC2B6BAu);
    // Unticked and read-only rows too; the texts keep the grid's colours.
    EXPECT_EQ(rows->FindRow(kPropStateFillColor, 2)->GetColourOverride(CPropertyItemBase::ValueReadOnly, false),
              0xF2E9E8u);
    EXPECT_EQ(rows->FindRow(kPropStateTextColor, 1)->GetColourOverride(CPropertyItemBase::NameDisabled, false),
              0xF2E9E8u);
    // The last argument asks for the text colour instead of the background. kNoColour means there
    // is no override, so the row keeps the colour the grid would use.
    EXPECT_EQ(rows->FindRow(kPropStateTextColor, 1)->GetColourOverride(CPropertyItemBase::NameDisabled, true),
              kNoColour);
    EXPECT_EQ(rows->FindRow(kPropButtonDescription, 0)->GetColourOverride(CPropertyItemBase::NameSelected, false),
              0xBFCAC4u);
    // F1 in the window asks the main window for the painter's help.
    {
        AppTest::RecordingHelpHost host(1);
        QTest::keyClick(Painter()->SetList(), Qt::Key_F1);
        // Comparing the whole list proves that F1 led to exactly one help request; a second one,
        // for instance from both the window and its parent, would fail here.
        EXPECT_EQ(host.sent, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{57670u, 74u}}));
        EXPECT_EQ(host.id, 1u);
    }

    // Close only hides the window.
    Painter()->findChild<QPushButton*>(QStringLiteral("Close"))->click();
    EXPECT_TRUE(Painter()->isHidden());
    EXPECT_NE(Painter(), nullptr);
}

// The grabbed rows are the grid's rows of their kinds, read-only, showing the
// grabbed values: colours with and without alpha, fonts, state texts, resource
// rows, and the names and codes whose empty value reads "none".
TEST_F(PropertyPainterWindowTest, GrabbedRowsAreOfTheirKindAndShowTheGrabbedValues)
{
    Start();
    const std::int32_t source = ButtonOn(panelId, pageId, 20);
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateFillColor), VARIANT::Bstr("#10203040"), panelId,
                   pageId, source, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    Run(CQ8Command(CA_SetValue, CT_State, VARIANT::I4(kPropStateText), VARIANT::Bstr("Hello"), panelId, pageId, source,
                   1, 0, 0, 0, 0, 0, 0, 0, 0));
    const std::string logo = folder.File("logo.png");
    // A 4 by 4 image of 3 channels needs 4 * 4 * 3 = 48 bytes of pixel data.
    ASSERT_TRUE(ImageFileFixtures::WritePng(logo, 4, 4, 3, std::vector<std::uint8_t>(4 * 4 * 3, 0x80)));
    std::unique_ptr<CQ8Command> import;
    ASSERT_EQ(dm->CreateImportCommand({logo}, CT_Image, VARIANT_FALSE, &import, panelId), S_OK);
    // The command is moved out of the pointer, so import must not be used after this. The import
    // has to run before the entries below are created, as they refer to the image by its file
    // name.
    Run(std::move(*import));
    // Two entries with the same image are made on purpose: both have to appear in the grabbed row,
    // so entries must not be merged by file name.
    for (int i = 0; i < 2; ++i)
        Run(CQ8Command(CA_Create, CT_BitmapEntry, VARIANT::I4(kPropBitmapBitmap), VARIANT::Bstr("logo.png"), panelId,
                       pageId, source, 1, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(frame->RunCommand(ID_VIEW_PROPERTY_PAINTER));
    SelectButtons({source});
    Painter()->UpdateButtons();
    Painter()->GrabButton()->click();
    CPainterListCtrl* list = Painter()->List();
    ASSERT_EQ(list->StateCount(), 2);

    // One expected row. State 0 means a property of the button itself, and the kind text both
    // selects the checks in the loop and labels a failure.
    struct Row {
        std::int32_t id;
        std::int32_t state;
        const char* kind;
    };
    const Row rows[] = {
        {kPropStateFillColor, 1, "colour, alpha"},  {kPropStateBorderColor, 1, "colour"},
        {kPropStateTextColor, 2, "colour, alpha"},  {kPropStateFont, 1, "font"},
        {kPropStateText, 1, "state text"},          {kPropStateTintmaskImage, 1, "resource"},
        {kPropStateSound, 1, "resource"},           {kPropButtonBorderStyle, 0, "none list"},
        {kPropButtonChannelCode, 0, "none list"},   {kPropButtonChannelPort, 0, "setup port list"},
        {kPropStateTextEffect, 1, "none list"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind + std::string(" ") + std::to_string(r.id));
        CPropertyItemBase* row = list->FindRow(r.id, r.state);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->IsReadOnly());
        const std::string kind = r.kind;
        // Matches the start of the text, so "colour" and "colour, alpha" both come here. The full
        // text then decides the opacity flag: the border colour expects false, the fill colour
        // true.
        if (kind.rfind("colour", 0) == 0) {
            auto* colour = dynamic_cast<CQ8ColorPropertyItem*>(row);
            ASSERT_NE(colour, nullptr);
            EXPECT_EQ(colour->GetOpacityFlag(), kind == "colour, alpha");
        } else if (kind == "font") {
            EXPECT_NE(dynamic_cast<CQ8FontPropertyItem*>(row), nullptr);
        } else if (kind == "state text") {
            EXPECT_NE(dynamic_cast<CStateTextPropertyItem*>(row), nullptr);
        } else if (kind == "resource") {
            EXPECT_NE(dynamic_cast<CResourcePropertyItem*>(row), nullptr);
        } else if (kind == "setup port list") {
            // The setup port reads as such, any other port as its number.
            ASSERT_NE(dynamic_cast<CListPropertyItem*>(row), nullptr);
            VARIANT setup, port;
            dm->GetProperty(kPropPanelSetupPort, &setup, panelId, 0, 0, 0, -1, 0);
            dm->GetProperty(kPropButtonChannelPort, &port, panelId, pageId, source, 0, -1, 0);
            // The two numbers start out different, so values that were never read cannot pass for
            // a match. With a setup port of 1, a button on port 1 reads "1 - setup port", while
            // one on port 5 reads just "5".
            std::int64_t s = -1, p = -2;
            setup.GetInteger(s);
            port.GetInteger(p);
            EXPECT_EQ(row->GetValueText(), s == p ? std::to_string(s) + " - setup port" : std::to_string(p));
        } else {
            ASSERT_NE(dynamic_cast<CListPropertyItem*>(row), nullptr);
            EXPECT_EQ(row->GetValueText(), "none");
        }
    }
    // The stored "#10203040" has its alpha, 40, at the end; as a colour number the alpha moves to
    // the front, giving 0x40102030.
    EXPECT_EQ(dynamic_cast<CQ8ColorPropertyItem*>(list->FindRow(kPropStateFillColor, 1))->GetColor(), 0x40102030u);  // "#RRGGBBAA" as ARGB
    EXPECT_EQ(list->FindRow(kPropStateText, 1)->GetValue().bstrVal(), "Hello");
    // A grabbed value outside the entries still shows.
    VARIANT code = VARIANT::I4(17);
    // Read-only does not stop code from setting the row's value. No entry stands for 17, so the
    // row falls back to the number and must not read "none".
    ASSERT_TRUE(list->FindRow(kPropButtonChannelCode, 0)->SetValue(code, false, false));
    EXPECT_EQ(list->FindRow(kPropButtonChannelCode, 0)->GetValueText(), "17");
    // Both entries of state 1 in its one bitmap-entries row.
    auto* bitmaps = dynamic_cast<CBitmapEntriesPropertyItem*>(list->FindRow(kPropStateBitmaps, 1));
    ASSERT_NE(bitmaps, nullptr);
    ASSERT_EQ(bitmaps->GetEntries().size(), 2u);
    EXPECT_EQ(bitmaps->GetEntries()[1].fileName, "logo.png");
}

// User sets: reserved names refused, names with separators stored safely,
// the last set and the state note kept across runs, deleting a set.
TEST_F(PropertyPainterWindowTest, UserSetsAreStoredSafelyAndKeptAcrossRuns)
{
    Start();
    const std::int32_t source = ButtonOn(panelId, pageId, 20);
    SelectButtons({source});
    Painter()->OnGrabSelected();
    Choose(QStringLiteral("<Appearance>"));
    // The set reaches both kinds of property: those of a state, checked here in state 2, and those
    // of the button itself, checked next under state 0.
    EXPECT_TRUE(Checked(kPropStateFillColor, 2));
    EXPECT_TRUE(Checked(kPropButtonBorderStyle, 0));

    // "appearance" in any case or within angle brackets is reserved.
    prompt.answers = {IDCANCEL};
    // Differs from the built-in "<Appearance>" only in case, so it must be refused. The scripted
    // IDCANCEL answers the message and ends the attempt, which leaves the list with its two
    // built-in sets.
    SaveAs("<APPEARANCE>");
    ASSERT_FALSE(prompt.messages.empty());
    EXPECT_NE(prompt.messages.back().text.find("is a reserved Set"), std::string::npos);
    EXPECT_EQ(Painter()->SetList()->count(), 2);

    prompt.messages.clear();
    // A name with both separators and ".." would split into subkeys if it were used as it stands
    // in a settings path. The list must still show it exactly as typed, while the store holds an
    // encoded form.
    SaveAs("Mine/..\\Colours");
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(Painter()->SetList()->currentText(), QStringLiteral("Mine/..\\Colours"));
    EXPECT_TRUE(Painter()->DeleteButton()->isEnabled());
    std::vector<std::string> stored;
    store.EnumValues(SettingsHive::CurrentUser, CPropertyPainterDialog::kSetsKey, &stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].find('/'), std::string::npos);
    EXPECT_EQ(stored[0].find('\\'), std::string::npos);
    // No subkeys may have come from the separators. Either outcome will do: the listing fails, or
    // it succeeds and finds none.
    EXPECT_TRUE(store.EnumSubKeys(SettingsHive::CurrentUser, CPropertyPainterDialog::kSetsKey, &stored) != S_OK ||
                stored.empty());
    // A stored value of the wrong size is ignored at the next start.
    store.SetValue(SettingsHive::CurrentUser, CPropertyPainterDialog::kSetsKey, "Broken",
                   CSettingValue::Binary({1, 2, 3}));

    Stop();
    Start(false);
    // The list is fetched again after the restart because the earlier one belonged to the window
    // of the run that was stopped.
    QComboBox* list = Painter()->SetList();
    EXPECT_EQ(list->findText(QStringLiteral("Broken")), -1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Mine/..\\Colours"));
    // The test has grabbed nothing in this run, so the ids can only come from the set that was
    // chosen last and read back from the store.
    EXPECT_TRUE(Painter()->TickedIds().count(kPropStateFillColor) == 1);

    prompt.answers = {IDOK};
    Painter()->OnDeleteSet();
    EXPECT_EQ(list->findText(QStringLiteral("Mine/..\\Colours")), -1);
    std::vector<std::string> left;
    store.EnumValues(SettingsHive::CurrentUser, CPropertyPainterDialog::kSetsKey, &left);
    EXPECT_EQ(left, std::vector<std::string>{"Broken"});  // only the value that was no set stays
}

TEST(PropertySetNamesTest, EncodedNamesRoundTripAndNeverHoldSeparators)
{
    // Besides the separators, the percent sign needs encoding too, because it introduces an
    // escape: "100%" left as it is would end in an unfinished one. The long name checks that
    // length alone changes nothing.
    for (const std::string& name : std::vector<std::string>{"Plain", "a/b", "a\\b", "100%", "tab\there", std::string(300, 'x')}) {
        SCOPED_TRACE(name);
        const std::string encoded = PropertySetNames::Encode(name);
        EXPECT_EQ(encoded.find_first_of("/\\\t"), std::string::npos);
        std::string back;
        ASSERT_TRUE(PropertySetNames::Decode(encoded, &back));
        EXPECT_EQ(back, name);
    }
    std::string out;
    // An escape cut off after one digit is refused and not guessed at. The raw separator in the
    // next case is refused because Encode never produces one, so such a name cannot be a stored
    // set.
    EXPECT_FALSE(PropertySetNames::Decode("bad%2", &out));
    EXPECT_FALSE(PropertySetNames::Decode("a/b", &out));
    std::vector<std::int32_t> ids;
    // The ids are 32-bit, so three bytes cannot hold even one. This is the check that lets a stray
    // value in the settings be skipped at start.
    EXPECT_FALSE(PropertySetNames::Unpack({1, 2, 3}, &ids));
    // The -1 shows that a negative id survives packing, and the comparison below also covers the
    // order of the ids.
    ASSERT_TRUE(PropertySetNames::Unpack(PropertySetNames::Pack({kPropStateFillColor, -1}), &ids));
    EXPECT_EQ(ids, (std::vector<std::int32_t>{kPropStateFillColor, -1}));
}

namespace {

// Makes new projects of the first offered panel type the test's pick takes.
class TypePickingPrompt : public AppTest::ScriptedPrompt {
public:
    // Without a pick the scripted answer of the base class applies. With one, the first type it
    // accepts wins; if it accepts none the question counts as cancelled, and the caller sees
    // OnFileNew fail.
    bool AskNewProject(const std::vector<CNewProjectChoice>& choices, CNewProjectAnswer* answer) override
    {
        if (!pick) return ScriptedPrompt::AskNewProject(choices, answer);
        for (const CNewProjectChoice& choice : choices)
            if (pick(choice.panelTypeName)) {
                answer->jobName = newProjectJob;
                answer->panelTypeName = choice.panelTypeName;
                // Takes the first resolution on offer, so a type must have at least one. Each type
                // written by LoadPanelTypes has 800 by 480.
                answer->screenWidth = choice.resolutions.front().first;
                answer->screenHeight = choice.resolutions.front().second;
                return true;
            }
        return false;
    }
    std::function<bool(const std::string&)> pick;
};

// Checks which rows the painter shows for a given panel type, preference or set of grabbed values.
// A test makes a project, grabs its button through the clipboard and looks at the painter's list;
// after each change it grabs again, because the rows are worked out anew from a grab.
class PainterRowRulesTest : public AppTest::ProgramFixture<TypePickingPrompt> {
protected:
    // Reads a panel-type database of three types: one without video, one
    // with two video inputs, two wireless inputs and streaming, and one
    // with dynamic setup pages.
    void LoadPanelTypes()
    {
        const std::string entry = R"(<panelEntry><type>%s</type><product>%s</product><deviceID>%d</deviceID>
  <deviceClass>panel</deviceClass>%s
  <resolution><resolutionEntry><width>800</width><height>480</height><refreshRate><rate>60</rate></refreshRate>
  </resolutionEntry></resolution>
  <systemCodeGroup>Standard System Codes</systemCodeGroup><reservedCodeGroup>Standard Reserved Codes</reservedCodeGroup>
  <deviceIDs><deviceID>%d</deviceID></deviceIDs></panelEntry>)";
        const auto make = [&](const char* type, int device, const char* extra) {
            char text[2048];
            // The arguments follow the order of the placeholders in the template, so type and
            // device each appear twice and the extra elements land before the resolution. An entry
            // has to fit the buffer, as snprintf cuts off whatever is longer.
            std::snprintf(text, sizeof text, entry.c_str(), type, type, device, extra, device);
            return std::string(text);
        };
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ppfRoot><includes>"
            "<systemCodeGroup><name>Standard System Codes</name><file>system.xml</file></systemCodeGroup>"
            "<reservedCodeGroup><name>Standard Reserved Codes</name><file>reserved.xml</file></reservedCodeGroup>"
            "</includes>" +
            make("Plain Panel", 301, "") +
            make("Video Panel", 302,
                 "<videoInputs><input>HDMI</input><input>Composite</input></videoInputs>"
                 "<numWirelessVideo>2</numWirelessVideo><streamingVideo>true</streamingVideo>") +
            make("Setup Panel", 303, "<dynamicSetupPages>true</dynamicSetupPages>") + "</ppfRoot>\n";
        const std::string path = folder.File("PPF.xml");
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), out);
        // The file is closed before the model reads it, since buffered text might not have reached
        // the disk until then.
        std::fclose(out);
        ASSERT_EQ(dm->ReadPanelProductFiles(VARIANT::Bstr(path)), S_OK);
        std::int32_t count = 0;
        dm->GetPanelTypeCount(&count);
        // Exactly three means that the model now holds only these types, so a pick cannot land on
        // any other.
        ASSERT_EQ(count, 3);
    }
    CQ7PPF Type(const std::string& name)
    {
        std::string text = name;
        CQ7PPF ppf;
        // FindPanelType takes the name by pointer, hence the copy above. EXPECT is used because
        // ASSERT cannot appear in a function that returns a value; after a failure the caller gets
        // an empty type.
        EXPECT_EQ(dm->FindPanelType(&text, &ppf, VARIANT_FALSE), S_OK) << name;
        return ppf;
    }
    // The video sources of a type: "none", its inputs, its wireless inputs,
    // streaming video when it streams, "DVQ-HST".
    std::vector<std::pair<std::string, std::int16_t>> VideoSources(const CQ7PPF& ppf)
    {
        std::vector<std::string> inputs;
        ppf.GetVideoInputNames(&inputs);
        VARIANT wireless, streaming;
        std::int64_t count = 0;
        if (ppf.GetWirelessVideoInputCount(&wireless, 0) == S_OK) wireless.GetInteger(count);
        const bool stream = ppf.GetStreamingVideoCapable(&streaming, 0) == S_OK && streaming.vt() == VT_BOOL &&
                            streaming.boolVal() != VARIANT_FALSE;
        // A type with no source of its own gets an empty list, without even "none" and "DVQ-HST".
        // The callers use that emptiness to tell whether a type has video at all.
        if (inputs.empty() && count == 0 && !stream) return {};
        std::vector<std::pair<std::string, std::int16_t>> out{{"none", 0}};
        // The list's size before each addition serves as the number, so "none" at 0 makes the
        // first input 1. The video type gives HDMI 1, Composite 2 and the wireless inputs 3 and 4,
        // while streaming and DVQ-HST have fixed numbers.
        for (const std::string& input : inputs) out.emplace_back(input, static_cast<std::int16_t>(out.size()));
        for (std::int64_t w = 1; w <= count; ++w)
            out.emplace_back("wireless input " + std::to_string(w), static_cast<std::int16_t>(out.size()));
        if (stream) out.emplace_back("streaming video", 100);
        out.emplace_back("DVQ-HST", 101);
        return out;
    }
    // A new project of a type the pick takes, with one button grabbed into
    // the painter; false when no type fits.
    bool GrabButtonOfType(const std::function<bool(const CQ7PPF&)>& fits, const char* job)
    {
        // The condition is copied into the pick, because the prompt keeps the pick after this call
        // has returned.
        prompt.pick = [this, fits](const std::string& name) { return fits(Type(name)); };
        prompt.newProjectJob = job;
        if (!app->OnFileNew()) return false;
        // The fixture's ids are pointed at the new project, so Regrab and the tests' later reads
        // and commands address it and not the one before.
        panelId = vc->GetIndicated(0).PanelID();
        pageId = vc->GetIndicated(0).PageID();
        button = CreateButton();
        return Regrab();
    }
    bool Regrab()
    {
        // Grabs through the clipboard without touching the window. A state in the list afterwards
        // shows that the painter filled itself from the grab.
        return app->GetPropertyClipboard()->Grab(CTargID(panelId, pageId, button)) == S_OK &&
               Painter()->List()->StateCount() >= 1;
    }
    CPropertyPainterDialog* Painter() { return frame->PropertyPainter(); }
    // False for a hidden row and for one that does not exist; where that difference matters, the
    // tests call FindRow themselves.
    bool Shown(std::int32_t id, std::int32_t state)
    {
        CPropertyItemBase* row = Painter()->List()->FindRow(id, state);
        return row != nullptr && !row->IsHidden();
    }

    std::int32_t button = 0;
};

}  // namespace

// "Video Fill" lists the panel type's video sources, and a type without
// video has no row; an ordinary project has no setup-image rows.
TEST_F(PainterRowRulesTest, VideoFillFollowsThePanelType)
{
    Start(false);
    LoadPanelTypes();
    const auto hasVideo = [this](const CQ7PPF& ppf) { return !VideoSources(ppf).empty(); };
    for (bool video : {true, false}) {
        SCOPED_TRACE(video ? "a type with video" : "a type without video");
        ASSERT_TRUE(GrabButtonOfType([&](const CQ7PPF& ppf) { return hasVideo(ppf) == video; }, video ? "Video" : "Plain"));
        VARIANT typeName;
        dm->GetProperty(kPropPanelPanelType, &typeName, panelId, 0, 0, 0, -1, 0);
        // The expected list is worked out from the type the project reports, so the comparison
        // follows what was really created and not what was asked for.
        const auto expected = VideoSources(Type(typeName.bstrVal()));
        auto* row = dynamic_cast<CListPropertyItem*>(Painter()->List()->FindRow(kPropStateVideoFill, 1));
        if (!video) {
            // For a type without video the row must be absent altogether, not merely hidden.
            EXPECT_EQ(Painter()->List()->FindRow(kPropStateVideoFill, 1), nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->GetEntryCount(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(row->GetEntry(i)->text, expected[i].first);
            EXPECT_EQ(row->GetEntry(i)->value.vt(), VT_I2);
            EXPECT_EQ(row->GetEntry(i)->value.iVal(), expected[i].second);
        }
        EXPECT_TRUE(row->IsReadOnly());
        // none, HDMI, Composite, two wireless inputs, streaming, DVQ-HST.
        EXPECT_EQ(expected.size(), 7u);
    }

    // An ordinary project has no setup-image rows, designer or not.
    app->GetPreferences()->Store(CPreferences::Id::SetupPageDesigner, 1);
    // The loop ended on the type without video, so this grabs that project's button again, now
    // with the designer preference on. The preference alone must not bring the rows.
    ASSERT_TRUE(Regrab());
    EXPECT_EQ(Painter()->List()->FindRow(kPropStateScaleSetupImages, 1), nullptr);
    EXPECT_EQ(Painter()->List()->FindRow(kPropStateStretchSetupImages, 1), nullptr);
}

// The setup-image rows exist only on a setup-pages project while the user
// designs setup pages.
TEST_F(PainterRowRulesTest, SetupImageRowsOnlyOnSetupPagesProjects)
{
    Start(false);
    LoadPanelTypes();
    const auto setupPages = [](const CQ7PPF& ppf) { return ppf.HasDynamicSetupPages() != VARIANT_FALSE; };
    ASSERT_TRUE(GrabButtonOfType(setupPages, "Setup"));
    app->GetPreferences()->Store(CPreferences::Id::SetupPageDesigner, 1);
    ASSERT_TRUE(Regrab());
    // The type supports setup pages and the user is designing them, yet the rows stay away until
    // the project itself is marked, which the next command does.
    EXPECT_EQ(Painter()->List()->FindRow(kPropStateScaleSetupImages, 1), nullptr) << "not a setup-pages project";
    Run(CQ8Command(CA_SetValue, CT_Panel, VARIANT::I4(kPropPanelIsSetupPagesProject), VARIANT::Bool(true), panelId, 0,
                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    for (bool designer : {false, true}) {
        SCOPED_TRACE(designer ? "designing setup pages" : "not designing setup pages");
        app->GetPreferences()->Store(CPreferences::Id::SetupPageDesigner, designer ? 1 : 0);
        // The rows are decided when the list is filled, so each change of the preference needs a
        // new grab before it can show.
        ASSERT_TRUE(Regrab());
        CPainterListCtrl* list = Painter()->List();
        EXPECT_EQ(list->FindRow(kPropStateScaleSetupImages, 1) != nullptr, designer);
        auto* stretch = dynamic_cast<CListPropertyItem*>(list->FindRow(kPropStateStretchSetupImages, 1));
        EXPECT_EQ(stretch != nullptr, designer);
        if (stretch) {
            EXPECT_GT(stretch->GetEntryCount(), 0u);
        }
    }
}

// Rows that cannot matter given the other grabbed values are hidden and not
// painted, though every item was ticked: a single-colour border's colour,
// an effect's unused positions; the text shows in the state's font.
TEST_F(PainterRowRulesTest, RowsThatCannotMatterAreHiddenAndLeftUnpainted)
{
    Start();
    button = CreateButton();
    // Grabs the target, ticks every item of the tree and fills the list.
    const auto grabAllTicked = [this](const CTargID& target) {
        ASSERT_EQ(app->GetPropertyClipboard()->Grab(target), S_OK);
        CQ7DataModelItem* tree = nullptr;
        CTargID source;
        ASSERT_EQ(app->GetPropertyClipboard()->GetGrabbed(&tree, &source), S_OK);
        // A std::function is used because the lambda calls itself, which it could not do through
        // an auto variable.
        std::function<void(CQ7DataModelItem*)> tick = [&](CQ7DataModelItem* item) {
            item->SetSecondValue(VARIANT::Bool(true));
            for (std::int32_t i = 0; i < item->ChildCount(); ++i) tick(item->ChildAt(i));
        };
        tick(tree);
        // Filling the list has to come after the ticking: this is where items whose rows cannot
        // matter lose their ticks again, which shownAndPainted then reads from the tree.
        ASSERT_EQ(Painter()->List()->Populate(tree, source, true), S_OK);
    };
    // Shown exactly when painted.
    const auto shownAndPainted = [this](std::int32_t id, std::int32_t state, bool expected) {
        SCOPED_TRACE(id);
        CQ7DataModelItem* tree = nullptr;
        CTargID source;
        app->GetPropertyClipboard()->GetGrabbed(&tree, &source);
        // A popup page comes within its panel.
        if (tree && tree->PropertyId() == kPropPanelPanel && tree->ChildCount() > 0) tree = tree->ChildAt(0);
        CQ7DataModelItem* item = nullptr;
        // Counts only state nodes, so state 1 is the first of them wherever it stands among the
        // children. For state 0 the item is looked for directly below the root.
        for (std::int32_t i = 0, n = 0; tree && i < tree->ChildCount() && !item; ++i) {
            CQ7DataModelItem* child = tree->ChildAt(i);
            if (child->PropertyId() == kPropStateState && ++n == state) item = child->FindChild(id);
            else if (state == 0 && child->PropertyId() == id) item = child;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Shown(id, state), expected);
        // A tick that is false and one that was never set both count as unpainted.
        EXPECT_EQ(item->SecondValue().vt() == VT_BOOL && item->SecondValue().boolVal() != VARIANT_FALSE, expected);
    };

    // Borders: a single-colour border hides the border colour; a border
    // hides the tintmask.
    std::vector<CQ7BorderDef> borders;
    dm->GetBorderDefs(&borders);
    int tried = 0;
    for (const CQ7BorderDef& border : borders) {
        VARIANT name, multi;
        if (border.GetName(&name, 0) != S_OK || name.vt() != VT_BSTR || name.bstrVal().empty()) continue;
        if (border.GetIsMultiColor(&multi, 0) != S_OK || multi.vt() != VT_BOOL) continue;
        const bool isMulti = multi.boolVal() != VARIANT_FALSE;
        // Bit 1 records that a multi-colour border was tried and bit 2 a single-colour one, so one
        // of each kind is enough. After a single-colour border tried is 2 and further ones are
        // skipped; at 3 all the rest are.
        if (tried & (isMulti ? 1 : 2)) continue;
        tried |= isMulti ? 1 : 2;
        SCOPED_TRACE(name.bstrVal());
        SetState(button, 1, kPropStateBorderName, name);
        // The clipboard holds the values as they were when grabbed, so a changed state has to be
        // grabbed again before its rows are checked.
        grabAllTicked(CTargID(panelId, pageId, button));
        shownAndPainted(kPropStateBorderColor, 1, isMulti);
        shownAndPainted(kPropStateTintmaskImage, 1, false);
    }
    EXPECT_NE(tried, 0) << "no border definitions";
    SetState(button, 1, kPropStateBorderName, VARIANT::Bstr(""));
    grabAllTicked(CTargID(panelId, pageId, button));
    shownAndPainted(kPropStateTintmaskImage, 1, true);
    // The text row draws in the state's font.
    SetState(button, 1, kPropStateText, VARIANT::Bstr("Hello"));
    grabAllTicked(CTargID(panelId, pageId, button));
    auto* text = dynamic_cast<CStateTextPropertyItem*>(Painter()->List()->FindRow(kPropStateText, 1));
    ASSERT_NE(text, nullptr);
    VARIANT font;
    dm->GetProperty(kPropStateFont, &font, panelId, pageId, button, 1, -1, 0);
    // The row can use the state's font only if the font can be found, so this is checked only when
    // the model knows a system font by that file name.
    if (font.vt() == VT_BSTR && !font.bstrVal().empty() && dm->FindSystemFontByFileName(font.bstrVal())) {
        EXPECT_TRUE(text->HasStateFont());
    }

    // A popup page's show effect keeps the positions it uses; no effect
    // keeps neither them nor the time.
    CQ8Command makePopup(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(vc->ProcessCommand(&makePopup, CViewController::kModeNormal), S_OK);
    const std::int32_t popup = makePopup.PopupPageID();
    std::vector<CQ7PopupEffectDef> effects;
    dm->GetPopupEffectDefs(&effects);
    // The list starts with "no effect", whose -1 stands for nothing used, not even the time. The
    // model's own effects follow with what they report.
    std::vector<std::pair<std::int16_t, std::int32_t>> cases{{0, -1}};  // effect number, positions used (-1 none)
    for (const CQ7PopupEffectDef& e : effects)
        if (e.Number() >= 1 && e.Number() <= 16) cases.emplace_back(static_cast<std::int16_t>(e.Number()), e.ValuesUsed());
    EXPECT_GT(cases.size(), 1u) << "no popup effects";
    for (const auto& [number, used] : cases) {
        SCOPED_TRACE(number);
        Run(CQ8Command(CA_SetValue, CT_PopupPage, VARIANT::I4(kPropPageShowEffect), VARIANT::I2(number), panelId, popup,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        grabAllTicked(CTargID(panelId, popup, 0));
        // The time matters to every effect, even one that uses no position. The number tells which
        // positions count: 0 neither, 1 X, 2 Y, 3 both. An effect reporting 2 therefore shows the
        // time and Y but hides X.
        shownAndPainted(kPropPageShowEffectTime, 0, used >= 0);
        shownAndPainted(kPropPageShowEffectXPos, 0, used == 1 || used == 3);
        shownAndPainted(kPropPageShowEffectYPos, 0, used == 2 || used == 3);
    }
}
