// The edits a designer makes to popup pages, to the states of a multi-state
// button and to the event actions of buttons and pages, through the running
// program: after Save As and a reopen the model writes every object as it
// did before the save, and undoing each edit in turn (then redoing it)
// gives back the objects as they were before (and after) that edit.
#include "ProgramFixture.h"

#include "app/MenuCommandIds.h"
#include "model/actions/Q8EventTable.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "support/ImageFileFixtures.h"
#include "ui/editors/actions/CActionEventsPropertyItem.h"
#include "ui/editors/actions/CActionListCtrl.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"
#include "ui/properties/pane/CPropertiesBar.h"
#include "ui/viewctl/CTargID.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace AppTest;

constexpr std::int32_t kPropBitmap = 0x501;

// The whole value: text, every digit of a fraction, every array element.
// A type this cannot print fails the test, so two values that differ never
// print alike.
std::string ValueText(const VARIANT& v)
{
    std::ostringstream o;
    o << "vt" << v.vt() << ":";
    std::int64_t n = 0;
    if (v.IsArray()) {
        const SAFEARRAY* a = v.parray();
        if (!a) return o.str() + "null";
        o << "[";
        for (const SAFEARRAYBOUND& b : a->Bounds()) o << b.lLbound << "+" << b.cElements << " ";
        for (std::size_t i = 0; i < a->ElementCount(); ++i) o << (i ? "," : "") << ValueText(a->At(i));
        o << "]";
    } else if (v.vt() == VT_BSTR) {
        o << '"' << v.bstrVal() << '"';
    } else if (v.vt() == VT_R4 || v.vt() == VT_R8) {
        o << std::hexfloat << (v.vt() == VT_R4 ? static_cast<double>(v.fltVal()) : v.dblVal());
    } else if (v.GetInteger(n)) {
        o << n;
    } else if (v.vt() != VT_EMPTY && v.vt() != VT_NULL) {
        ADD_FAILURE() << "a value of type " << v.vt() << " the snapshot cannot print";
    }
    return o.str();
}

// The gradient colours of a state (the parent, with one child per colour):
// a state read without them is given its fill colour and white by the
// reader, so they are not what a save keeps; an undo must give them back.
void Describe(const CQ7DataModelItem& item, std::ostringstream& o, int depth, bool withGradient)
{
    if (!withGradient && item.PropertyId() == kPropStateFillGradientColors) return;
    o << std::string(static_cast<std::size_t>(depth) * 2, ' ') << std::hex << item.PropertyId() << std::dec << ' '
      << ValueText(item.Value()) << '\n';
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) Describe(*item.ChildAt(i), o, depth + 1, withGradient);
}

struct Edit {
    std::string what;
    std::int32_t type, page, button, state, property;
    VARIANT value;
};

class SaveReopenRoundTripTest : public ProgramFixture<> {
protected:
    void SetUp() override
    {
        Start();
        vc->SetApplyToAll(1, false);
        bar = frame->PropertiesBar();
        events = bar->EventsList();
        frame->show();
        bar->Tabs()->setCurrentIndex(CPropertiesBar::kTabEvents);
        QCoreApplication::processEvents();
        ASSERT_TRUE(ImageFileFixtures::WritePng(folder.File("logo.png"), 4, 4, 3, std::vector<std::uint8_t>(48, 200)));
        WriteWave(folder.File("beep.wav"));
        Import(folder.File("logo.png"), CT_Image);
        Import(folder.File("beep.wav"), CT_Sound);
        CQ8Command create(CA_Create, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr("Volume"), panelId, 0,
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&create, CViewController::kModeNormal), S_OK);
        popup = create.PopupPageID();
        button = CreateButton();
        CQ8Command onPopup(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, popup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&onPopup, CViewController::kModeNormal), S_OK);
        popupButton = onPopup.ButtonID();
    }
    void Import(const std::string& file, std::int32_t kind)
    {
        std::unique_ptr<CQ8Command> import;
        ASSERT_EQ(dm->CreateImportCommand({file}, kind, VARIANT_FALSE, &import, panelId), S_OK);
        ASSERT_EQ(vc->ProcessCommand(import.get(), CViewController::kModeNormal), S_OK);
    }
    // The edits: a multi-state button of four states (two added, one of
    // them removed again) with each state's own look, sound and image, the
    // page's own state, the popup page's geometry, group, timing and name.
    std::vector<Edit> Edits() const
    {
        std::vector<Edit> e = {
            {"type", CT_Button, pageId, button, 0, kPropButtonType, VARIANT::I2(1)},
            {"popup text", CT_State, popup, popupButton, 1, kPropStateText, VARIANT::Bstr("On popup")},
        };
        for (std::int32_t s = 1; s <= 3; ++s) {
            const std::string n = std::to_string(s);
            const std::vector<std::pair<std::int32_t, VARIANT>> values = {
                {kPropStateText, VARIANT::Bstr("Zone " + n + " & \"more\", <x>")},
                {kPropStateFontSize, VARIANT::I2(static_cast<std::int16_t>(10 + s))},
                {kPropStateTextColor, VARIANT::Bstr("#FF00" + std::to_string(10 + s) + "FF")},
                {kPropStateFillColor, VARIANT::Bstr("#0000" + std::to_string(20 + s) + "FF")},
                {kPropStateBorderColor, VARIANT::Bstr("#00" + std::to_string(30 + s) + "00FF")},
                {kPropStateBorderName, VARIANT::Bstr("Single Line")},
                {kPropStateSound, VARIANT::Bstr("beep.wav")},
                {kPropStateWordWrap, VARIANT::Bool(true)},
                {kPropStateTextJustification, VARIANT::I2(0)},
                {kPropStateTextXOffset, VARIANT::I2(static_cast<std::int16_t>(3 + s))},
                {kPropStateTextYOffset, VARIANT::I2(static_cast<std::int16_t>(-4 - s))},
                {kPropStateTextEffect, VARIANT::I2(static_cast<std::int16_t>(s))},
                {kPropStateOverallOpacity, VARIANT::I2(static_cast<std::int16_t>(200 + s))},
            };
            if (s == 2)
                e.push_back({"add state", CT_State, pageId, button, 0, kPropStateState, VARIANT()});
            for (const auto& [property, value] : values)
                e.push_back({"state " + n + " " + std::to_string(property), CT_State, pageId, button, s, property, value});
            e.push_back({"bitmap " + n, CT_BitmapEntry, pageId, button, s, kPropBitmap, VARIANT::Bstr("logo.png")});
        }
        e.push_back({"add state 4", CT_State, pageId, button, 0, kPropStateState, VARIANT()});
        e.push_back({"remove state 2", CT_State, pageId, button, 2, kPropStateState, VARIANT()});
        e.push_back({"page fill", CT_State, pageId, 0, 1, kPropStateFillColor, VARIANT::Bstr("#102030FF")});
        const std::vector<std::pair<std::int32_t, VARIANT>> popupValues = {
            {kPropPageLeft, VARIANT::I2(17)},         {kPropPageTop, VARIANT::I2(23)},
            {kPropPageWidth, VARIANT::I2(301)},       {kPropPageHeight, VARIANT::I2(207)},
            {kPropPageGroup, VARIANT::Bstr("Audio")}, {kPropPageTimeout, VARIANT::I2(50)},
            {kPropPageModal, VARIANT::Bool(true)},    {kPropPageShowEffect, VARIANT::I2(2)},
            {kPropPageShowEffectTime, VARIANT::I2(7)}, {kPropPageHideEffect, VARIANT::I2(3)},
            {kPropPageResetPosOnShow, VARIANT::Bool(true)}, {kPropPageDescription, VARIANT::Bstr("Sound level")},
            {kPropPageCollapseDirection, VARIANT::I2(1)}, {kPropPageCollapseOffset, VARIANT::I2(12)},
            {kPropPagePopupName, VARIANT::Bstr("Level")},
        };
        for (const auto& [property, value] : popupValues)
            e.push_back({"popup " + std::to_string(property), CT_PopupPage, popup, 0, 0, property, value});
        return e;
    }
    HRESULT Apply(const Edit& e)
    {
        const bool state = e.type == CT_State && e.property == kPropStateState;
        const std::int32_t action = !state ? (e.type == CT_BitmapEntry ? CA_Create : CA_SetValue)
                                           : (e.state == 0 ? CA_Create : CA_Destroy);
        CQ8Command c(action, e.type, VARIANT::I4(e.property), e.value, panelId, e.page, e.button, e.state, 0, 0, 0, 0,
                     0, 0, 0, 0);
        const HRESULT hr = vc->ProcessCommand(&c, CViewController::kModeNormal);
        QCoreApplication::processEvents();
        return hr;
    }
    // The edits, then the actions committed to the button's press and to the page's show.
    std::vector<std::pair<std::string, std::function<void()>>> Steps()
    {
        std::vector<std::pair<std::string, std::function<void()>>> steps;
        for (const Edit& e : Edits()) steps.emplace_back(e.what, [this, e] { ASSERT_EQ(Apply(e), S_OK) << e.what; });
        steps.emplace_back("button press actions", [this] {
            Ravlin5::CActionEntryList press;
            press.push_back(Command("PLAY", 3));
            press.push_back(Flip(3, "Level"));  // show popup
            press.push_back(Flip(6, "Audio"));  // hide popup group
            press.push_back(Command("STOP,\"x\"<y>", 2));
            Commit(button, kPropEventButtonPress, press);
        });
        steps.emplace_back("page show actions", [this] {
            Ravlin5::CActionEntryList shown;
            shown.push_back(Command("WAKE", 1));
            Commit(0, kPropEventShowPage, shown);
        });
        return steps;
    }
    // The page with its own state and its buttons, and the popup page with its buttons.
    std::string Objects(bool withGradient)
    {
        std::ostringstream o;
        for (const std::int32_t holder : {pageId, popup}) {
            vc->LoadPageData(panelId, holder);
            CQ7DataModelItem page(kPropPagePage);
            o << "holder " << holder << " " << dm->WriteObjectData(&page, panelId, holder, 0, 0) << '\n';
            Describe(page, o, 1, withGradient);
            CQ7DataModelItem own(kPropStateState);
            o << "own state " << dm->WriteObjectData(&own, panelId, holder, 0, 1) << '\n';
            Describe(own, o, 1, withGradient);
            for (const std::int32_t b : {holder == pageId ? button : popupButton}) {
                CQ7DataModelItem item(kPropButtonButton);
                o << "button " << b << " " << dm->WriteObjectData(&item, panelId, holder, b, 0) << '\n';
                Describe(item, o, 1, withGradient);
            }
        }
        for (const auto& [holder, b] : std::vector<std::pair<std::int32_t, std::int32_t>>{{pageId, button}, {pageId, 0}})
            for (const std::int32_t event : {kPropEventButtonPress, kPropEventShowPage}) {
                std::unique_ptr<CQ7DataModelItem> item;
                dm->WriteEventData(panelId, &item, Q8DataModel::EventPropertyIdToIndex(event), holder, b, 0);
                o << "event " << holder << "/" << b << " " << std::hex << event << std::dec << '\n';
                if (item) Describe(*item, o, 1, withGradient);
            }
        return o.str();
    }
    // Commits the actions to the event of the page's button (0: the page) as the Events pane does.
    void Commit(std::int32_t b, std::int32_t eventId, const Ravlin5::CActionEntryList& entries)
    {
        SelectButtons(b == 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{b});
        QCoreApplication::processEvents();
        events->RunPostedRebuild();
        CActionEventsPropertyItem* row = events->FindRow(eventId);
        ASSERT_NE(row, nullptr) << eventId;
        EXPECT_EQ(row->SetActions(entries, true, true), 1);
        QCoreApplication::processEvents();
        events->RunPostedRebuild();
    }
    static std::unique_ptr<Ravlin5::CActionListEntry> Command(const std::string& text, std::int32_t port)
    {
        auto e = std::make_unique<Ravlin5::CActionListEntry>(1);
        e->SetValueText(text);
        e->SetPort(port);
        return e;
    }
    static std::unique_ptr<Ravlin5::CPgFlipctionListEntry> Flip(int action, const std::string& target)
    {
        auto f = std::make_unique<Ravlin5::CPgFlipctionListEntry>();
        f->SetFlipAction(action);
        f->SetValueText(target);
        return f;
    }

    CPropertiesBar* bar = nullptr;
    CEventsPropListCtrl* events = nullptr;
    std::int32_t popup = 0, button = 0, popupButton = 0;
};

TEST_F(SaveReopenRoundTripTest, EveryEditComesBackAfterSaveAsAndReopen)
{
    for (const auto& [what, run] : Steps()) {
        run();
        ASSERT_FALSE(HasFatalFailure()) << what;
    }
    const std::string before = Objects(false);
    // Each kind of edit took its value (state 2 was removed, so state 3 is now the second).
    for (const std::string line : {"  41c vt8:\"Zone 1 & \"more\", <x>\"", "  41c vt8:\"Zone 3 & \"more\", <x>\""})
        EXPECT_NE(before.find(line), std::string::npos) << line << "\n" << before;
    EXPECT_EQ(before.find("Zone 2"), std::string::npos) << before;
    for (const std::string text : {"\"Level\"", "\"Audio\"", "\"beep.wav\"", "\"logo.png\"", "\"#102030FF\"",
                                   "\"Sound level\"", "PLAY", "STOP,\"x\"<y>", "WAKE"})
        EXPECT_NE(before.find(text), std::string::npos) << text << "\n" << before;

    std::string path = folder.File("Lobby copy.ZU5");
    app->SetSaveFileChooser([&](const std::string&) { return path; });
    ASSERT_TRUE(frame->RunCommand(ID_FILE_SAVE_AS));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    Run(CQ8Command(CA_Close, CT_Panel, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(vc->GetOpenPanelIDs().empty());
    ASSERT_TRUE(app->OpenProjectFromShell(path));
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
    ASSERT_EQ(vc->GetOpenPanelIDs().size(), 1u);
    panelId = vc->GetOpenPanelIDs().front();
    EXPECT_EQ(Objects(false), before);
}

TEST_F(SaveReopenRoundTripTest, UndoAndRedoOfEachEditGiveBackTheObjectsAsTheyWere)
{
    // Each snapshot with and without the gradient colours.
    auto snapshot = [this] { return std::pair{Objects(true), Objects(false)}; };
    std::vector<std::pair<std::string, std::string>> snapshots{snapshot()};
    std::vector<std::string> names;
    for (const auto& [what, run] : Steps()) {
        run();
        ASSERT_FALSE(HasFatalFailure()) << what;
        snapshots.push_back(snapshot());
        names.push_back(what);
        ASSERT_NE(snapshots.back().first, snapshots[snapshots.size() - 2].first) << what << " changed nothing";
    }
    // A removed state comes back as its saved record is read, and that record
    // leaves out the gradient colours of a solid fill (the reader gives it its
    // fill colour and white, as after a reopen), and the undo and redo records
    // made after carry them on: from that undo on the snapshots are compared
    // without them.
    bool withGradient = true;
    for (std::size_t i = names.size(); i > 0; --i) {
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_UNDO));
        QCoreApplication::processEvents();
        if (names[i - 1] == "remove state 2") withGradient = false;
        ASSERT_EQ(Objects(withGradient), withGradient ? snapshots[i - 1].first : snapshots[i - 1].second)
            << "undo of " << names[i - 1];
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(frame->RunCommand(ID_EDIT_REDO));
        QCoreApplication::processEvents();
        ASSERT_EQ(Objects(withGradient), withGradient ? snapshots[i + 1].first : snapshots[i + 1].second)
            << "redo of " << names[i];
    }
}

}  // namespace
