// The page element: what a page writes for its member, its undo snapshot
// and the object data queries, how it reads a member and a multi-button
// paste back, and the property painter's read.
#include "PageMemberFixture.h"

#include "model/command/CCmdFixupCollection.h"
#include "model/core/CNotificationTarget.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/core/ModelNotification.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/QXMemento.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7PPF.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace PageMember;

namespace {

// Expected from ReadPageData when the panel's type record has no scriblet and the tree brings a
// type 7 button; the failed-button test compares against it.
constexpr HRESULT kNoScriblet = MakeHResult(0xF000084Bu);

// Gives each test a fresh page 4 named "Main" on a fake panel. Several tests compare against that
// id and name, so changing either in SetUp changes their expectations too.
class PageElementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PreparePanel(panel);
        // This record only reaches the panel when a test copies it into panel.panelTypes. Its type
        // name differs from "Source", so the scaled paste test can list two types side by side.
        record.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("TestPanel"));
        page.SetID(4);
        page.SetButtonPanel(&panel);
        // The qualified call runs the base class version directly, with no virtual dispatch to the
        // page's own.
        page.CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
    }

    // Puts a button on the page the way a load does, with the id the test chose. The returned
    // pointer is used after the local b has gone out of scope, so it is only good while the page
    // holds the button. It stays null if AddButton sets nothing.
    CQ7Button* Add(std::int32_t id, std::int32_t z, bool above = false, std::int32_t type = 0)
    {
        auto b = MakeButton(panel, type, 2, z, above, id);
        CQ7Button* added = nullptr;
        EXPECT_EQ(page.AddButton(&b, id, CQ7Page::kAddLoad, &added), S_OK);
        return added;
    }

    // The two arguments fixed at 0 are the fifth, which asks for external buttons, and the
    // seventh, which asks for panel information. Tests that need either one call WritePageData
    // themselves.
    std::unique_ptr<CQ7DataModelItem> Write(CQ7Page& p, std::int32_t mode = 2, std::int32_t full = 1,
                                            std::int32_t buttons = 1, std::int32_t forceId = 0)
    {
        auto root = std::make_unique<CQ7DataModelItem>();
        EXPECT_EQ(p.WritePageData(root.get(), mode, full, buttons, 0, forceId, 0), S_OK);
        return root;
    }

    // A paste tree of buttons with the given z-orders and ids.
    std::unique_ptr<CQ7DataModelItem> Buttons(const std::vector<std::pair<std::int32_t, std::int32_t>>& idsAndZ,
                                              std::int32_t type = 0)
    {
        // Builds the same nesting that WritePageData produces: root 0x101, one page item 0x201,
        // and a 0x301 item per button. The buttons appear in the order of the list, not by id or
        // z-order, and the read tests rely on that order.
        auto root = std::make_unique<CQ7DataModelItem>(0x101);
        auto* pageItem = new CQ7DataModelItem(0x201);
        root->AddChild(pageItem);
        // Each pair is the id first and then the z-order, so {3, 5} is button 3 at z-order 5.
        for (const auto& [id, z] : idsAndZ) {
            auto b = MakeButton(panel, type, 2, z, false, id);
            b->CQ7DMBase::SetID(id);
            auto* item = new CQ7DataModelItem(0x301);
            EXPECT_EQ(b->WriteButtonData(item, 2, 1, -1, -1, -1), S_OK);
            pageItem->AddChild(item);
        }
        return root;
    }

    // Declared before page so that it is destroyed after it, because page keeps the pointer given
    // in SetUp.
    FakeButtonPanel panel;
    CQ7PPF record;
    CQ7Page page;
};

// Both ports default to 1, and address and channel to 0. Each code is judged on its own: port 2
// with address 0 writes 0x21A alone, while address 7 on port 1 writes 0x21B without its port.
TEST_F(PageElementsTest, CodesAreWrittenOnlyWhenNotTheirDefaults)
{
    struct Row {
        std::int32_t addressPort, address, channelPort, channel;
        std::vector<std::int32_t> written;
    };
    const std::vector<Row> rows = {
        {1, 0, 1, 0, {}},
        {1, 0, 1, 12, {0x21D}},
        {2, 0, 1, 0, {0x21A}},
        {1, 7, 3, 9, {0x21B, 0x21C, 0x21D}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.address) + "/" + std::to_string(row.channel));
        // A new page for each row, so that no code set by an earlier row carries over.
        CQ7Page p;
        p.SetButtonPanel(&panel);
        ASSERT_EQ(p.SetAddressPort(VARIANT::I4(row.addressPort)), S_OK);
        ASSERT_EQ(p.SetAddress(VARIANT::I4(row.address)), S_OK);
        ASSERT_EQ(p.SetChannelPort(VARIANT::I4(row.channelPort)), S_OK);
        ASSERT_EQ(p.SetChannel(VARIANT::I4(row.channel)), S_OK);
        auto root = Write(p);
        std::vector<std::int32_t> codes;
        // ChildAt(0) is the page item. The filter drops its other members but keeps their
        // sequence, so the comparison checks the order of the codes as well as their presence.
        for (std::int32_t id : ChildIds(*root->ChildAt(0)))
            if (id >= 0x21A && id <= 0x21D) codes.push_back(id);
        EXPECT_EQ(codes, row.written);
    }
}

TEST_F(PageElementsTest, MemberOrderAndTheParts)
{
    // The ids, the z-orders and the layers are deliberately out of step, so that the written order
    // can only come from sorting.
    Add(1, 30);
    Add(2, 10);
    Add(3, 20, true);
    auto root = Write(page);
    EXPECT_EQ(root->PropertyId(), 0x101);
    ASSERT_EQ(ChildIds(*root), (std::vector<std::int32_t>{0x201}));
    const CQ7DataModelItem& p = *root->ChildAt(0);
    const auto ids = ChildIds(p);
    // Must stop the test when it fails, because the next statement takes an iterator eight places
    // past the beginning.
    ASSERT_GE(ids.size(), 8u);
    EXPECT_EQ((std::vector<std::int32_t>(ids.begin(), ids.begin() + 8)),
              (std::vector<std::int32_t>{0x203, 0x205, 0x20A, 0x20B, 0x301, 0x301, 0x301, 0x401}));
    EXPECT_EQ(Child(p, 0x203)->Value().bstrVal(), "page");
    // Sorting is by layer first and z-order second: 10 and 30 from the lower layer, then 20 from
    // the upper one, although 20 is less than 30.
    EXPECT_EQ(WrittenZOrders(p), (std::vector<std::int64_t>{10, 30, 20}));
    // Whatever follows the eight fixed members has to lie in the range of the event members.
    for (std::int32_t i = 8; i < static_cast<std::int32_t>(ids.size()); ++i) {
        EXPECT_GE(ids[static_cast<std::size_t>(i)], 0x710);
        EXPECT_LE(ids[static_cast<std::size_t>(i)], 0x71D);
    }

    // The object data query: current values, no size, state or buttons.
    auto query = Write(page, 0, 0, 0);
    const auto queryIds = ChildIds(*query->ChildAt(0));
    EXPECT_EQ(Child(*query->ChildAt(0), 0x301), nullptr);
    EXPECT_EQ(Child(*query->ChildAt(0), 0x401), nullptr);
    EXPECT_EQ(Child(*query->ChildAt(0), 0x20A), nullptr);
    // The address port was never set on this page, yet it is written: a query reports values that
    // the member form leaves out as defaults.
    EXPECT_NE(Child(*query->ChildAt(0), 0x21A), nullptr);

    // Panel information goes beside the page item.
    CQ7DataModelItem withPanel;
    // The last argument asks for the panel information, and buttons are off. The three extra items
    // are children of the root, after the page item, not of the page item itself.
    ASSERT_EQ(page.WritePageData(&withPanel, 2, 1, 0, 0, 0, -1), S_OK);
    EXPECT_EQ(ChildIds(withPanel), (std::vector<std::int32_t>{0x201, 0x113, 0x131, 0x132}));
    EXPECT_EQ(withPanel.ChildAt(1)->Value().bstrVal(), "TestPanel");
    EXPECT_EQ(page.WritePageData(nullptr, 2, 1, 1, 0, 0, 0), E_INVALIDARG);
}

// Ids are left out of an ordinary member and written only for a snapshot or on request. The page
// id is 0x202 and a button's id is 0x302 inside its own item.
TEST_F(PageElementsTest, UndoSnapshotCarriesThePageAndButtonIds)
{
    Add(7, 1);
    auto member = Write(page);
    EXPECT_EQ(Child(*member->ChildAt(0), 0x202), nullptr);
    EXPECT_EQ(Child(*Child(*member->ChildAt(0), 0x301), 0x302), nullptr);

    // The mode stays on the page until it is switched off, so the write has to sit between the two
    // calls.
    page.SetWritingForUndo(VARIANT_TRUE);
    auto snapshot = Write(page);
    page.SetWritingForUndo(VARIANT_FALSE);
    EXPECT_EQ(Number(Child(*snapshot->ChildAt(0), 0x202)), 4);
    EXPECT_EQ(Number(Child(*Child(*snapshot->ChildAt(0), 0x301), 0x302)), 7);
    CQ7Button* b = nullptr;
    ASSERT_EQ(page.GetButton(7, &b), S_OK);
    // No button may keep the writing mark once the snapshot is done, or later writes would still
    // treat it as part of one.
    EXPECT_EQ(b->TestFlagBit(CQ7Button::kWritingMark), 0);

    // A forced id writes the page id too.
    EXPECT_EQ(Number(Child(*Write(page, 2, 1, 1, -1)->ChildAt(0), 0x202)), 4);
}

TEST_F(PageElementsTest, LoadedDuplicateZOrdersAreRepairedAsEachAddWould)
{
    // Read in this order: id 3 and id 1 share 5, so the later id (3) moves
    // to the top (6); id 2 then clashes with id 1 and goes to 7; id 4
    // keeps its own.
    auto tree = Buttons({{3, 5}, {1, 5}, {2, 5}, {4, 9}});
    CQ7Page loaded;
    loaded.SetButtonPanel(&panel);
    // Four zeros read the tree as a saved member, which keeps ids and z-orders wherever they are
    // free.
    ASSERT_EQ(loaded.ReadPageData(tree.get(), &panel, 0, 0, 0, 0), S_OK);
    std::vector<std::int32_t> z;
    for (CQ7Button* b : loaded.Buttons()) z.push_back(b->GetZOrderValue());
    // Buttons() runs in id order, not in the order read, so the list reads as ids 1, 2, 3 and 4.
    EXPECT_EQ(z, (std::vector<std::int32_t>{5, 7, 6, 9}));

    // Pasted into a page that holds button 1 (z-order 4): the pasted
    // buttons take the free ids (3, 4, 2, 5) and the tops of the layer in
    // turn (5, 6, 7, 8).
    Add(1, 4);
    // Id 3 is free and takes z-order 5. Id 1 is taken and becomes 4, not the gap at 2, with
    // z-order 6. Id 2 is free and gets 7. Id 4 is now taken, so the last becomes 5 with 8. In id
    // order, with the page's own button first, that gives 4, 7, 5, 6, 8.
    ASSERT_EQ(page.ReadPageData(tree.get(), &panel, -1, -1, -1, 0), S_OK);
    z.clear();
    for (CQ7Button* b : page.Buttons()) z.push_back(b->GetZOrderValue());
    EXPECT_EQ(z, (std::vector<std::int32_t>{4, 7, 5, 6, 8}));
}

// Only the id changes: 2 is taken, so the button becomes 3. Its z-order 9 clashes with nothing and
// is kept, unlike in a paste, which moves buttons to the top of the layer.
TEST_F(PageElementsTest, TakenIdGivesTheNextFreeId)
{
    Add(1, 1);
    Add(2, 2);
    auto tree = Buttons({{2, 9}});
    ASSERT_EQ(page.ReadPageData(tree.get(), &panel, 0, 0, 0, 0), S_OK);
    ASSERT_EQ(page.ButtonCount(), 3);
    CQ7Button* b = nullptr;
    ASSERT_EQ(page.GetButton(3, &b), S_OK);
    EXPECT_EQ(b->GetZOrderValue(), 9);
}

// One command can name only one button. The running paste command therefore takes the first, and
// each further button gets a queued paste command of its own: three buttons, two queued commands.
TEST_F(PageElementsTest, PasteNamesTheFirstButtonAndQueuesTheOthers)
{
    CQ8Command running;
    running.SetUndoable(VARIANT_TRUE);
    // The undo command checked below is reached through this memento, so it has to be in place
    // before the read.
    running.SetMemento(std::make_unique<CQXMemento>());
    page.SetCommand(&running);
    auto tree = Buttons({{1, 1}, {2, 2}, {3, 3}});
    panel.queued.clear();  // what making the buttons queued
    ASSERT_EQ(page.ReadPageData(tree.get(), &panel, -1, -1, -1, 0), S_OK);
    EXPECT_EQ(page.GetCommand(), &running);
    ASSERT_EQ(page.ButtonCount(), 3);
    CQ7Button* first = nullptr;
    ASSERT_EQ(running.GetButton(&first), S_OK);
    EXPECT_EQ(first->ID(), running.ButtonID());
    CQ7Page* target = nullptr;
    ASSERT_EQ(running.GetPage(&target), S_OK);
    EXPECT_EQ(target, &page);

    ASSERT_EQ(panel.queued.size(), 2u);
    for (const auto& c : panel.queued) {
        EXPECT_EQ(c->Action(), CA_Paste);
        EXPECT_EQ(c->Type(), CT_Button);
        EXPECT_EQ(c->PageID(), 4);
        EXPECT_EQ(c->PanelID(), panel.panelId);
        CQ7Button* b = nullptr;
        ASSERT_EQ(c->GetButton(&b), S_OK);
        EXPECT_EQ(b->ID(), c->ButtonID());
        EXPECT_NE(b, first);
    }

    // The undo command together with its two sub-commands accounts for the three pasted buttons,
    // and each of them destroys.
    CQ8Command* undo = running.Memento()->UndoCommand();
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->Action(), CA_Destroy);
    EXPECT_EQ(undo->Name(), "Multi-Button Paste");
    ASSERT_EQ(undo->SubCommandCount(), 2);
    // The iterator is rewound first so that the loop starts at the first sub-command;
    // NextSubCommand ends it with null.
    undo->ResetSubCommandIterator();
    for (CQ8Command* s = undo->NextSubCommand(); s; s = undo->NextSubCommand()) {
        EXPECT_EQ(s->Action(), CA_Destroy);
        EXPECT_EQ(s->Name(), "Multi-Button Paste");
    }
    // running is a local and dies before page, which is a fixture member, so the page must let go
    // of the pointer here.
    page.SetCommand(nullptr);
}

TEST_F(PageElementsTest, PasteKeepsTheTargetPagesIdAndName)
{
    // Clipboard text whose page item names another page: the buttons come,
    // the page keeps the id and name the panel files it under.
    auto tree = Buttons({{1, 1}, {2, 2}});
    VARIANT otherId = VARIANT::I4(9), otherName = VARIANT::Bstr("Elsewhere");
    tree->ChildAt(0)->AddChild(new CQ7DataModelItem(0x202, &otherId));
    tree->ChildAt(0)->AddChild(new CQ7DataModelItem(0x205, &otherName));
    // The nonzero fourth and fifth arguments are what set this apart from the plain member read
    // further down, which passes zeros for both.
    ASSERT_EQ(page.ReadPageData(tree.get(), &panel, 0, -1, -1, 0), S_OK);
    EXPECT_EQ(page.ButtonCount(), 2);
    EXPECT_EQ(page.ID(), 4);
    EXPECT_EQ(page.Name(), "Main");

    // A page member read as such takes both.
    CQ7Page loaded;
    loaded.SetButtonPanel(&panel);
    // The same tree is read a second time, so reading must leave it unchanged.
    ASSERT_EQ(loaded.ReadPageData(tree.get(), &panel, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(loaded.ID(), 9);
    EXPECT_EQ(loaded.Name(), "Elsewhere");
}

// A read is all or nothing for the buttons of an item: 5 and 6 are accepted first, then 7 fails,
// and only the button that was there before remains.
TEST_F(PageElementsTest, FailedButtonTakesTheEarlierButtonsOfTheItemAlong)
{
    Add(1, 1);
    // Works on a copy, so the fixture's record keeps its own setting.
    CQ7PPF lacking = record;
    lacking.SetProperty(kPropPanelTypeHasScriblet, VARIANT::Bool(false));
    panel.panelTypes = {lacking};
    auto tree = Buttons({{5, 5}, {6, 6}});
    auto annotation = Buttons({{7, 7}}, 7);
    // Copies the item because the annotation tree still holds the original. It is appended last so
    // that two buttons have already been added when the failure comes.
    tree->ChildAt(0)->AddChild(new CQ7DataModelItem(*annotation->ChildAt(0)->ChildAt(0)));
    EXPECT_EQ(page.ReadPageData(tree.get(), &panel, 0, 0, 0, 0), kNoScriblet);
    EXPECT_EQ(page.ButtonCount(), 1);
}

// The last argument of ReadPageData asks for scaling. The source type is looked up by the name in
// 0x113, and its size comes from 0x131 and 0x132, the items that WritePageData puts beside the
// page.
TEST_F(PageElementsTest, ScaledPasteNeedsASourceWithDynamicSetupPages)
{
    auto tree = Buttons({{1, 1}});
    VARIANT type = VARIANT::Bstr("Source"), w = VARIANT::I2(1024), h = VARIANT::I2(768);
    tree->AddChild(new CQ7DataModelItem(0x113, &type));
    tree->AddChild(new CQ7DataModelItem(0x131, &w));
    tree->AddChild(new CQ7DataModelItem(0x132, &h));
    CQ7PPF source;
    source.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("Source"));
    panel.panelTypes = {record, source};
    // The refusal must come with no button left on the page.
    EXPECT_EQ(page.ReadPageData(tree.get(), &panel, 0, -1, -1, -1), E_INVALIDARG);
    EXPECT_EQ(page.ButtonCount(), 0);

    source.SetProperty(kPropPanelTypeHasDynamicSetupPages, VARIANT::Bool(true));
    // The list holds copies of the records, so the property changed on source has no effect until
    // the list is assigned again.
    panel.panelTypes = {record, source};
    CQ8Command running;
    // The fix-ups are collected on the panel's current command, so one has to be set before the
    // read. It is cleared straight afterwards because running is a local.
    panel.current = &running;
    page.SetWidth(VARIANT::I2(800));
    page.SetHeight(VARIANT::I2(600));
    ASSERT_EQ(page.ReadPageData(tree.get(), &panel, 0, -1, -1, -1), S_OK);
    panel.current = nullptr;
    EXPECT_EQ(page.ButtonCount(), 1);
    // The page's own fix-up comes first; the buttons add theirs.
    CQ7CmdFixup* found = nullptr;
    ASSERT_EQ(running.Fixups().GetAt(0, &found), S_OK);
    auto* scaled = dynamic_cast<CScaledDynSetupObjectFixup*>(found);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->ObjectKind(), kFixupObjectPage);
    EXPECT_EQ(scaled->ObjectId(), 4);
    // The factor is the target size over the source size: 800 / 1024 and 600 / 768 both give
    // 0.78125.
    EXPECT_FLOAT_EQ(scaled->XFactor(), 800.0f / 1024.0f);
    EXPECT_FLOAT_EQ(scaled->YFactor(), 600.0f / 768.0f);
    // Both aspect ratios are 4:3: no uniform factor.
    EXPECT_FLOAT_EQ(scaled->UniformFactor(), 0.0f);
}

// Write, read and write again must give the same tree. The dump comparison also covers what is not
// checked by name, such as the two events and the button.
TEST_F(PageElementsTest, MemberValuesAndEventsComeBack)
{
    page.SetBoundWidth(640);
    page.SetBoundHeight(480);
    page.SetDescription(VARIANT::Bstr("front room"));
    page.SetAddress(VARIANT::I4(17));
    AddAction(*page.GetActionContainer(), 0x711, "hidden");
    AddAction(*page.GetActionContainer(), 0x716, "swiped");
    Add(1, 1);
    auto member = Write(page);
    CQ7Page copy;
    copy.SetButtonPanel(&panel);
    // A page covers its panel: the bounds of the same panel.
    copy.SetBoundWidth(640);
    copy.SetBoundHeight(480);
    ASSERT_EQ(copy.ReadPageData(member.get(), &panel, 0, 0, 0, 0), S_OK);
    EXPECT_EQ(copy.Name(), "Main");
    EXPECT_EQ(copy.Description(), "front room");
    EXPECT_EQ(copy.Address(), 17);
    EXPECT_EQ(Dump(*Write(copy)), Dump(*member));
    EXPECT_EQ(page.ReadPageData(nullptr, &panel, 0, 0, 0, 0), E_INVALIDARG);
}

// The painter's read only collects tags for the values found in the item. It takes the page item
// itself, not the root that ReadPageData expects.
TEST_F(PageElementsTest, PropertyPainterReadCollectsPageButtonAndStateTags)
{
    page.SetAddress(VARIANT::I4(17));
    Add(1, 1);
    auto member = Write(page);
    CQ7PropertyReadTagList tags;
    ASSERT_EQ(page.ReadPageProperties(member->ChildAt(0), &tags), S_OK);
    std::vector<std::int32_t> ids;
    for (const auto& t : tags) ids.push_back(t.m_propertyId);
    auto has = [&](std::int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    EXPECT_TRUE(has(0x20A));
    // Present because address 17 is not the default; a default address would not have been written
    // to the member at all.
    EXPECT_TRUE(has(0x21B));
    EXPECT_FALSE(has(0x205));  // the name is not painted
    EXPECT_FALSE(has(0x203));
    EXPECT_TRUE(has(0x30F));   // from the button
    EXPECT_TRUE(has(0x41C));   // from a state
    // The member contains a button, but collecting tags must not add it to the page.
    EXPECT_EQ(page.ButtonCount(), 1);
    // A null item counts as nothing to read, not as an error, unlike in ReadPageData.
    EXPECT_EQ(page.ReadPageProperties(nullptr, &tags), S_FALSE);
}

}  // namespace

namespace {

// ---- External buttons of a page ----


class PageExternalButtonsTest : public ::testing::Test {
protected:
    // A panel with the template of external buttons 1 (class 1) and 2
    // (class 2), and page 5 "Main" of it.
    struct Project {
        // Declared before page so that it outlives it; the page is built with a pointer to this
        // panel.
        CQ7Panel panel{nullptr};
        std::unique_ptr<CQ7Page> page;
    };
    // Returns void because ASSERT_EQ leaves the function with a plain return. It fills a Project
    // passed by reference, so the page's pointer to the panel stays valid.
    static void Prepare(Project& p)
    {
        // Map 0 is the template. A page's own map is filed under the page id, which is why the
        // tests look in map 5 for page 5.
        auto map = std::make_unique<CQ7ExternalButtonMap>(p.panel.ButtonServices(), 0, "");
        for (std::int32_t id : {1, 2}) {
            auto* b = new CQ7Button(p.panel.ButtonServices());
            EXPECT_EQ(b->ChangeType(VARIANT::I2(12)), S_OK);
            b->CQ7DMBase::SetID(id);
            EXPECT_EQ(b->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id))), S_OK);
            b->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
            EXPECT_EQ(map->AddButton(b), S_OK);
        }
        ASSERT_EQ(p.panel.AddExternalButtonMap(std::move(map)), S_OK);
        p.page = std::make_unique<CQ7Page>(&p.panel);
        p.page->SetButtonPanel(p.panel.ButtonServices());
        p.page->SetID(5);
        p.page->CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
    }
    // A missing button, a failed read and a value that is not a boolean all count as not disabled.
    static bool Disabled(CQ7Panel& panel, std::int32_t mapId, std::int32_t buttonId)
    {
        CQ7Button* b = nullptr;
        if (panel.GetExternalButton(mapId, buttonId, &b) != S_OK || !b) return false;
        VARIANT v;
        return b->GetProperty(kPropButtonDisabled, &v, 0) == S_OK && v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
    }
};

TEST_F(PageExternalButtonsTest, WrittenBesideThePageAndMergedBackOnRead)
{
    Project source;
    Prepare(source);
    CQ7DataModelItem none;
    // The fifth argument asks for external buttons, but with no map for page 5 nothing is added
    // beside the page item.
    ASSERT_EQ(source.page->WritePageData(&none, 2, 1, 1, 1, 0, 0), S_OK);
    EXPECT_EQ(ChildIds(none), (std::vector<std::int32_t>{0x201}));  // the page has no map yet

    ASSERT_EQ(source.panel.CopyExternalButtonTemplate(5, "Main"), S_OK);
    CQ7Button* one = nullptr;
    ASSERT_EQ(source.panel.GetExternalButton(5, 1, &one), S_OK);
    // The override is set along with the disabled value, since it is the overriding button that
    // gets its saved values back on a read.
    one->SetProperty(kPropButtonOverrideGlobalSettings, VARIANT::Bool(true));
    one->SetProperty(kPropButtonDisabled, VARIANT::Bool(true));

    CQ7DataModelItem without;
    ASSERT_EQ(source.page->WritePageData(&without, 2, 1, 1, 0, 0, 0), S_OK);
    EXPECT_EQ(ChildIds(without), (std::vector<std::int32_t>{0x201}));
    CQ7DataModelItem root;
    ASSERT_EQ(source.page->WritePageData(&root, 2, 1, 1, 1, 0, 0), S_OK);
    // The external buttons form a second tree beside the page: 0x165 holds its own 0x201 item,
    // which holds both buttons, including the one that was not changed.
    ASSERT_EQ(ChildIds(root), (std::vector<std::int32_t>{0x201, 0x165}));
    ASSERT_EQ(ChildIds(*root.ChildAt(1)), (std::vector<std::int32_t>{0x201}));
    EXPECT_EQ(ChildIds(*root.ChildAt(1)->ChildAt(0)), (std::vector<std::int32_t>{0x301, 0x301}));

    // Read into a project that has only the template: the page gets its
    // copy, and the overriding button its saved values.
    Project target;
    Prepare(target);
    ASSERT_EQ(target.page->ReadPageData(&root, target.panel.ButtonServices(), 0, 0, 0, 0), S_OK);
    EXPECT_TRUE(target.panel.HasExternalButtonMap(5));
    EXPECT_TRUE(Disabled(target.panel, 5, 1));
    EXPECT_FALSE(Disabled(target.panel, 5, 2));
    // The saved value goes to the page's copy only; button 1 of the template in map 0 stays as it
    // was.
    EXPECT_FALSE(Disabled(target.panel, 0, 1));
}

}  // namespace

namespace {

// ---- Progress while a page loads ----

class ProgressLog : public CNotificationTarget {
public:
    // Stores the text and the four numbers of each notification at the same index, so a test can
    // examine them after the load has finished.
    std::int32_t Notify(ModelNotification* n) override
    {
        texts.push_back(n->text);
        numbers.push_back({n->firstPosition, n->firstRange, n->secondPosition, n->secondRange});
        return 0;
    }
    std::vector<std::string> texts;
    std::vector<std::vector<std::int32_t>> numbers;
};

TEST(PageLoadProgressTest, EachButtonIsAnnouncedThenTheCaching)
{
    // Declared first so that the folder outlasts the settings store and everything built on it.
    RavlinTestSupport::ScopedTempFolder folder;
    CSettingsStore store{folder.File("settings")};
    CQ7DocManager docManager(store);
    CQ7Panel panel(&docManager);
    CQ7Page source(&panel);
    source.SetButtonPanel(panel.ButtonServices());
    for (std::int32_t id = 1; id <= 40; ++id) {
        auto b = std::make_unique<CQ7Button>(panel.ButtonServices());
        b->SetProperty(0x30F, VARIANT::I4(id));
        ASSERT_EQ(source.AddButton(&b, id, CQ7Page::kAddLoad), S_OK);
    }
    CQ7DataModelItem member;
    ASSERT_EQ(source.WritePageData(&member, 2, 1, 1, 0, 0, 0), S_OK);

    ProgressLog log;
    // Registered only after the source page has been built and written, so the log holds nothing
    // but the load.
    ASSERT_EQ(docManager.AddProgressTarget(&log), S_OK);
    CQ7Page loaded(&panel);
    loaded.SetButtonPanel(panel.ButtonServices());
    ASSERT_EQ(loaded.ReadPageData(&member, panel.ButtonServices(), 0, 0, 0, 0), S_OK);
    // Forty buttons plus the one caching message at the end.
    ASSERT_EQ(log.texts.size(), 41u);
    for (std::int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(log.texts[static_cast<std::size_t>(i)], "Loading button " + std::to_string(i + 1));
        // The position is the same for every button; only the text tells them apart.
        EXPECT_EQ(log.numbers[static_cast<std::size_t>(i)], (std::vector<std::int32_t>{0, 0, 10, 100}));
    }
    EXPECT_EQ(log.texts.back(), "Caching design view data...");
    EXPECT_EQ(log.numbers.back(), (std::vector<std::int32_t>{100, 100, 0x21, 100}));

    // A paste announces no buttons.
    log.texts.clear();
    // The same arguments as a paste into an existing page. The forty buttons are read again, but
    // only the caching step is reported.
    ASSERT_EQ(loaded.ReadPageData(&member, panel.ButtonServices(), 0, -1, -1, 0), S_OK);
    EXPECT_EQ(log.texts, (std::vector<std::string>{"Caching design view data..."}));
    // log was declared after docManager and is destroyed before it, so it has to be taken off the
    // list first.
    docManager.RemoveProgressTarget(&log);
}

}  // namespace
