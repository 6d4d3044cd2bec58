// The panel's lookups on the action containers of its holders and buttons
// and its copied lists: which object answers, what an unsupported event or an
// object without container gives, the trees written, the image list without
// the dynamic-image records, and the ids of the pages in memory only.
#include "StoredPagesFixture.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7DynamicImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PanelTest;

namespace {

// Page events are 0, 1 and 4..13; button events at most 2..21 (the button's
// type takes some of them).
constexpr std::int32_t kPageEventCount = 12;
// Both counts are upper bounds that the rows compare with. Indices 0, 1 and 4 to 13 make 2 + 10 =
// 12, and 2 to 21 make 20.
constexpr std::int32_t kButtonEventCount = 20;

// Gives the tests an ordinary page with actions on event 0, a general button on it with one action
// on event 2, and a popup page in memory whose button 4 has no actions added. The tests use these
// ids, codes and texts as literals, so a change in the constructor has to be followed there.
class PanelLookupsTest : public StoredPagesFixture {
protected:
    PanelLookupsTest()
    {
        // The arguments after the container are event, action type, code and text. The type 3
        // action sits between the two of type 5, so that a query by type has something to skip and
        // an order to keep.
        AddAction(PageOf(pageId)->GetActionContainer(), 0, 5, 7, "Main");
        AddAction(PageOf(pageId)->GetActionContainer(), 0, 3, 2, "Clock");
        AddAction(PageOf(pageId)->GetActionContainer(), 0, 5, 9, "Lights");
        general = AddButton(pageId, 3);
        AddAction(general->GetActionContainer(), 2, 5, 4, "Main");
        // The popup list entry comes first because it yields the id under which the page object is
        // then added.
        popupId = AddPopupEntry(*panel, "Menu", 1);
        auto made = std::make_unique<CQ7PopupPage>(panel);
        made->SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE);
        EXPECT_EQ(S_OK, panel->AddPopupPage(&made, popupId));
        // The popup is fetched again by its id: AddPopupPage got the address of the owning pointer
        // and can take the object out of it, so made is not used any more.
        CQ7PopupPage* popup = nullptr;
        panel->GetPopupPage(popupId, &popup);
        auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
        EXPECT_EQ(popup->AddButton(&b, 4, CQ7Page::kAddLoad), S_OK);
    }

    CQ7Button* general = nullptr;
    std::int32_t popupId = 0;
};

}  // namespace

// Separates two kinds of no: S_OK with flag 0 means a container exists but does not take the
// event, while S_FALSE means that the holder or button has no container at all.
TEST_F(PanelLookupsTest, ContainersAnswerByHolderAndButton)
{
    struct Row {
        const char* what;
        std::int32_t holder;
        std::int32_t button;
        std::int32_t eventIndex;
        HRESULT check;
        HRESULT supports;
        // -1 stands for supported and 0 for not supported, the two values of a VARIANT_BOOL.
        std::int16_t flag;
    };
    const std::vector<Row> rows = {
        // The panel's own container takes no event.
        {"panel", 0, 0, 0, S_OK, S_OK, 0},
        {"panel, any button", -3, 7, 2, S_OK, S_OK, 0},
        {"page, its event", pageId, 0, 0, S_OK, S_OK, -1},
        {"page, a gesture", pageId, 0, 13, S_OK, S_OK, -1},
        {"page, a button event", pageId, 0, 2, S_OK, S_OK, 0},
        {"general button, press", pageId, 3, 2, S_OK, S_OK, -1},
        {"general button, a page event", pageId, 3, 0, S_OK, S_OK, 0},
        {"no such button", pageId, 9, 2, S_FALSE, S_FALSE, 0},
        {"popup page itself", popupId, 0, 0, S_FALSE, S_FALSE, 0},
        {"popup page's button", popupId, 4, 21, S_OK, S_OK, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(panel->CheckActionContainer(row.holder, row.button), row.check);
        // 5 is neither of the two answers, so a call that left the flag unwritten would be
        // noticed. The S_FALSE rows are expected to write 0 as well.
        std::int16_t flag = 5;
        EXPECT_EQ(panel->SupportsEvent(&flag, row.eventIndex, row.holder, row.button), row.supports);
        EXPECT_EQ(flag, row.flag);
        // Index 22 and a null flag are refused first; the flag stays.
        flag = 5;
        // Rows such as button 9 give S_FALSE for a valid index. E_INVALIDARG for the same row
        // shows that the arguments are checked before the container is looked up.
        EXPECT_EQ(panel->SupportsEvent(&flag, 22, row.holder, row.button), E_INVALIDARG);
        EXPECT_EQ(flag, 5);
        EXPECT_EQ(panel->SupportsEvent(nullptr, 0, row.holder, row.button), E_INVALIDARG);
    }

    // Holder 0 or less is always the panel's one container, made with it.
    Q8DataModel::CQ8ActionContainer* own = nullptr;
    Q8DataModel::CQ8ActionContainer* again = nullptr;
    ASSERT_EQ(panel->GetActionContainer(0, 0, &own), S_OK);
    ASSERT_EQ(panel->GetActionContainer(-3, 7, &again), S_OK);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, again);
    EXPECT_EQ(own, panel->PanelActionContainer());
    Q8DataModel::CQ8ActionList* list = nullptr;
    // The panel's container exists but supports no event, so asking it for event 0 gives S_FALSE
    // and no list.
    EXPECT_EQ(panel->GetEventActionList(&list, 0, 0, 0), S_FALSE);
    EXPECT_EQ(list, nullptr);

    // The same button turned into a type without actions has no container.
    ASSERT_EQ(general->ChangeType(VARIANT::I2(2)), S_OK);
    // Guards the premise of the next checks: they mean something only as long as type 2 is a type
    // without actions.
    ASSERT_FALSE(ButtonTypeHasActions(2));
    // The same holder and button answered S_OK in the rows above, so the answer follows the
    // button's present type.
    EXPECT_EQ(panel->CheckActionContainer(pageId, 3), S_FALSE);
    std::int16_t flag = 5;
    EXPECT_EQ(panel->SupportsEvent(&flag, 2, pageId, 3), S_FALSE);
    EXPECT_EQ(flag, 0);
}

TEST_F(PanelLookupsTest, EventQueriesForwardToTheSupportingContainer)
{
    // One action's property: the page flip's code of the first item.
    VARIANT code;
    // After the output come the action's position in the event, the event, the property id, the
    // holder and the button. With 0, 2, 0x748, pageId, 3 this reads the first action of event 2 on
    // button 3, whose code was set to 4.
    ASSERT_EQ(panel->GetEventActionProperty(&code, 0, 0, 0x748, pageId, 0), S_OK);
    EXPECT_EQ(code.vt(), VT_I2);
    EXPECT_EQ(code.iVal(), 7);
    ASSERT_EQ(panel->GetEventActionProperty(&code, 0, 2, 0x748, pageId, 3), S_OK);
    EXPECT_EQ(code.iVal(), 4);
    EXPECT_EQ(panel->GetEventActionProperty(nullptr, 0, 0, 0x748, pageId, 0), E_INVALIDARG);
    // One variant goes through all three refused queries, so the single IsEmpty check at the end
    // covers them together.
    VARIANT untouched;
    EXPECT_EQ(panel->GetEventActionProperty(&untouched, 0, 2, 0x748, pageId, 0), S_FALSE);  // not a page event
    EXPECT_EQ(panel->GetEventActionProperty(&untouched, 0, 0, 0x748, 0, 0), S_FALSE);      // the panel's: no events
    EXPECT_EQ(panel->GetEventActionProperty(&untouched, 0, 2, 0x748, popupId, 0), S_FALSE);
    EXPECT_TRUE(untouched.IsEmpty());

    // Copies of the event's actions of a type, in order.
    Q8DataModel::CQ8ActionSequence flips;
    // Event 0 holds the types 5, 3, 5 in this order. Asking for type 5 gives Main and Lights, and
    // asking for type 3 gives Clock alone.
    ASSERT_EQ(panel->GetEventActionItems(0, 5, &flips, pageId, 0), S_OK);
    ASSERT_EQ(flips.size(), 2u);
    EXPECT_EQ(flips[0]->GetTextValue(), "Main");
    EXPECT_EQ(flips[1]->GetTextValue(), "Lights");
    Q8DataModel::CQ8ActionSequence launches;
    ASSERT_EQ(panel->GetEventActionItems(0, 3, &launches, pageId, 0), S_OK);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]->GetTextValue(), "Clock");
    Q8DataModel::CQ8ActionSequence none;
    EXPECT_EQ(panel->GetEventActionItems(3, 5, &none, pageId, 0), S_FALSE);  // a button event
    EXPECT_EQ(panel->GetEventActionItems(0, 5, &none, 0, 0), S_FALSE);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(panel->GetEventActionItems(0, 5, nullptr, pageId, 0), E_INVALIDARG);

    // One event in a new tree: the event item holding the three actions.
    std::unique_ptr<CQ7DataModelItem> tree;
    // Unlike the query by type, this writes the whole event: types 5, 3 and 5 give three children.
    ASSERT_EQ(panel->WriteEventData(&tree, 0, pageId, 0, 0), S_OK);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->PropertyId(), Q8DataModel::EventIndexToPropertyId(0));
    EXPECT_EQ(tree->ChildCount(), 3);
    std::unique_ptr<CQ7DataModelItem> nothing;
    EXPECT_EQ(panel->WriteEventData(&nothing, 0, 0, 0, 0), S_FALSE);
    EXPECT_EQ(panel->WriteEventData(&nothing, 2, pageId, 0, 0), S_FALSE);
    EXPECT_EQ(panel->WriteEventData(&nothing, 0, popupId, 0, 0), S_FALSE);
    EXPECT_EQ(nothing, nullptr);
    EXPECT_EQ(panel->WriteEventData(nullptr, 0, pageId, 0, 0), E_INVALIDARG);
}

// Compares each written tree with the live container of the same object, so the expected number of
// event items is not fixed in the rows.
TEST_F(PanelLookupsTest, ContainerTreesHaveTheRootOfTheirObject)
{
    struct Row {
        const char* what;
        std::int32_t holder;
        std::int32_t button;
        HRESULT result;
        std::int32_t rootId;  // 0: nothing written
        std::int32_t events;  // at most
    };
    // Buttons on ordinary and popup pages share the root 0x301. The panel's row shows that S_OK
    // does not promise any children: its root 0x101 is written with none below it.
    const std::vector<Row> rows = {
        {"page", pageId, 0, S_OK, 0x201, kPageEventCount},
        {"button", pageId, 3, S_OK, 0x301, kButtonEventCount},
        {"popup page's button", popupId, 4, S_OK, 0x301, kButtonEventCount},
        {"panel, no events of its own", 0, 0, S_OK, 0x101, 0},
        {"popup page", popupId, 0, S_FALSE, 0, 0},
        {"no button", pageId, 8, S_FALSE, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CQ7DataModelItem> tree;
        EXPECT_EQ(panel->WriteActionContainerData(&tree, row.holder, row.button), row.result);
        if (row.rootId == 0) {
            EXPECT_EQ(tree, nullptr);
            // Rows without a container end here, since the container lookup further down is
            // asserted to succeed.
            continue;
        }
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->PropertyId(), row.rootId);
        // One event item for every event the object's container supports.
        Q8DataModel::CQ8ActionContainer* container = nullptr;
        ASSERT_EQ(panel->GetActionContainer(row.holder, row.button, &container), S_OK);
        std::int32_t supported = 0;
        // Runs over all indices from 0 to 21 that SupportsEvent takes; 22 is refused as an
        // argument.
        for (std::int32_t e = 0; e <= 21; ++e) supported += container->SupportsEvent(e) ? 1 : 0;
        EXPECT_EQ(tree->ChildCount(), supported);
        EXPECT_LE(supported, row.events);
    }
    EXPECT_EQ(panel->WriteActionContainerData(nullptr, pageId, 0), E_INVALIDARG);
}

TEST_F(PanelLookupsTest, ListsCopyAndLeaveOutWhatTheRulesSay)
{
    // Pages 1 and 3 in memory, page 2 only in the page list.
    const std::int32_t listed = AddPageEntry(*panel, "Listed");
    const std::int32_t third = LoadedPage("Third");
    // Fixes the order of the ids, with the page that is merely listed between the two in memory.
    // The expected list below relies on it.
    ASSERT_LT(pageId, listed);
    ASSERT_LT(listed, third);
    // The stale 99 shows that the output is replaced and not appended to.
    std::vector<std::int32_t> ids = {99};
    // S_FALSE comes back although the ids were filled in, and also for a null output, so the
    // result says nothing about whether ids were found.
    EXPECT_EQ(panel->GetPageIDs(&ids), S_FALSE);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{pageId, third}));
    EXPECT_EQ(panel->GetPageIDs(nullptr), S_FALSE);
    AddPopupEntry(*panel, "Listed popup", 1);
    EXPECT_EQ(panel->GetPopupPageIDs(&ids), S_FALSE);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{popupId}));

    // The dynamic-image records (named 0x04 and the name) only with -1.
    std::vector<CQ7Image> images = {CQ7Image("old.png", 1, 1, 1, 24, panel)};
    EXPECT_EQ(panel->GetImageList(&images, VARIANT_FALSE), S_FALSE);  // no record yet
    EXPECT_EQ(images.size(), 1u);                                     // left alone
    panel->ImageCollection()->InsertImage(CQ7Image(std::string("\x04") + "Logo", 10, 10, 11, 24, panel));
    panel->ImageCollection()->InsertImage(CQ7Image("bg.png", 10, 10, 11, 24, panel));
    panel->ImageCollection()->InsertImage(CQ7Image("Alpha.png", 10, 10, 11, 24, panel));
    // Joins the file names into one text, with a space after each and the 0x04 prefix shown as ^
    // to keep a failed comparison readable.
    auto names = [](const std::vector<CQ7Image>& list) {
        std::string s;
        for (const CQ7Image& image : list) {
            const std::string& name = image.FileName();
            s += (name[0] == 0x04 ? "^" + name.substr(1) : name) + " ";
        }
        return s;
    };
    ASSERT_EQ(panel->GetImageList(&images, VARIANT_FALSE), S_OK);
    // bg.png was inserted before Alpha.png but comes after it, so the list does not follow the
    // order of insertion.
    EXPECT_EQ(names(images), "Alpha.png bg.png ");
    ASSERT_EQ(panel->GetImageList(&images, VARIANT_TRUE), S_OK);
    EXPECT_EQ(names(images), "^Logo Alpha.png bg.png ");
    EXPECT_EQ(panel->GetImageList(nullptr, VARIANT_TRUE), S_FALSE);

    std::vector<CQ7Sound> sounds;
    EXPECT_EQ(panel->GetSoundList(&sounds), S_FALSE);
    panel->SoundCollection()->InsertSound(CQ7Sound("beep.wav", 11, panel));
    ASSERT_EQ(panel->GetSoundList(&sounds), S_OK);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].FileName(), "beep.wav");

    // Dynamic images: copies in order, and their count.
    std::vector<CQ7DynamicImage> dynamic;
    std::int32_t count = -1;
    // With no images the list query gives S_FALSE, while the count query succeeds and writes 0
    // over the -1.
    EXPECT_EQ(panel->GetDynamicImageList(&dynamic), S_FALSE);
    ASSERT_EQ(panel->GetDynamicImageCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    for (const char* name : {"Cam", "Weather"}) {
        auto image = std::make_unique<CQ7DynamicImage>(name, 0, "", "", "host", "", std::string(name) + ".png", 0,
                                                       false, false, nullptr);
        ASSERT_EQ(panel->AddDynamicImage(&image, 0), S_OK);
    }
    ASSERT_EQ(panel->GetDynamicImageList(&dynamic), S_OK);
    ASSERT_EQ(dynamic.size(), 2u);
    EXPECT_EQ(dynamic[0].ResourceName(), "Cam");
    EXPECT_EQ(dynamic[1].ResourceName(), "Weather");
    // A null output is answered differently by the two queries: S_FALSE for the list, E_INVALIDARG
    // for the count.
    EXPECT_EQ(panel->GetDynamicImageList(nullptr), S_FALSE);
    ASSERT_EQ(panel->GetDynamicImageCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(panel->GetDynamicImageCount(nullptr), E_INVALIDARG);
}
