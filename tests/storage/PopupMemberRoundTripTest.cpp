// A popup-page member through the XML transport: a popup, a sub-page and an
// application window written in mode 2, turned into XML text, parsed and
// read into a fresh popup page, written again and compared.
#include "MemberRoundTripFixture.h"

#include "model/hosts/IUndoTargetAccess.h"
#include "model/command/QXMemento.h"
#include "model/panel/CQ7PopupPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PageMember;

namespace {

// The undo recorder's view of the one popup page of the test: its
// application-parameter snapshot.
class PopupSnapshots : public IUndoTargetAccess {
public:
    explicit PopupSnapshots(CQ7PopupPage* popup) : m_popup(popup) {}
    // The command and target arguments are ignored: with a single popup page in the test, each
    // query gets that page's own data.
    HRESULT GetTargetNumber(const CQ8Command&, UndoTarget, std::int32_t* out) override
    {
        *out = m_popup->ID();
        return S_OK;
    }
    HRESULT GetTargetName(const CQ8Command&, UndoTarget, std::string* out) override
    {
        *out = m_popup->Name();
        return S_OK;
    }
    HRESULT GetPopupType(const CQ8Command&, std::int32_t* out) override
    {
        *out = m_popup->PopupType();
        return S_OK;
    }
    HRESULT WriteSnapshot(const CQ8Command&, UndoSnapshot kind, const UndoSnapshotArgs&,
                          CQ7DataModelItem* parent) override
    {
        // Only the application-window snapshot can be taken. For another kind the call returns
        // E_FAIL and leaves parent untouched.
        return kind == UndoSnapshot::AppWindowParameters ? m_popup->DescribeAppWindow(parent) : E_FAIL;
    }

private:
    // Borrowed, not owned. The popup must outlive this object, as the overrides use the pointer
    // without a null check.
    CQ7PopupPage* m_popup;
};

// Gives the tests a panel whose type record allows the popup features they use. A test that needs
// other features changes the record through panel.panelTypes.back().
class PopupMemberRoundTripTest : public MemberRoundTripFixture {
protected:
    void SetUp() override
    {
        MemberRoundTripFixture::SetUp();
        CQ7PPF record;
        record.SetProperty(0x1609, VARIANT::Bstr(panel.panelType));
        record.SetProperty(0x1633, VARIANT::Bool(true));  // sub-page views: the popup type is stored
        for (std::int32_t feature : {0x1623, 0x1624, 0x1625}) record.SetProperty(feature, VARIANT::Bool(true));
        // The vector stores a copy, so later feature changes must go through panelTypes.back().
        // Adding a further record after this one would make those changes hit the wrong entry.
        panel.panelTypes.push_back(record);
    }

    // Each call gives a new page with the same ID, panel and 800 by 600 bounds, so a source and
    // its copy start out equal and differ only in what is set or read afterwards.
    std::unique_ptr<CQ7PopupPage> MakePopup()
    {
        auto popup = std::make_unique<CQ7PopupPage>(nullptr);
        popup->SetID(502);
        popup->SetButtonPanel(&panel);
        popup->SetBoundWidth(800);
        popup->SetBoundHeight(600);
        return popup;
    }
    // Writes with the same arguments as the round-trip test, so the dumps of two pages can be
    // compared. A failed write is reported, but the dump of whatever was written is still
    // returned.
    std::string Member(CQ7PopupPage& popup)
    {
        CQ7DataModelItem root;
        EXPECT_EQ(popup.WritePopupPageData(&root, 2, 1, 1, 0, 0), S_OK);
        return Dump(root);
    }
};

// A multi-button paste tree under root: the page item typed "Multi-Button"
// with one button item of each type.
void AddMultiButtonPage(CQ7DataModelItem& root, const std::vector<std::int16_t>& types)
{
    VARIANT none;
    auto* page = new CQ7DataModelItem(0x201, &none);
    // A failing ASSERT here leaves only this helper, not the calling test, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(root.AddChild(page), S_OK);
    VARIANT multi = VARIANT::Bstr("Multi-Button");
    ASSERT_EQ(page->AddChild(new CQ7DataModelItem(0x203, &multi)), S_OK);
    // Types {0, 7, 0} give three 0x301 items in that order, each with one 0x304 child that holds
    // its type as a 16-bit value.
    for (std::int16_t type : types) {
        auto* button = new CQ7DataModelItem(0x301, &none);
        ASSERT_EQ(page->AddChild(button), S_OK);
        VARIANT t = VARIANT::I2(type);
        ASSERT_EQ(button->AddChild(new CQ7DataModelItem(0x304, &t)), S_OK);
    }
}

// Runs a paste replay (a non-undoable paste carrying its text) on the popup
// page; the result the command keeps, and the button it names (optional).
std::int32_t ReplayPaste(CQ7PopupPage& popup, std::int32_t type, const std::string& text,
                         CQ7Button** first = nullptr)
{
    CQ8Command paste;
    paste.SetType(type);
    paste.SetAction(CA_Paste);
    paste.SetUndoable(VARIANT_FALSE);
    paste.SetText(VARIANT::Bstr(text));
    paste.SetPopupPage(&popup);
    EXPECT_EQ(popup.ExecuteCommand(&paste), S_OK);
    // Preset to a value other than S_OK, so a command that stores no result can't pass for a
    // success. This result is separate from the return value of ExecuteCommand, which is checked
    // above.
    std::int32_t result = -1;
    paste.GetResult(&result);
    if (first) paste.GetButton(first);
    return result;
}

TEST_F(PopupMemberRoundTripTest, EachPopupTypeReadsBackEqual)
{
    for (std::int16_t type : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}}) {
        SCOPED_TRACE(type);
        auto source = MakePopup();
        // The qualified call picks the base class's SetName, whatever CQ7PopupPage itself declares
        // under that name.
        ASSERT_EQ(source->CQ7DMBase::SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE), S_OK);
        ASSERT_EQ(source->SetWidth(VARIANT::I2(320)), S_OK);
        ASSERT_EQ(source->SetHeight(VARIANT::I2(200)), S_OK);
        ASSERT_EQ(source->SetLeft(VARIANT::I2(40)), S_OK);
        ASSERT_EQ(source->SetTop(VARIANT::I2(30)), S_OK);
        ASSERT_EQ(source->SetDescription(VARIANT::Bstr("slides in")), S_OK);
        ASSERT_EQ(source->SetGlobal(VARIANT::Bool(true)), S_OK);
        ASSERT_EQ(source->SetModal(VARIANT::Bool(true)), S_OK);
        ASSERT_EQ(source->SetShowEffect(VARIANT::I2(5)), S_OK);
        ASSERT_EQ(source->SetHideTime(VARIANT::I2(12)), S_OK);
        ASSERT_EQ(source->SetTimeout(VARIANT::I2(90)), S_OK);
        ASSERT_EQ(source->SetAddress(VARIANT::I4(17)), S_OK);
        ASSERT_EQ(source->SetCollapseDirection(VARIANT::I2(CQ7PopupPage::kCollapseUp)), S_OK);
        ASSERT_EQ(source->SetCollapseOffset(VARIANT::I2(60)), S_OK);
        ASSERT_EQ(source->SetAppWindowType(VARIANT::I2(2)), S_OK);
        ASSERT_EQ(source->SetAppWindowID(VARIANT::Bstr("player")), S_OK);
        CQ7DataModelItem param(0x227);
        VARIANT name = VARIANT::Bstr("volume");
        param.SetValue(&name);
        ASSERT_EQ(source->SetAppParameter(&param), S_OK);
        ASSERT_EQ(source->SetPopupType(VARIANT::I2(type)), S_OK);
        // Type 3 is the application window and gets no buttons from this test; its content is the
        // parameter checked at the end of the loop.
        if (type != 3) FillPage(*source, panel, 12);

        CQ7DataModelItem root;
        ASSERT_EQ(source->WritePopupPageData(&root, 2, 1, 1, 0, 0), S_OK);
        const std::string xml = Text(&root);
        EXPECT_NE(std::string::npos, xml.find("subpage"));
        auto parsed = Parse(xml);
        ASSERT_NE(nullptr, parsed);
        auto copy = MakePopup();
        // The copy has had none of the properties above set, so what it shows from here on comes
        // from the parsed text or from its defaults.
        ASSERT_EQ(copy->ReadPopupPageData(parsed.get(), nullptr, 0, 0, 0, 0), S_OK);
        EXPECT_EQ(type, copy->PopupType());
        EXPECT_EQ(source->ButtonCount(), copy->ButtonCount());
        // Compares everything the writer emits, so a newly written property is covered here
        // without a check of its own, provided the source sets it to something other than its
        // default.
        EXPECT_EQ(Member(*source), Member(*copy));
        if (type == 3) {
            ASSERT_EQ(1u, copy->AppParameters().size());
            EXPECT_EQ("volume", copy->AppParameters()[0]->name);
        }
    }
}

TEST_F(PopupMemberRoundTripTest, UndoingTheRemovalOfTheParametersRestoresThem)
{
    auto popup = MakePopup();
    popup->SetTransport(&controller);
    ASSERT_EQ(popup->SetAppWindowID(VARIANT::Bstr("player")), S_OK);
    ASSERT_EQ(popup->SetPopupType(VARIANT::I2(3)), S_OK);
    for (const char* name : {"volume", "source"}) {
        // The item lives for one pass of the loop only, while the parameters are looked at long
        // after, so the popup must not depend on it after the call.
        CQ7DataModelItem param(0x227);
        VARIANT v = VARIANT::Bstr(name);
        param.SetValue(&v);
        ASSERT_EQ(popup->SetAppParameter(&param), S_OK);
    }
    PopupSnapshots snapshots(popup.get());
    // Must be registered before the destroy command runs, because the undo recorder takes its
    // picture of the parameters through it and they are gone afterwards.
    SetUndoTargetAccess(&snapshots);

    CQ8Command destroy;
    destroy.SetType(CT_AppWindow);
    destroy.SetAction(CA_Destroy);
    VARIANT none;
    destroy.SetDataItem(std::make_unique<CQ7DataModelItem>(0x226, &none));
    destroy.SetUndoable(VARIANT_TRUE);
    destroy.SetPopupPage(popup.get());
    ASSERT_EQ(popup->ExecuteCommand(&destroy), S_OK);
    EXPECT_TRUE(popup->AppParameters().empty());
    ASSERT_NE(nullptr, destroy.Memento());
    // A plain pointer reached through the memento of destroy, which stays in scope until the
    // replay is over.
    CQ8Command* undo = destroy.Memento()->UndoCommand();
    ASSERT_NE(nullptr, undo);
    // Undoing a destroy is a paste: the command carries the saved parameters back to the page.
    EXPECT_EQ(CA_Paste, undo->Action());

    undo->SetPopupPage(popup.get());
    undo->SetUndoable(VARIANT_FALSE);
    ASSERT_EQ(popup->ExecuteCommand(undo), S_OK);
    // The recorder's access is a pointer to a local object, so it is withdrawn before snapshots
    // goes out of scope.
    SetUndoTargetAccess(nullptr);
    ASSERT_EQ(2u, popup->AppParameters().size());
    // The order counts too: the parameters come back as they were added, "volume" and then
    // "source".
    EXPECT_EQ("volume", popup->AppParameters()[0]->name);
    EXPECT_EQ("source", popup->AppParameters()[1]->name);
}

TEST_F(PopupMemberRoundTripTest, AMultiButtonPasteCommandKeepsTheButtonsBeforeAFailure)
{
    // The panel type has no scriblet buttons (type 7).
    panel.panelTypes.back().SetProperty(0x1624, VARIANT::Bool(false));
    auto popup = MakePopup();
    popup->SetTransport(&controller);
    ASSERT_EQ(popup->SetWidth(VARIANT::I2(300)), S_OK);
    ASSERT_EQ(popup->SetHeight(VARIANT::I2(200)), S_OK);

    CQ7DataModelItem root(0x101);
    ASSERT_NO_FATAL_FAILURE(AddMultiButtonPage(root, {0, 7, 0}));

    // A replay of the paste carries its text.
    CQ7Button* first = nullptr;
    EXPECT_EQ(S_OK, ReplayPaste(*popup, CT_Button, Text(&root), &first));
    // Of types 0, 7 and 0 the two plain buttons arrive. The refused one in the middle neither
    // stops the paste nor changes its result from S_OK.
    EXPECT_EQ(2, popup->ButtonCount());
    EXPECT_NE(nullptr, first);
}

TEST_F(PopupMemberRoundTripTest, AScaledButtonPasteReachesAnApplicationWindow)
{
    // Only the plain button paste stays out of an application window.
    panel.panelTypes.back().SetProperty(0x1629, VARIANT::Bool(true));  // dynamic setup pages
    auto popup = MakePopup();
    popup->SetTransport(&controller);
    ASSERT_EQ(popup->SetPopupType(VARIANT::I2(3)), S_OK);
    ASSERT_EQ(popup->SetWidth(VARIANT::I2(300)), S_OK);
    ASSERT_EQ(popup->SetHeight(VARIANT::I2(200)), S_OK);

    CQ7DataModelItem root(0x101);
    ASSERT_NO_FATAL_FAILURE(AddMultiButtonPage(root, {0, 0}));
    // The source screen is the target's: nothing changes size.
    VARIANT type = VARIANT::Bstr(panel.panelType);
    VARIANT width = VARIANT::I2(panel.screenWidth);
    VARIANT height = VARIANT::I2(panel.screenHeight);
    // The source's panel type and screen size sit directly under the root, as siblings of the page
    // item and not inside it.
    ASSERT_EQ(root.AddChild(new CQ7DataModelItem(0x113, &type)), S_OK);
    ASSERT_EQ(root.AddChild(new CQ7DataModelItem(0x131, &width)), S_OK);
    ASSERT_EQ(root.AddChild(new CQ7DataModelItem(0x132, &height)), S_OK);

    // Sent as CT_MultiButton, where the previous test uses CT_Button; this command type is what
    // lets both buttons reach a popup of type 3.
    EXPECT_EQ(S_OK, ReplayPaste(*popup, CT_MultiButton, Text(&root)));
    EXPECT_EQ(2, popup->ButtonCount());
}

}  // namespace
