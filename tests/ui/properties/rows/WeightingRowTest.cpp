// The Anchor Position row over the shared project: entries named by the
// sub-page view button's orientation and rebuilt when it changes, with the
// same values either way; a bad orientation or target keeps the entries.
#include "RowsTestSupport.h"

#include "model/button/CQ7Button.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "ui/properties/rows/CWeightingPropertyItem.h"

#include "support/panels/CBatchPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RowsTest;
using Ravlin5::CWeightingPropertyItem;

namespace {

// The project is declared before the grid window and so is destroyed after it. The row in the grid
// uses the project's manager, so this order must stay.
class WeightingRowTest : public ::testing::Test {
protected:
    WeightingRowTest()
    {
        // The dictionary has to be filled before the descriptor can be looked up in it.
        InitializePropertyDictionary();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a constructor.
        // After a failure the descriptor may still be null, and the SetTarget checks of the tests
        // would then fail.
        EXPECT_EQ(FindPropertyDescriptor(kPropButtonAnchorPosition, &descriptor), S_OK);
        row = new CWeightingPropertyItem("Anchor Position", CListPropertyItem::kFixedList, VT_I2,
                                         kPropButtonAnchorPosition);
        // The row needs the manager before SetTarget can read the button's orientation from the
        // project.
        row->SetDocManager(&project.Manager());
        w.grid->InsertPropertyItem(row);
    }
    // Writes each entry as text=value, such as "left=0", so that one comparison covers names,
    // values and order.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < row->GetEntryCount(); ++i)
            out.push_back(row->GetEntry(i)->text + "=" + std::to_string(row->GetEntry(i)->value.iVal()));
        return out;
    }
    RavlinTestSupport::CBatchPanel project;
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    CGridWindow w;
    CWeightingPropertyItem* row = nullptr;
};

}  // namespace

TEST_F(WeightingRowTest, TheEntriesFollowTheButtonsOrientation)
{
    ASSERT_TRUE(project.Built());
    ASSERT_EQ(project.Get(kPropButtonType, project.pageId, project.subPageViewButton), VARIANT::I2(11));
    ASSERT_EQ(row->SetTarget(project.panelId, project.pageId, project.subPageViewButton, descriptor), S_OK);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"left=0", "middle=1", "right=2"}));
    VARIANT middle = VARIANT::I2(1);
    ASSERT_TRUE(row->SetValue(middle));
    EXPECT_EQ(row->GetValueText(), "middle");

    // Changes the button in the model and not through the row; RebuildEntries then reads the new
    // orientation from there.
    ASSERT_EQ(project.ButtonOf(project.subPageViewButton)->SetProperty(kPropButtonOrientation, VARIANT::I2(1)), S_OK);
    EXPECT_EQ(row->RebuildEntries(), S_OK);
    EXPECT_EQ(row->GetOrientation(), 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"top=0", "center=1", "bottom=2"}));
    // The value is still 1, and only its name has changed, from "middle" to "center".
    EXPECT_EQ(row->GetValueText(), "center");
    // S_FALSE reports that the row already has this orientation; the change back to 0 below gives
    // S_OK.
    EXPECT_EQ(row->SetOrientation(1), S_FALSE);
    EXPECT_EQ(row->SetOrientation(0), S_OK);
}

TEST_F(WeightingRowTest, ABadOrientationOrTargetKeepsTheEntriesAndReportsInvalidArgument)
{
    ASSERT_TRUE(project.Built());
    ASSERT_EQ(row->SetTarget(project.panelId, project.pageId, project.subPageViewButton, descriptor), S_OK);
    // The copy is taken after one good SetTarget, so the checks show that a refused call leaves
    // the earlier entries in place.
    const std::vector<std::string> before = Entries();
    // Each of the three calls spoils one argument and keeps the others good: the page, the button,
    // then the descriptor.
    EXPECT_EQ(row->SetTarget(project.panelId, 0, project.subPageViewButton, descriptor), E_INVALIDARG);
    EXPECT_EQ(row->SetTarget(project.panelId, project.pageId, 0, descriptor), E_INVALIDARG);
    EXPECT_EQ(row->SetTarget(project.panelId, project.pageId, project.subPageViewButton, nullptr), E_INVALIDARG);
    EXPECT_EQ(Entries(), before);
    // The values next to the range on both sides; only 0 and 1 are orientations.
    EXPECT_EQ(row->SetOrientation(2), E_INVALIDARG);
    EXPECT_EQ(row->SetOrientation(-1), E_INVALIDARG);
    // The model keeps an orientation of 2 if it takes one; the row refuses it.
    if (project.ButtonOf(project.subPageViewButton)->SetProperty(kPropButtonOrientation, VARIANT::I2(2)) == S_OK &&
        project.Get(kPropButtonOrientation, project.pageId, project.subPageViewButton) == VARIANT::I2(2)) {
        // Reached only if the model took and kept the 2. Here the bad orientation comes from the
        // button itself and not from a caller, and the entries must survive that too.
        EXPECT_EQ(row->RebuildEntries(), E_INVALIDARG);
        EXPECT_EQ(Entries(), before);
    }
    // A row that has no target yet builds nothing.
    CWeightingPropertyItem fresh("Anchor Position", CListPropertyItem::kFixedList, VT_I2, kPropButtonAnchorPosition);
    fresh.SetDocManager(&project.Manager());
    // A missing target gives E_POINTER, while a target with a bad id gives E_INVALIDARG. The
    // refused SetTarget below adds no entries either.
    EXPECT_EQ(fresh.RebuildEntries(), E_POINTER);
    EXPECT_EQ(fresh.SetTarget(project.panelId, 0, project.subPageViewButton, descriptor), E_INVALIDARG);
    EXPECT_EQ(fresh.GetEntryCount(), 0u);
}

TEST_F(WeightingRowTest, TheSharedProjectHoldsWhatTheRowTestsNeed)
{
    ASSERT_TRUE(project.Built());
    EXPECT_EQ(project.Get(kPropPanelScreenWidth, 0), VARIANT::I2(640));
    EXPECT_EQ(project.Get(kPropPanelScreenHeight, 0), VARIANT::I2(480));
    EXPECT_EQ(project.Get(kPropButtonType, project.pageId, project.multiStateButton), VARIANT::I2(1));
    // The multi-state button has four states against the general button's two, so tests can tell
    // the two kinds apart.
    EXPECT_EQ(project.Get(kPropButtonStateCount, project.pageId, project.multiStateButton).iVal(), 4);
    EXPECT_EQ(project.Get(kPropButtonStateCount, project.pageId, project.generalButton).iVal(), 2);
    EXPECT_EQ(project.Get(kPropButtonType, project.pageId, project.bargraphButton), VARIANT::I2(2));
    EXPECT_EQ(project.Get(kPropButtonType, project.pageId, project.listViewButton), VARIANT::I2(9));
    // Pairs of a popup page's id and the type it must have. The id is printed on failure, since
    // the loop would not show which page was wrong.
    const std::vector<std::pair<std::int32_t, std::int16_t>> popups = {
        {project.standardPopup, 1}, {project.subPagePopup, 2}, {project.appWindowPopup, 3}};
    for (const auto& [id, type] : popups) {
        EXPECT_EQ(project.Get(kPropPagePopupType, id), VARIANT::I2(type)) << id;
    }
    EXPECT_EQ(project.standardPopup, 502);
    EXPECT_EQ(project.subPagePopup, 503);
    EXPECT_EQ(project.appWindowPopup, 504);
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    ASSERT_EQ(project.Manager().GetPaletteEntries(project.panelId, 0, &entries), S_OK);
    // Fatal, because the lookups below index the list without checking.
    ASSERT_EQ(entries.size(), 256u);
    // The entries the panel names are checked at their own index, both name and colour; the others
    // of the 256 are not compared.
    for (const auto& e : RavlinTestSupport::CBatchPanel::kEntries) {
        EXPECT_EQ(entries[static_cast<std::size_t>(e.index)].first, e.name);
        EXPECT_EQ(entries[static_cast<std::size_t>(e.index)].second, e.argb);
    }
    // The top byte of an ARGB colour is its alpha, and 0 there means fully transparent whatever
    // the other three bytes hold.
    EXPECT_EQ(entries[RavlinTestSupport::CBatchPanel::kTransparentEntry].second >> 24, 0u);
}
