// The General and Programming lists over the shared project: which rows a
// page, popup pages and buttons of several types get on which tab, of which
// kind and with which read-only and hidden marks; merged targets; a locked
// panel; the page-id rule; and the checks of typed scrollbar offsets and
// input masks.
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "support/panels/CBatchPanel.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/CTreePropertyItem.h"
#include "ui/properties/rows/CWeightingPropertyItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using RavlinTestSupport::CBatchPanel;
using Target = CGeneralPropListCtrl::Target;

// The row kinds the tests tell apart. They mix two things: the class of a row and, for text and
// list rows, its mode or style. A list row that takes typed text has no value here, which is why
// the Group row is checked by hand further down.
enum class Kind { Text, MultiLine, Number, FixedList, NumberList, YesNo, Tree, Weighting };

// Tells whether a row is of the given kind, by its class first and then by its mode or list style.
// A null row is of no kind, since each cast of it gives null, so the answer is false and nothing
// is dereferenced.
bool IsKind(const CPropertyItemBase* row, Kind kind)
{
    // Both casts are made before the switch, and each gives null for a row of another class. Each
    // case must therefore test its pointer before it asks for the mode or style.
    const auto* text = dynamic_cast<const CTextPropertyItem*>(row);
    const auto* list = dynamic_cast<const CListPropertyItem*>(row);
    switch (kind) {
    case Kind::Text: return text != nullptr && text->GetMode() == CTextPropertyItem::kText;
    case Kind::MultiLine: return text != nullptr && text->GetMode() == CTextPropertyItem::kMultiLine;
    case Kind::Number: return text != nullptr && text->GetMode() == CTextPropertyItem::kNumber;
    // The style alone does not settle this kind. A weighting row is left out explicitly, so that a
    // row which is also a fixed list counts as Weighting only and the table cannot accept one for
    // the other.
    case Kind::FixedList:
        return list != nullptr && list->GetListStyle() == CListPropertyItem::kFixedList &&
               dynamic_cast<const Ravlin5::CWeightingPropertyItem*>(row) == nullptr;
    case Kind::NumberList: return list != nullptr && list->GetListStyle() == CListPropertyItem::kEditableNumber;
    case Kind::YesNo: return list != nullptr && list->GetListStyle() == CListPropertyItem::kYesNo;
    case Kind::Tree: return dynamic_cast<const CTreePropertyItem*>(row) != nullptr;
    case Kind::Weighting: return dynamic_cast<const Ravlin5::CWeightingPropertyItem*>(row) != nullptr;
    }
    // Each enumerator returns from its own case, so this is reached only by a value outside the
    // enumeration. A kind added to the enum without a case ends here and fails the tests that use
    // it.
    return false;
}

// Gives each test a fresh project and one list per tab over it. No view controller is set in the
// services: these tests change the model through the project and then look at the rows a load
// produces.
class PropertyListRowsTest : public ::testing::Test {
protected:
    PropertyListRowsTest()
    {
        // The document manager has to be in the services before the two lists are constructed from
        // them, so the lists are made in the body and not in the initializer list.
        services.docManager = &project.Manager();
        general = std::make_unique<CGeneralPropListCtrl>(CGeneralPropListCtrl::kGeneral, services);
        programming = std::make_unique<CGeneralPropListCtrl>(CGeneralPropListCtrl::kProgramming, services);
    }
    // Loads (page, button) into the list; a popup page is its own page.
    void Load(CGeneralPropListCtrl& list, std::int32_t page, std::int32_t button)
    {
        // An empty target list stands for the page itself, so a button of 0 loads the page's own
        // properties. For a button the target's page is 0, because the page is already passed
        // beside it.
        std::vector<Target> targets;
        if (button > 0) targets.push_back(Target{0, button});
        // A failed assertion here leaves only this helper, not the calling test, which goes on
        // with whatever the list then holds.
        ASSERT_EQ(list.LoadTargets(project.panelId, page, targets), S_OK);
    }
    // Collects the property ids of the rows, which each row carries as its item data. Hidden rows
    // are not filtered out. Being a set, the result says nothing about the order of the rows or
    // about an id that occurs twice.
    std::set<std::int32_t> RowIds(const CGeneralPropListCtrl& list) const
    {
        std::set<std::int32_t> out;
        for (int i = 0; i < list.GetPropertyItemCount(); ++i)
            out.insert(static_cast<std::int32_t>(list.GetPropertyItem(i)->GetItemData()));
        return out;
    }

    // Declared before the lists so that it is destroyed after them: members go in reverse order,
    // and the lists work on this project's document manager.
    CBatchPanel project;
    CGeneralPropListCtrl::Services services;
    std::unique_ptr<CGeneralPropListCtrl> general;
    std::unique_ptr<CGeneralPropListCtrl> programming;
};

TEST_F(PropertyListRowsTest, ACommandOnTheSharedProjectChangesTheModel)
{
    // Commands carry their values only while the property dictionary is
    // loaded; the shared project loads it as the program does.
    EXPECT_EQ(project.Set(CT_Button, project.pageId, project.generalButton, 0, kPropButtonLeft, VARIANT::I2(55)), 0);
    // The value is read back from the model because the 0 returned by the command does not by
    // itself show that the value arrived.
    EXPECT_EQ(project.Get(kPropButtonLeft, project.pageId, project.generalButton), VARIANT::I2(55));
    EXPECT_EQ(project.Set(CT_Button, project.pageId, project.generalButton, 0, kPropButtonName, VARIANT::Bstr("Zed")),
              0);
    EXPECT_EQ(project.Get(kPropButtonName, project.pageId, project.generalButton), VARIANT::Bstr("Zed"));
}

// Loads each target of the table into both lists and checks one row at a time: present on its tab,
// absent from the other, of the right kind, with the right marks and with the model's value. The
// loop changes nothing in the project, so the order of the entries does not matter.
TEST_F(PropertyListRowsTest, EachTargetShowsItsPropertiesOnTheirTabWithTheirRowKind)
{
    // One expectation. A tab of 0 means the General list and 1 the Programming list. A hidden row
    // is still expected to exist: it must be found and then report itself hidden, which is
    // different from a property the target does not have.
    struct Row {
        const char* what;
        std::int32_t page;  // 0: the project's page
        std::int32_t button;
        std::int32_t property;
        std::int32_t tab;
        Kind kind;
        bool readOnly;
        bool hidden;
    };
    // Stands for the project's page, which the loop fills in for any page id that is not above 0.
    // Popup pages are named by their own ids instead.
    const std::int32_t p = 0;
    const std::vector<Row> rows = {
        {"page name", p, 0, kPropPageName, 0, Kind::Text, false, false},
        {"page description", p, 0, kPropPageDescription, 0, Kind::MultiLine, false, false},
        {"page address port", p, 0, kPropPageAddressPort, 1, Kind::NumberList, false, false},
        {"page channel code", p, 0, kPropPageChannelCode, 1, Kind::NumberList, false, false},
        {"button type", p, project.generalButton, kPropButtonType, 0, Kind::FixedList, false, false},
        {"button name", p, project.generalButton, kPropButtonName, 0, Kind::Text, false, false},
        {"button description", p, project.generalButton, kPropButtonDescription, 0, Kind::MultiLine, false, false},
        {"button left", p, project.generalButton, kPropButtonLeft, 0, Kind::Number, false, false},
        {"z-order is read-only", p, project.generalButton, kPropButtonZOrder, 0, Kind::Number, true, false},
        {"drag type", p, project.generalButton, kPropButtonDragDropType, 0, Kind::FixedList, false, false},
        {"drop group hidden without dragging", p, project.generalButton, kPropButtonDropGroup, 0, Kind::FixedList, false,
         true},
        {"border style", p, project.generalButton, kPropButtonBorderStyle, 0, Kind::Tree, false, false},
        {"feedback", p, project.generalButton, kPropButtonFeedback, 1, Kind::FixedList, false, false},
        {"level control type", p, project.generalButton, kPropButtonLevelControlType, 1, Kind::FixedList, false,
         false},
        {"level port hidden while off", p, project.generalButton, kPropButtonLevelPort, 1, Kind::NumberList, false, true},
        {"bargraph level port", p, project.bargraphButton, kPropButtonLevelPort, 1, Kind::NumberList, false, false},
        {"bargraph value direction", p, project.bargraphButton, kPropButtonValueDirection, 0, Kind::FixedList, false,
         false},
        {"slider name", p, project.bargraphButton, kPropButtonSliderName, 0, Kind::FixedList, false, false},
        {"anchor position", p, project.subPageViewButton, kPropButtonAnchorPosition, 0, Kind::Weighting, false, false},
        {"scrollbar", p, project.subPageViewButton, kPropButtonScrollBar, 0, Kind::YesNo, false, false},
        {"scrollbar offset hidden without a scrollbar", p, project.subPageViewButton, kPropButtonScrollBarOffset, 0,
         Kind::Number, false, true},
        {"list view item layout", p, project.listViewButton, kPropButtonListviewItemLayout, 0, Kind::FixedList,
         false, false},
        {"popup show effect", project.standardPopup, 0, kPropPageShowEffect, 0, Kind::FixedList, false, false},
        {"no effect: its x position hidden", project.standardPopup, 0, kPropPageShowEffectXPos, 0, Kind::NumberList,
         false, true},
        {"no effect: its time hidden", project.standardPopup, 0, kPropPageShowEffectTime, 0, Kind::Number, false,
         true},
        {"popup group", project.standardPopup, 0, kPropPageGroup, 0, Kind::FixedList, false, false},
        {"popup address port", project.standardPopup, 0, kPropPageAddressPort, 1, Kind::NumberList, false, false},
        {"application window type", project.appWindowPopup, 0, kPropPageWindowType, 0, Kind::FixedList, false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Picks the list that should hold the row and the one that should not. Both are loaded
        // with the same target below, as the absence from the second would prove nothing if it
        // showed something else.
        CGeneralPropListCtrl& list = row.tab == 0 ? *general : *programming;
        CGeneralPropListCtrl& other = row.tab == 0 ? *programming : *general;
        Load(list, row.page > 0 ? row.page : project.pageId, row.button);
        Load(other, row.page > 0 ? row.page : project.pageId, row.button);
        const CPropertyItemBase* item = list.FindRow(row.property);
        // Ends the whole test at the first missing row, since the row is dereferenced below; the
        // trace names the entry that failed.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(other.FindRow(row.property), nullptr) << "on the other tab too";
        // The table's FixedList is not what is expected of this row; it only leads into this
        // branch, which asks for the editable text style.
        if (row.kind == Kind::FixedList && row.property == kPropPageGroup) {
            // The Group row takes typed text.
            const auto* l = dynamic_cast<const CListPropertyItem*>(item);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->GetListStyle(), CListPropertyItem::kEditableText);
        } else {
            EXPECT_TRUE(IsKind(item, row.kind));
        }
        EXPECT_EQ(item->IsReadOnly(), row.readOnly);
        EXPECT_EQ(item->IsHidden(), row.hidden);
        // The row shows what the model holds (a border style without its
        // family among the definitions shows none).
        if (row.property == kPropButtonBorderStyle) continue;
        // The same fallback as for loading, so the value is read from the object the row was built
        // for. A value the model holds as empty is not compared, and neither is the anchor
        // position.
        const VARIANT held = project.Get(row.property, row.page > 0 ? row.page : project.pageId, row.button);
        if (!held.IsEmpty() && row.property != kPropButtonAnchorPosition) {
            VARIANT shown = item->GetValue();
            // Equality of variants may depend on their type, so a copy of the row's value is
            // converted in place to the type the model uses. A row holding the text "10" would
            // then match a model value of I2(10).
            EXPECT_EQ(VariantChangeType(&shown, &shown, 0, held.vt()), S_OK);
            EXPECT_EQ(shown, held);
        }
    }
}

TEST_F(PropertyListRowsTest, ThePagesProgrammingTabShowsOnlyItsPortsAndCodes)
{
    Load(*programming, project.pageId, 0);
    // Compares the whole set, so an extra row fails the test just as a missing one does.
    EXPECT_EQ(RowIds(*programming), (std::set<std::int32_t>{kPropPageAddressPort, kPropPageAddressCode,
                                                            kPropPageChannelPort, kPropPageChannelCode}));
}

// Checks merging twice: for two buttons, where the rows must be common to both, and for a popup
// page with a button, where the same property has a different id on each side.
TEST_F(PropertyListRowsTest, SeveralTargetsShowWhatTheyShareWithMixedValuesEmpty)
{
    // Left differs (10 and 110), Top is 10 for both.
    ASSERT_EQ(general->LoadTargets(project.panelId, project.pageId,
                                   {Target{0, project.generalButton}, Target{0, project.multiStateButton}}),
              S_OK);
    ASSERT_NE(general->FindRow(kPropButtonLeft), nullptr);
    // The row stays in the list although the values differ; only its value is empty. With 10 and
    // 110 there is no common Left, while Top keeps its shared 10.
    EXPECT_TRUE(general->FindRow(kPropButtonLeft)->GetValue().IsEmpty());
    EXPECT_EQ(general->FindRow(kPropButtonTop)->GetValue(), VARIANT::I2(10));
    // The Name of buttons merges; a property only the multi-state button has does not.
    EXPECT_NE(general->FindRow(kPropButtonName), nullptr);
    // The one list is loaded with each button alone and then with both, so the ids are copied out
    // before the next load replaces the rows.
    Load(*general, project.pageId, project.multiStateButton);
    const std::set<std::int32_t> multiOnly = RowIds(*general);
    Load(*general, project.pageId, project.generalButton);
    const std::set<std::int32_t> generalOnly = RowIds(*general);
    ASSERT_EQ(general->LoadTargets(project.panelId, project.pageId,
                                   {Target{0, project.generalButton}, Target{0, project.multiStateButton}}),
              S_OK);
    // This goes one way only: each merged row must exist for both buttons. It does not demand that
    // each property they share is shown.
    for (const std::int32_t id : RowIds(*general)) {
        EXPECT_TRUE(multiOnly.count(id) != 0 && generalOnly.count(id) != 0) << std::hex << id;
    }

    // A popup page and a button: Description and the geometry through their
    // related ids; the page's Name never merges.
    ASSERT_EQ(general->LoadTargets(project.panelId, project.pageId,
                                   {Target{project.standardPopup, 0}, Target{0, project.generalButton}}),
              S_OK);
    EXPECT_EQ(general->FindRow(kPropPageName), nullptr);
    EXPECT_EQ(general->FindRow(kPropButtonName), nullptr);
    // The merged row may stand under the page's id or the button's, so it is looked up by either.
    // A plain search by the button's id could miss it.
    for (const std::int32_t id : {kPropButtonLeft, kPropButtonTop, kPropButtonWidth, kPropButtonHeight,
                                  kPropButtonDescription})
        EXPECT_NE(general->FindRowOrRelated(id), nullptr) << std::hex << id;
    EXPECT_EQ(general->FindRowOrRelated(kPropButtonType), nullptr);
}

TEST_F(PropertyListRowsTest, TouchMapIsOfferedOnlyWhenEveryTargetIsAMultiStateBargraph)
{
    // Tells whether the value direction row has an entry with this value. A missing row, or one
    // that is not a list, also gives false, so a false answer means something only once the row is
    // known to be there.
    const auto offers = [&](std::int32_t value) {
        const auto* row = dynamic_cast<const CListPropertyItem*>(general->FindRow(kPropButtonValueDirection));
        if (row == nullptr) return false;
        for (std::size_t i = 0; i < row->GetEntryCount(); ++i)
            if (row->GetEntry(i)->value == VARIANT::I2(static_cast<std::int16_t>(value))) return true;
        return false;
    };
    Load(*general, project.pageId, project.bargraphButton);
    // Shows that the row exists and has entries, without which the refusal of 2 on the next line
    // would pass for the wrong reason.
    EXPECT_TRUE(offers(0));
    EXPECT_FALSE(offers(2));
    ASSERT_EQ(project.Set(CT_Button, project.pageId, project.bargraphButton, 0, kPropButtonType, VARIANT::I2(3)), 0);
    // The same button is loaded again, so the list is emptied first; the rows checked next cannot
    // be those built for the old type.
    general->ResetContent();
    Load(*general, project.pageId, project.bargraphButton);
    EXPECT_TRUE(offers(2));
    // The touch map row shows only while the direction is "touch map".
    ASSERT_NE(general->FindRow(kPropButtonTouchMap), nullptr);
    EXPECT_TRUE(general->FindRow(kPropButtonTouchMap)->IsHidden());
    // It chooses among the panel's images.
    const auto* touchMap = dynamic_cast<const CResourcePropertyItem*>(general->FindRow(kPropButtonTouchMap));
    ASSERT_NE(touchMap, nullptr);
    EXPECT_FALSE(touchMap->IsSound());
}

TEST_F(PropertyListRowsTest, ABargraphsSliderColourIsAColourRowWithoutOpacity)
{
    Load(*general, project.pageId, project.bargraphButton);
    const auto* slider = dynamic_cast<const CQ8ColorPropertyItem*>(general->FindRow(kPropButtonSliderColor));
    // Fails both when the row is missing and when it is of another class, as the cast gives null
    // in either case.
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->GetOpacityFlag());
}

TEST_F(PropertyListRowsTest, ALockedPanelShowsEveryRowReadOnly)
{
    // The lock is set before the lists are loaded, so the rows are built for a panel that is
    // already locked.
    ASSERT_EQ(project.Set(CT_Panel, 0, 0, 0, kPropPanelLockEdits, VARIANT::Bool(true)), 0);
    for (CGeneralPropListCtrl* list : {general.get(), programming.get()}) {
        Load(*list, project.pageId, project.generalButton);
        // Without this an empty list would pass, because the loop below would have nothing to
        // check.
        ASSERT_GT(list->GetPropertyItemCount(), 0);
        EXPECT_TRUE(list->IsAllReadOnly());
        for (int i = 0; i < list->GetPropertyItemCount(); ++i)
            EXPECT_TRUE(list->GetPropertyItem(i)->IsReadOnly()) << list->GetPropertyItem(i)->GetName();
    }
}

TEST_F(PropertyListRowsTest, PageFiveHundredAndOneIsAPageForTheShownPopupPages)
{
    // A list showing page 501 shows the popup pages on it as targets.
    general->LoadTargets(project.panelId, 501, {Target{project.standardPopup, 0}});
    // A target is matched by panel and page together: the popup page given to the load is found,
    // another popup page is not, and the same popup page under another panel id is not either.
    EXPECT_TRUE(general->IsTarget(project.panelId, project.standardPopup, 0));
    EXPECT_FALSE(general->IsTarget(project.panelId, project.subPagePopup, 0));
    EXPECT_FALSE(general->IsTarget(project.panelId + 1, project.standardPopup, 0));
    // A popup page's list shows no other popup page.
    general->LoadTargets(project.panelId, project.subPagePopup, {Target{project.standardPopup, 0}});
    EXPECT_FALSE(general->IsTarget(project.panelId, project.standardPopup, 0));
}

// Runs typed texts through the check without any project or list. Both ends, 0 and 2048, are
// allowed. 204.9 passes as it stands, while 2048.5 is refused, so the fraction counts when the
// value is held against the limit.
TEST(PropertyListChecksTest, ScrollbarOffsetsAreWholePixelsFromZeroTo2048)
{
    // The model keeps the offset in pixels; a decimal is read in that unit.
    const struct {
        const char* text;
        bool passes;
    } rows[] = {{"0", true},      {"2048", true},    {"2049", false}, {"-1", false},  {"204.9", true},
                {"2048.5", false}, {"abc", false}, {"", false},      {"12 ", true},   {"12x", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto refusal = CGeneralPropListCtrl::ValidateScrollbarOffset(VARIANT::Bstr(row.text));
        EXPECT_EQ(!refusal.refused(), row.passes);
        if (refusal.refused()) {
            EXPECT_EQ(refusal.caption, "Scrollbar Offset");
            // For the empty text and the two that are not numbers only the caption is checked. The
            // range message is expected just for numbers outside the range, such as 2049 or -1.
            if (std::string(row.text) != "abc" && *row.text != 0 && std::string(row.text) != "12x")
                EXPECT_EQ(refusal.text, "You must enter a value in the range 0 to 2048.");
        }
    }
    // 5 lies within the range and is still refused, because it comes as a number: this check
    // passes typed text, not an I2 value.
    EXPECT_TRUE(CGeneralPropListCtrl::ValidateScrollbarOffset(VARIANT::I2(5)).refused());
}

TEST(PropertyListChecksTest, InputMasksNeedClosedRangesAndFields)
{
    // The bounds of a range are read as hexadecimal digits, so f is accepted and x is not. A
    // backslash makes the bracket or brace after it plain text, which is why the escaped openers
    // need no closing one.
    const struct {
        const char* mask;
        const char* message;  // empty: passes
    } rows[] = {
        {"", ""},
        {"  ", ""},
        {"[0|9]", ""},
        {"ab[0|f]{x}", ""},
        {"\\[0-9", ""},
        {"\\{", ""},
        {"[0-9]", "Text-input range delimiter ( | ) required."},
        {"[0|x]", "A numeric value is required."},
        {"[|9]", "A numeric value is required."},
        {"[0|9", "A closing bracket ( ] ) is required to terminate the range declaration."},
        {"{}", "One or more characters required."},
        {"ab{}", "One or more characters required."},
        {"{abc", "A closing brace ( } ) is required to terminate the next-field declaration."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mask);
        const auto refusal = CGeneralPropListCtrl::ValidateInputMask(VARIANT::Bstr(row.mask));
        // Covers both outcomes: a mask that passes must leave the text empty, and a refused one
        // must give exactly the message of the rule it breaks.
        EXPECT_EQ(refusal.text, row.message);
        if (refusal.refused()) EXPECT_EQ(refusal.caption, "Input Mask");
    }
}

}  // namespace
