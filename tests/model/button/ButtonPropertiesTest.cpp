/*
 * Drives the button through its numbered properties. Tables of ids and values check what getters
 * return in each mode and what setters accept, and a shared table of defaults feeds three of the
 * broader tests. The fixture tests follow a change outward into the panel: its code, drop and data
 * maps, its feature counts and the follow-up commands it queues. Many of them run the change as a
 * command, because some follow-up work and the recording of old values are checked that way.
 */
#include "ButtonTestSupport.h"

#include "model/resources/CQ7ReservedCodeSet.h"
#include "model/resources/CQ7CodeEntryEx.h"

#include <set>

namespace {

// A default-constructed VARIANT is VT_EMPTY, which mode 2 returns when a property holds its
// default and needs no writing.
VARIANT Empty() { return VARIANT(); }

// ---- Getters ----

struct GetterRow {
    // Mode 1 gives the default, mode 0 the current value, and mode 2 the value to write, which is
    // empty when it would only repeat the default.
    std::int32_t id;
    VARIANT def;    // mode 1
    VARIANT cur;    // mode 0 on a new button
    VARIANT mode2;  // mode 2 on a new button
};

TEST(ButtonGetters, ModesOfANewButton)
{
    CQ7Button b;
    // Property 0x30c shows all three modes: the default is 0, a new button holds 4, so mode 2
    // returns 4. Property 0x320 holds its default of 5900, so mode 2 returns nothing.
    const std::vector<GetterRow> rows = {
        {0x302, VARIANT::I4(0), VARIANT::I4(0), Empty()},
        {0x303, VARIANT::I4(0), VARIANT::I4(0), VARIANT::I4(0)},  // no modes
        {0x304, VARIANT::I2(0), VARIANT::I2(0), Empty()},
        {0x306, VARIANT::Bool(false), VARIANT::Bool(false), Empty()},
        {0x307, VARIANT::Bstr(""), VARIANT::Bstr("Button"), VARIANT::Bstr("Button")},
        {0x30c, VARIANT::I2(0), VARIANT::I2(4), VARIANT::I2(4)},
        {0x30f, VARIANT::I4(0), VARIANT::I4(0), Empty()},
        {0x313, VARIANT::Bstr(""), VARIANT::Bstr(""), VARIANT::Bstr("")},  // no modes
        {0x316, VARIANT::I2(2), VARIANT::I2(0), VARIANT::I2(0)},
        {0x317, VARIANT::I2(0), VARIANT::I2(2), VARIANT::I2(2)},
        {0x318, VARIANT::I2(2), VARIANT::I2(2), Empty()},
        {0x320, VARIANT::I4(5900), VARIANT::I4(5900), Empty()},
        {0x322, VARIANT::Bstr(""), VARIANT::Bstr(""), Empty()},
        {0x323, VARIANT::I2(16), VARIANT::I2(16), VARIANT::I2(16)},  // always written
        {0x327, VARIANT::I2(1), VARIANT::I2(1), Empty()},
        {0x32a, VARIANT::I4(1), VARIANT::I4(1), Empty()},
        {0x332, VARIANT::I4(0), VARIANT::I4(0), Empty()},
        {0x336, VARIANT::I4(0), VARIANT::I4(0), VARIANT::I4(0)},  // no modes
        {0x337, VARIANT::I4(255), VARIANT::I4(255), VARIANT::I4(255)},
        {0x338, VARIANT::I4(256), VARIANT::I4(256), VARIANT::I4(256)},
        {0x343, VARIANT::I2(1), VARIANT::I2(1), Empty()},
        {0x34a, VARIANT::I2(0), VARIANT::I4(1), VARIANT::I4(1)},
        {0x353, VARIANT::Bool(false), VARIANT::Bool(true), VARIANT::Bool(true)},
        {0x35a, VARIANT::I2(1), VARIANT::I2(1), Empty()},
        {0x35c, VARIANT::Bool(true), VARIANT::Bool(true), Empty()},
        {0x362, VARIANT::Bool(true), VARIANT::Bool(true), Empty()},
        {0x364, VARIANT::I2(0), VARIANT::I4(0), Empty()},
        {0x366, VARIANT::I2(1), VARIANT::I2(1), Empty()},
        {0x36e, VARIANT::Bstr(""), VARIANT::Bstr(""), Empty()},
    };
    for (const GetterRow& r : rows) {
        SCOPED_TRACE(r.id);
        VARIANT v;
        // rangeLow, rangeHigh, rangeIncrement, copyID and borderStyle ignore the mode
        EXPECT_EQ(b.GetProperty(r.id, &v, 1), S_OK);
        // The default column is compared only for ids below 0x336, leaving out two getters that
        // ignore the mode. Defaults of later ids are checked through PropertyDefaults by the test
        // that uses ExpectModes.
        if (r.id != 0x303 && r.id != 0x313 && r.id < 0x336) {
            EXPECT_EQ(v, r.def) << VariantText(v);
        }
        // These three getters ignore the mode, so even mode 1 must return the current value.
        if (r.id >= 0x336 && r.id <= 0x338) {
            EXPECT_EQ(v, r.cur);
        }
        EXPECT_EQ(b.GetProperty(r.id, &v, 0), S_OK);
        EXPECT_EQ(v, r.cur) << VariantText(v);
        EXPECT_EQ(b.GetProperty(r.id, &v, 2), S_OK);
        EXPECT_EQ(v, r.mode2) << VariantText(v);
    }
    // A null out pointer is answered with S_FALSE, the same result as for an id without a getter.
    EXPECT_EQ(b.GetType(nullptr, 0), S_FALSE);
    VARIANT v;
    EXPECT_EQ(b.GetProperty(0x31b, &v, 0), S_FALSE);  // no getter
    EXPECT_EQ(b.GetProperty(0x363, &v, 0), S_FALSE);
}

TEST(ButtonGetters, DeviationsFromTheModes)
{
    CQ7Button b;
    VARIANT v;
    // The default of 0x35c is true, so here false is the value that has to be written.
    ASSERT_EQ(b.SetProperty(0x35c, VARIANT::Bool(false)), S_OK);
    b.GetShowPages(&v, 2);
    EXPECT_EQ(v, VARIANT::Bool(false));
    ASSERT_EQ(b.SetProperty(0x36f, VARIANT::Bstr("")), S_OK);
    ASSERT_EQ(b.ChangeType(VARIANT::I2(9)), S_OK);
    // Blanks and tabs at both ends are dropped before the text is stored. A text of blanks alone
    // is therefore left with nothing, and mode 2 treats it as the default.
    ASSERT_EQ(b.SetLvDynDataSource(VARIANT::Bstr("  feed \t")), S_OK);
    b.GetLvDynDataSource(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("feed"));
    ASSERT_EQ(b.SetLvDynDataSource(VARIANT::Bstr("   ")), S_OK);
    b.GetLvDynDataSource(&v, 2);
    EXPECT_TRUE(v.IsEmpty());
    ASSERT_EQ(b.SetProperty(0x364, VARIANT::I4(6)), S_OK);
    b.GetLvComponents(&v, 2);
    EXPECT_EQ(v, VARIANT::I4(6));
}

TEST(ButtonGetters, StateCountOfOneStateTypes)
{
    CQ7Button b;
    ASSERT_EQ(b.ChangeType(VARIANT::I2(4)), S_OK);
    b.SetStateAt(1, new CQ7State, 1);
    b.SetStateAt(2, new CQ7State, 1);
    VARIANT v;
    // The test for the default looks at the two states really held, and 2 is the default, so
    // nothing is written. The reported number is 1 all the same, because this type shows one
    // state. With a third state the default no longer matches and mode 2 returns that 1.
    b.GetStateCount(&v, 2);
    EXPECT_TRUE(v.IsEmpty());
    b.GetStateCount(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(1));
    b.SetStateAt(3, new CQ7State, 1);
    b.GetStateCount(&v, 2);
    EXPECT_EQ(v, VARIANT::I2(1));
}

// ---- Plain setters ----

struct SetterRow {
    std::int32_t id;
    VARIANT value;
    HRESULT result;
    VARIANT stored;  // mode 0 afterwards; empty: unchanged check skipped
};

TEST(ButtonSetters, RangesAndTypes)
{
    // Both strings are just too long for their property. For 0x309 the longest accepted text has
    // 4095 characters, which is why substr(1) is used in the row that succeeds.
    const std::string long260(260, 'x');
    const std::string long4096(4096, 'x');
    // Many rows come in pairs around a limit, such as 20 and 21 for 0x305. Others hold a number
    // that is in range but has the wrong VARIANT type, such as VT_I4 3 for the same property. A
    // refused row expects the value a new button starts with.
    const std::vector<SetterRow> rows = {
        {0x305, VARIANT::I2(20), S_OK, VARIANT::I2(20)},
        {0x305, VARIANT::I2(21), S_FALSE, VARIANT::I2(0)},
        {0x305, VARIANT::I4(3), S_FALSE, VARIANT::I2(0)},
        {0x30f, VARIANT::I4(-1), S_FALSE, VARIANT::I4(0)},
        {0x314, VARIANT::I4(32767), S_OK, VARIANT::I4(32767)},
        {0x314, VARIANT::I4(32768), S_FALSE, VARIANT::I4(0)},
        {0x317, VARIANT::I2(256), S_OK, VARIANT::I2(256)},
        {0x317, VARIANT::I2(257), S_FALSE, VARIANT::I2(2)},
        {0x323, VARIANT::I2(7), S_FALSE, VARIANT::I2(16)},
        {0x323, VARIANT::I2(24), S_OK, VARIANT::I2(24)},
        {0x327, VARIANT::I2(6), S_FALSE, VARIANT::I2(1)},
        {0x32e, VARIANT::I2(7), S_OK, VARIANT::I2(7)},
        {0x32e, VARIANT::I2(8), S_FALSE, VARIANT::I2(0)},
        {0x335, VARIANT::I2(4), S_OK, VARIANT::I2(4)},
        {0x338, VARIANT::I4(0), S_FALSE, VARIANT::I4(256)},
        {0x343, VARIANT::I2(0), S_FALSE, VARIANT::I2(1)},
        {0x345, VARIANT::I2(2), S_FALSE, VARIANT::I2(0)},
        {0x346, VARIANT::I2(2000), S_OK, VARIANT::I2(2000)},
        {0x346, VARIANT::I2(0), S_FALSE, VARIANT::I2(0)},  // equal value refused
        {0x359, VARIANT::I2(101), S_FALSE, VARIANT::I2(0)},
        {0x35a, VARIANT::I2(2), S_OK, VARIANT::I2(2)},
        {0x360, VARIANT::I2(2048), S_OK, VARIANT::I2(2048)},
        {0x360, VARIANT::I2(0), S_FALSE, VARIANT::I2(0)},  // equal value refused
        {0x31d, VARIANT::Bool(true), S_OK, VARIANT::Bool(true)},
        {0x31d, VARIANT::I2(-1), S_FALSE, VARIANT::Bool(false)},
        {0x309, VARIANT::Bstr(long4096.substr(1)), S_OK, VARIANT::Bstr(long4096.substr(1))},
        {0x309, VARIANT::Bstr(long4096), S_FALSE, VARIANT::Bstr("")},
        {0x31f, VARIANT::Bstr(long260), S_FALSE, VARIANT::Bstr("")},
        {0x322, VARIANT::Bstr("s3cret"), S_OK, VARIANT::Bstr("s3cret")},
        {0x322, VARIANT::I4(1), S_FALSE, VARIANT::Bstr("")},
        {0x344, VARIANT::Bstr("*#"), S_OK, VARIANT::Bstr("*")},
        {0x312, VARIANT::I2(0), S_FALSE, VARIANT::I2(0)},  // equal value refused
        {0x312, VARIANT::I2(3), S_FALSE, VARIANT::I2(0)},
        {0x310, VARIANT::I2(0), S_FALSE, VARIANT::I2(0)},  // equal value refused
        {0x336, VARIANT::I4(255), S_FALSE, VARIANT::I4(0)},  // not below rangeHigh
        {0x337, VARIANT::I4(0), S_FALSE, VARIANT::I4(255)},
        {0x328, VARIANT::I2(2), S_FALSE, VARIANT::I2(0)},  // touch map only for multi-state bar graphs
        {0x316, VARIANT::I2(257), S_FALSE, VARIANT::I2(0)},
        {0x348, VARIANT::Bstr("x"), S_FALSE, VARIANT::Bstr("")},  // not settable
        {0x363, VARIANT::I2(2), S_OK, Empty()},
    };
    for (const SetterRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " " + VariantText(r.value));
        // Each row gets its own panel and button, so no row sees a value left by another. The
        // panel is declared first and is therefore destroyed after the button.
        FakeButtonPanel panel;
        CQ7Button b;
        EXPECT_EQ(b.SetProperty(r.id, r.value), r.result);
        if (!r.stored.IsEmpty()) {
            VARIANT v;
            b.GetProperty(r.id, &v, 0);
            EXPECT_EQ(v, r.stored) << VariantText(v);
        }
    }
    CQ7Button b;
    ASSERT_EQ(b.SetProperty(0x363, VARIANT::I2(2)), S_OK);  // retired item type becomes components
    VARIANT v;
    // Property 0x363 has no getter, so the effect is read through 0x364, where the 2 that was set
    // appears as 6.
    b.GetLvComponents(&v, 0);
    EXPECT_EQ(v, VARIANT::I4(6));
}

class ButtonSetterFixture : public ButtonFixture {};

TEST_F(ButtonSetterFixture, PositionAndSizeBeyondThePage)
{
    // With a page width of 800 and a button width of 200, left 600 just fits. Left 700 would end
    // at 900, and width 201 at left 600 would end at 801, so both are refused.
    button->SetBoundWidth(800);
    ASSERT_EQ(button->SetWidth(VARIANT::I2(200)), S_OK);
    // The cast is needed because the literal does not fit a signed 32-bit HRESULT. Such codes have
    // the top bit set and count as failures, whereas S_FALSE passes a SUCCEEDED test.
    EXPECT_EQ(button->SetLeft(VARIANT::I2(700)), static_cast<HRESULT>(0xF0000839));
    EXPECT_EQ(button->SetLeft(VARIANT::I2(600)), S_OK);
    EXPECT_EQ(button->SetWidth(VARIANT::I2(201)), static_cast<HRESULT>(0xF0000839));
    EXPECT_EQ(button->SetTop(VARIANT::I2(2045)), static_cast<HRESULT>(0xF0000840));
    EXPECT_EQ(button->SetLeft(VARIANT::I4(1)), S_FALSE);

    FakeHolder& map = Holder(Q7HolderKind::ExternalButtonMap, 1005, "Front");
    CQ7Button* external = MakeButton(2, "Ext", 0);
    map.Add(external);
    ASSERT_EQ(external->ChangeType(VARIANT::I2(12)), S_OK);
    auto command = ButtonSet(0x30a, VARIANT::I2(10), external);
    // While a command is attached, this button of an external map refuses both a move and a type
    // change. After the command is detached, the same SetLeft call goes through.
    external->SetCommand(command.get());
    EXPECT_EQ(external->SetLeft(VARIANT::I2(10)), S_FALSE);
    EXPECT_EQ(external->ChangeType(VARIANT::I2(0)), S_FALSE);
    external->SetCommand(nullptr);
    EXPECT_EQ(external->SetLeft(VARIANT::I2(10)), S_OK);
}

TEST_F(ButtonSetterFixture, RenamingKeepsTheMapsInStep)
{
    // The channel code and the drop target each keep a copy of the button's name in a panel map.
    // Both entries have to exist before the rename, or there would be nothing to follow it.
    ASSERT_EQ(button->SetChannel(VARIANT::I4(12)), S_OK);
    ASSERT_EQ(button->SetDragType(VARIANT::I2(2)), S_OK);
    EXPECT_EQ(panel.dropTargets.at({4, 7}), "Knob");
    ASSERT_EQ(button->SetName(VARIANT::Bstr("Dial")), S_OK);
    EXPECT_EQ(button->Name(), "Dial");
    EXPECT_EQ(panel.Code(kCodeMapChannel, 4, 7)->buttonName, "Dial");
    EXPECT_EQ(panel.dropTargets.at({4, 7}), "Dial");
    EXPECT_EQ(panel.Code(kCodeMapAddress, 4, 7), nullptr);  // no address code, no entry
    // The call reports success, yet the stored name keeps its old spelling.
    ASSERT_EQ(button->SetName(VARIANT::Bstr("DIAL")), S_OK);
    EXPECT_EQ(button->Name(), "Dial");  // a change of letter case only is no change
}

TEST_F(ButtonSetterFixture, DragTypeAndDropGroupMaps)
{
    // Drag type 2 registers the button as a drop target, and any earlier entry must go when the
    // type changes to 1.
    ASSERT_EQ(button->SetDragType(VARIANT::I2(2)), S_OK);
    EXPECT_EQ(panel.dropTargets.count({4, 7}), 1u);
    ASSERT_EQ(button->SetDragType(VARIANT::I2(1)), S_OK);
    EXPECT_EQ(panel.dropTargets.count({4, 7}), 0u);
    // The panel knows the group by name and gives its number, and that number is what the map
    // stores for the button.
    panel.dropGroups["Targets"] = 5;
    ASSERT_EQ(button->SetDropGroup(VARIANT::Bstr("Targets")), S_OK);
    EXPECT_EQ(panel.dropGroupMaps.at({4, 7}).first, 5);
    EXPECT_EQ(button->SetDropGroup(VARIANT::Bstr("Targets")), S_FALSE);  // equal value refused
    // While the reading flag is set, the change is refused and the group stays as it was.
    button->SetReadingFlag(VARIANT_TRUE);
    EXPECT_EQ(button->SetDropGroup(VARIANT::Bstr("")), S_FALSE);
    button->SetReadingFlag(VARIANT_FALSE);
    // The panel has no group called Other. The name is accepted, but the entry for the former
    // group has to disappear, since there is no number to replace it with.
    ASSERT_EQ(button->SetDropGroup(VARIANT::Bstr("Other")), S_OK);
    EXPECT_EQ(panel.dropGroupMaps.count({4, 7}), 0u);
}

TEST_F(ButtonSetterFixture, AbovePopupsCountsAndRaisesTheZOrder)
{
    // A button on a popup page cannot be placed above popups, so the setter refuses it there.
    FakeHolder& popup = Holder(Q7HolderKind::PopupPage, 502, "Pop");
    CQ7Button* onPopup = MakeButton(3, "p", 0);
    popup.Add(onPopup);
    EXPECT_EQ(onPopup->SetAbovePopups(VARIANT::Bool(true)), S_FALSE);

    auto command = ButtonSet(0x30e, VARIANT::Bool(true));
    ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureButtonsAbovePopups), 1);
    // Bit 30 lifts the z-order far above ordinary values: 1073741824 + 7 is 1073741831. The rise
    // is also queued as a change of property 0x30f, which the last check looks for.
    EXPECT_EQ(button->GetZOrderValue(), (1 << 30) + 7);
    ASSERT_FALSE(panel.queued.empty());
    EXPECT_EQ(panel.queued.back()->DataItem()->PropertyId(), 0x30f);
}

TEST_F(ButtonSetterFixture, TouchMapMustBeAnImageOfThePanel)
{
    // The panel has no such image, so the name is refused. With the last argument set to true the
    // same name is accepted.
    EXPECT_EQ(button->SetTouchMap(VARIANT::Bstr("map.png"), VARIANT_FALSE, VARIANT_FALSE), S_FALSE);
    EXPECT_EQ(button->SetTouchMap(VARIANT::Bstr("map.png"), VARIANT_FALSE, VARIANT_TRUE), S_OK);
    EXPECT_EQ(button->GetTouchMapText(), "map.png");
    panel.pasting = VARIANT_TRUE;
    // When a paste does not retain image references, the setter still reports success but drops
    // the name it was given.
    panel.pasteControls[PasteControl::RetainImageReferences] = VARIANT_FALSE;
    EXPECT_EQ(button->SetTouchMap(VARIANT::Bstr("other.png"), VARIANT_FALSE, VARIANT_TRUE), S_OK);
    EXPECT_EQ(button->GetTouchMapText(), "");
}

TEST_F(ButtonSetterFixture, BorderStyleOfComputerControlButtons)
{
    ASSERT_EQ(button->ChangeType(VARIANT::I2(6)), S_OK);
    // For type 6 a named border is refused, while taking the border away is still allowed.
    EXPECT_EQ(button->SetBorderStyle(VARIANT::Bstr("Single Line")), S_FALSE);
    EXPECT_EQ(button->SetBorderStyle(VARIANT::Bstr("")), S_OK);
}

TEST_F(ButtonSetterFixture, ListViewGeometry)
{
    ASSERT_EQ(button->SetWidth(VARIANT::I2(200)), S_OK);
    ASSERT_EQ(button->SetHeight(VARIANT::I2(100)), S_OK);
    // A second button stays a general one, to show that the column limit applies only after the
    // change to a list view.
    CQ7Button* general = MakeButton(9, "g", 0);
    EXPECT_EQ(general->SetLvGridColumns(VARIANT::I2(5)), S_OK);  // a general button stores any value
    ASSERT_EQ(button->ChangeType(VARIANT::I2(9)), S_OK);
    struct Row {
        std::int32_t id;
        std::int16_t value;
        HRESULT result;
    };
    // The rows run in order on one button, so each accepted value is in force for the rows after
    // it. In a width of 200, four columns of 48 take 192 and fit, while five would take 240. The
    // accepted column width of 49 then still fits four times, as 196. For 0x36b, a value too large
    // and one too small give different codes.
    const std::vector<Row> rows = {
        {0x366, 5, static_cast<HRESULT>(0xF0000858)}, {0x366, 4, S_OK},
        {0x366, 0, static_cast<HRESULT>(0xF0000858)}, {0x365, 47, static_cast<HRESULT>(0xF0000867)},
        {0x365, 48 + 1, S_OK},                         {0x368, 4, static_cast<HRESULT>(0xF0000857)},
        {0x369, 95, S_OK},                             {0x36b, 30, static_cast<HRESULT>(0xF0000859)},
        {0x36b, 20, static_cast<HRESULT>(0xF000085F)}, {0x36b, 25, S_OK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + "=" + std::to_string(r.value));
        EXPECT_EQ(button->SetProperty(r.id, VARIANT::I2(r.value)), r.result);
    }
}

TEST_F(ButtonSetterFixture, SubPageSetAndDynamicDataMaps)
{
    // A set number of 3 is recorded in the panel under holder 4 and button 7. Setting 0 has to
    // remove the entry, not store a zero.
    ASSERT_EQ(button->SetSubPageSet(VARIANT::I4(3)), S_OK);
    EXPECT_EQ(panel.subPageMaps.at({4, 7}), 3);
    ASSERT_EQ(button->SetSubPageSet(VARIANT::I4(0)), S_OK);
    EXPECT_EQ(panel.subPageMaps.count({4, 7}), 0u);

    EXPECT_EQ(button->SetLvDynDataSource(VARIANT::Bstr("feed")), S_FALSE);  // list views only
    ASSERT_EQ(button->ChangeType(VARIANT::I2(9)), S_OK);
    ASSERT_EQ(button->SetLvDynDataSource(VARIANT::Bstr("feed")), S_OK);
    ASSERT_EQ(button->SetLvDynDataMapping(VARIANT::Bstr("rows")), S_OK);
    // The entry joins the source and the mapping in one pair, so it must be current after either
    // setter has run.
    EXPECT_EQ(panel.dynDataMaps.at({4, 7}), std::make_pair(std::string("feed"), std::string("rows")));
    // In a paste that does not retain dynamic data, both setters succeed but the texts are
    // dropped. The entry made before the paste has to go as well.
    panel.pasting = VARIANT_TRUE;
    panel.pasteControls[PasteControl::RetainDynamicDataReferences] = VARIANT_FALSE;
    ASSERT_EQ(button->SetLvDynDataSource(VARIANT::Bstr("other")), S_OK);
    ASSERT_EQ(button->SetLvDynDataMapping(VARIANT::Bstr("other")), S_OK);
    VARIANT v;
    button->GetLvDynDataSource(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    EXPECT_EQ(panel.dynDataMaps.count({4, 7}), 0u);
}

TEST_F(ButtonSetterFixture, LevelValueTypeNoneResetsTheLevel)
{
    // Port, code and value type all move away from their defaults first, so the reset below has
    // something to undo.
    ASSERT_EQ(button->SetLevelPort(VARIANT::I4(3)), S_OK);
    ASSERT_EQ(button->SetLevel(VARIANT::I4(9)), S_OK);
    ASSERT_EQ(button->SetLevelValueType(VARIANT::I2(1)), S_OK);
    // Going back to value type 0 restores port 1 and code 0, and it takes the button out of the
    // level code map.
    auto command = ButtonSet(0x32f, VARIANT::I2(0));
    ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
    EXPECT_EQ(button->GetLevelPortNumber(), 1);
    EXPECT_EQ(button->GetLevelCode(), 0);
    EXPECT_EQ(panel.Code(kCodeMapLevel, 4, 7), nullptr);
}

// ---- Code setters ----

class ButtonCodeFixture : public ButtonFixture {
protected:
    // The base set-up runs first because it prepares the panel that receives the record. The
    // record reserves channel 50 on port 1 and names address 7 as a system address, and the tests
    // below build on these two numbers.
    void SetUp() override
    {
        ButtonFixture::SetUp();
        CQ7PPF record;
        record.SetProperty(PanelTypeIdType(), VARIANT::Bstr("TestPanel"));
        CQ7CodeEntryEx reserved;
        reserved.SetCode(VARIANT::I4(50));
        reserved.SetPort(VARIANT::I4(1));
        reserved.SetReservedId(VARIANT::I4(1));
        reserved.SetText(VARIANT::Bstr("Reserved"));
        ASSERT_EQ(record.AddOwnReservedEntry(CQ7PPF::kReservedChannels, reserved), S_OK);
        CQ7CodeEntry system;
        system.SetCode(VARIANT::I4(7));
        system.SetText(VARIANT::Bstr("System"));
        record.AddSystemAddress(system);
        // The vector stores a copy of the local record, so the entries have to be added before
        // this line.
        panel.panelTypes.push_back(record);
    }
    // The property id under which the record keeps the panel type's name.
    static std::int32_t PanelTypeIdType() { return 0x1609; }
};

TEST_F(ButtonCodeFixture, CodeAndPortRanges)
{
    struct Row {
        std::int32_t id;
        VARIANT value;
        HRESULT result;
    };
    // Each limit is tried on both sides: 600 for the level code, 4000 for the channel and address
    // codes. Port 0 is accepted and port 101 is not. The VT_I2 5 is in range but has the wrong
    // type.
    const std::vector<Row> rows = {
        {0x331, VARIANT::I4(601), S_FALSE}, {0x331, VARIANT::I4(600), S_OK}, {0x32b, VARIANT::I4(4000), S_OK},
        {0x32b, VARIANT::I4(4001), S_FALSE}, {0x32d, VARIANT::I4(4000), S_OK}, {0x32d, VARIANT::I4(4001), S_FALSE},
        {0x32d, VARIANT::I2(5), S_FALSE},   {0x32c, VARIANT::I4(101), S_FALSE}, {0x32c, VARIANT::I4(0), S_OK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " " + VariantText(r.value));
        EXPECT_EQ(button->SetProperty(r.id, r.value), r.result);
    }
}

TEST_F(ButtonCodeFixture, ReservedCodes)
{
    // A new button uses channel port 1, where code 50 is reserved, so the code is refused and the
    // old 0 stays.
    EXPECT_EQ(button->SetChannel(VARIANT::I4(50)), static_cast<HRESULT>(0xF000085A));
    EXPECT_EQ(button->GetChannelCode(), 0);
    ASSERT_EQ(button->SetChannelPort(VARIANT::I4(2)), S_OK);
    ASSERT_EQ(button->SetChannel(VARIANT::I4(50)), S_OK);  // free on port 2
    EXPECT_EQ(panel.Code(kCodeMapChannel, 4, 7)->code, 50);
    // Here the code is already 50 and the port is what would cause the clash. That gives a failure
    // code of its own, and the port stays at 2.
    EXPECT_EQ(button->SetChannelPort(VARIANT::I4(1)), static_cast<HRESULT>(0xF000085B));
    EXPECT_EQ(button->GetChannelPortNumber(), 2);
    panel.pasting = VARIANT_TRUE;
    // During a paste the same clash is answered with S_FALSE instead of the failure code, and the
    // port is still left alone.
    EXPECT_EQ(button->SetChannelPort(VARIANT::I4(1)), S_FALSE);
    ASSERT_EQ(button->SetChannelPort(VARIANT::I4(3)), S_OK);
    ASSERT_EQ(button->SetChannelPort(VARIANT::I4(1)), S_FALSE);
    // With the code at 0 there is nothing to clash, so port 1 can now be taken.
    ASSERT_EQ(button->SetChannel(VARIANT::I4(0)), S_OK);
    ASSERT_EQ(button->SetChannelPort(VARIANT::I4(1)), S_OK);
    ASSERT_EQ(button->SetChannel(VARIANT::I4(50)), S_OK);  // during a paste: stored as 0
    EXPECT_EQ(button->GetChannelCode(), 0);
    panel.pasting = VARIANT_FALSE;
    // With the check switched off, the reserved code 50 is stored like any other.
    panel.checkReserved[0] = false;
    ASSERT_EQ(button->SetChannel(VARIANT::I4(50)), S_OK);
    EXPECT_EQ(button->GetChannelCode(), 50);
}

TEST_F(ButtonCodeFixture, PasteWithoutRetainedAddressCodes)
{
    panel.pasting = VARIANT_TRUE;
    // Both setters report success although neither value is kept. The port ends at 0, not at the
    // default of 1.
    panel.pasteControls[PasteControl::RetainAddressCodes] = VARIANT_FALSE;
    ASSERT_EQ(button->SetAddressPort(VARIANT::I4(5)), S_OK);
    ASSERT_EQ(button->SetAddress(VARIANT::I4(9)), S_OK);
    EXPECT_EQ(button->GetAddressPortNumber(), 0);
    EXPECT_EQ(button->GetAddressCode(), 0);
}

TEST_F(ButtonCodeFixture, SetupPortClearsANonSystemCode)
{
    // Address 9 is not among the system addresses, so moving the address port to 100 has to clear
    // it. Address 7 is one and survives the same move further down.
    ASSERT_EQ(button->SetAddress(VARIANT::I4(9)), S_OK);
    auto command = ButtonSet(0x32a, VARIANT::I4(100));
    ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
    EXPECT_EQ(button->GetAddressPortNumber(), 100);
    EXPECT_EQ(button->GetAddressCode(), 0);
    // The port leaves 100 first, so that the second command is a real change again.
    ASSERT_EQ(button->SetAddressPort(VARIANT::I4(1)), S_OK);
    ASSERT_EQ(button->SetAddress(VARIANT::I4(7)), S_OK);  // a system address stays
    auto again = ButtonSet(0x32a, VARIANT::I4(100));
    ASSERT_EQ(button->ExecuteCommand(again.get()), S_OK);
    EXPECT_EQ(button->GetAddressCode(), 7);
}

TEST_F(ButtonCodeFixture, JoystickSecondLevelCode)
{
    ASSERT_EQ(button->ChangeType(VARIANT::I2(4)), S_OK);
    ASSERT_EQ(button->SetLevelPort(VARIANT::I4(2)), S_OK);
    // Earlier steps may have queued commands of their own. Clearing the queue makes the count of
    // one below refer to SetLevel alone.
    panel.queued.clear();
    ASSERT_EQ(button->SetLevel(VARIANT::I4(10)), S_OK);
    // A joystick has two level codes, and the second is the first plus one: 10 gives 11. That
    // second value also goes out as a queued change of property 0x332.
    EXPECT_EQ(button->GetLevelAuxCode(), 11);
    ASSERT_EQ(panel.queued.size(), 1u);
    EXPECT_EQ(panel.queued[0]->DataItem()->PropertyId(), 0x332);
    EXPECT_EQ(panel.Code(kCodeMapLevel, 4, 7)->joystick, VARIANT_TRUE);
    // Setting the level port to 0 clears the second code as well.
    ASSERT_EQ(button->SetLevelPort(VARIANT::I4(0)), S_OK);
    EXPECT_EQ(button->GetLevelAuxCode(), 0);
}

TEST_F(ButtonCodeFixture, ExternalButtonsRegisterOnlyWhenOverriding)
{
    // The lookups below use holder number 1005, so the base added to the map's own number 3 is
    // 1002.
    FakeHolder& map = Holder(Q7HolderKind::ExternalButtonMap, 3 + kExternalHolderBase, "Front");
    CQ7Button* external = MakeButton(2, "Ext", 0);
    map.Add(external);
    ASSERT_EQ(external->SetChannel(VARIANT::I4(8)), S_OK);
    EXPECT_EQ(external->GetChannelCode(), 8);
    // The code is stored in the button, but the panel does not list it yet, as the button does not
    // override anything.
    EXPECT_EQ(panel.Code(kCodeMapChannel, 1005, 2), nullptr);
    ASSERT_EQ(external->SetProperty(0x306, VARIANT::Bool(true)), S_OK);
    // A new code is set after the override flag, and that code has to be listed under the map's
    // name.
    ASSERT_EQ(external->SetChannel(VARIANT::I4(9)), S_OK);
    ASSERT_NE(panel.Code(kCodeMapChannel, 1005, 2), nullptr);
    EXPECT_EQ(panel.Code(kCodeMapChannel, 1005, 2)->holderName, "Front");
}

// ---- Type change ----

class ButtonTypeFixture : public ButtonFixture {};

TEST_F(ButtonTypeFixture, Refusals)
{
    // Types run from 0 to 12, so 13 and -1 are out of range. Type 0 is refused because the button
    // already has it, and the last value because it is VT_I4.
    EXPECT_EQ(button->ChangeType(VARIANT::I2(13)), S_FALSE);
    EXPECT_EQ(button->ChangeType(VARIANT::I2(-1)), S_FALSE);
    EXPECT_EQ(button->ChangeType(VARIANT::I2(0)), S_FALSE);
    EXPECT_EQ(button->ChangeType(VARIANT::I4(1)), S_FALSE);
}

TEST_F(ButtonTypeFixture, LevelCodesFollowTheType)
{
    // Type 2 has one level code. The code 5 and port 3 set here are carried through the type
    // changes that follow.
    ASSERT_EQ(button->ChangeType(VARIANT::I2(2)), S_OK);
    ASSERT_EQ(button->SetLevelPort(VARIANT::I4(3)), S_OK);
    ASSERT_EQ(button->SetLevel(VARIANT::I4(5)), S_OK);
    ASSERT_NE(panel.Code(kCodeMapLevel, 4, 7), nullptr);

    // Level code 5 survives the change to a joystick, and the second code is derived from it as 6.
    // The panel's entry is marked as a joystick entry.
    auto toJoystick = ButtonSet(0x304, VARIANT::I2(4));
    ASSERT_EQ(button->ExecuteCommand(toJoystick.get()), S_OK);
    EXPECT_EQ(button->GetLevelCode(), 5);
    EXPECT_EQ(button->GetLevelAuxCode(), 6);
    EXPECT_EQ(panel.Code(kCodeMapLevel, 4, 7)->joystick, VARIANT_TRUE);

    auto toMulti = ButtonSet(0x304, VARIANT::I2(3));
    ASSERT_EQ(button->ExecuteCommand(toMulti.get()), S_OK);
    EXPECT_EQ(button->GetLevelCode(), 5);
    EXPECT_EQ(button->GetLevelAuxCode(), 6);  // left as it was
    // The second code stays in the button, but the panel must no longer treat the entry as a
    // joystick's.
    EXPECT_EQ(panel.Code(kCodeMapLevel, 4, 7)->joystick, VARIANT_FALSE);

    // A general button has no level, so the code returns to 0, the port to 1, and the map entry is
    // removed.
    auto toGeneral = ButtonSet(0x304, VARIANT::I2(0));
    ASSERT_EQ(button->ExecuteCommand(toGeneral.get()), S_OK);
    EXPECT_EQ(button->GetLevelCode(), 0);
    EXPECT_EQ(button->GetLevelPortNumber(), 1);
    EXPECT_EQ(panel.Code(kCodeMapLevel, 4, 7), nullptr);

    // The queue is cleared so that only this type change is seen. With a level code of 0 there is
    // nothing to carry over, and no change of 0x331 may be queued.
    panel.queued.clear();
    auto zeroToJoystick = ButtonSet(0x304, VARIANT::I2(4));
    ASSERT_EQ(button->ExecuteCommand(zeroToJoystick.get()), S_OK);
    for (const auto& q : panel.queued) EXPECT_NE(q->DataItem()->PropertyId(), 0x331);
}

TEST_F(ButtonTypeFixture, NewBarGraphTakesTheLookOfStateOne)
{
    panel.sounds = {"beep.wav"};
    CQ7State* first = State(*button, 1);
    ASSERT_EQ(first->SetColorBorder(VARIANT::Bstr("#11223344")), S_OK);
    ASSERT_EQ(first->SetOverallOpacity(VARIANT::I2(99)), S_OK);
    ASSERT_EQ(first->SetSound(VARIANT::Bstr("beep.wav"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    // The button first becomes type 3 without a command, so the command below starts from that
    // type.
    ASSERT_EQ(button->ChangeType(VARIANT::I2(3)), S_OK);
    auto toBar = ButtonSet(0x304, VARIANT::I2(2));
    ASSERT_EQ(button->ExecuteCommand(toBar.get()), S_OK);
    VARIANT v;
    State(*button, 2)->GetColorBorder(&v, 0);
    // The copied colour keeps its first three pairs, while the last pair turns from 44 into FF.
    // Opacity and sound are taken over unchanged.
    EXPECT_EQ(v, VARIANT::Bstr("#112233FF"));
    State(*button, 2)->GetOverallOpacity(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(99));
    State(*button, 2)->GetSound(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("beep.wav"));
}

TEST_F(ButtonTypeFixture, NewListViewGetsItsDefaults)
{
    // The font files expected at the end come from these two entries, the plain face for state 1
    // and the italic one for state 2.
    panel.systemFonts["Arial"] = "arial.ttf";
    panel.systemFonts["Arial Italic"] = "ariali.ttf";
    auto command = ButtonSet(0x304, VARIANT::I2(9));
    ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
    EXPECT_EQ(button->GetBorderStyleText(), "Single Line");
    // These values are put in place by the type change itself, since the test sets none of them.
    const std::vector<std::pair<std::int32_t, VARIANT>> expected = {
        {0x364, VARIANT::I4(2)}, {0x367, VARIANT::I2(1)}, {0x365, VARIANT::I2(48)}, {0x366, VARIANT::I2(1)},
        {0x368, VARIANT::I2(5)}, {0x369, VARIANT::I2(95)}, {0x36b, VARIANT::I2(24)},
    };
    for (const auto& e : expected) {
        VARIANT v;
        button->GetProperty(e.first, &v, 0);
        EXPECT_EQ(v, e.second) << e.first;
    }
    VARIANT v;
    State(*button, 1)->GetAltFontFile(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("arial.ttf"));
    State(*button, 2)->GetAltFontFile(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("ariali.ttf"));
    // The border given to the button also has to reach its states.
    EXPECT_EQ(State(*button, 2)->BorderName(), "Single Line");
}

}  // namespace

namespace {

// The defaults of the property table, one row per property with a getter;
// the modes are checked against them on a new button and on one whose
// values were changed.
const std::vector<std::pair<std::int32_t, VARIANT>>& PropertyDefaults()
{
    // The table is built once, on the first call, so the returned reference stays valid. The ids
    // in it also feed the wrong-type and undo tests, so a new row extends those tests too. The
    // VARIANT type of a default counts as much as its number, because the comparison covers both.
    static const std::vector<std::pair<std::int32_t, VARIANT>> rows = {
        {0x302, VARIANT::I4(0)},
        {0x304, VARIANT::I2(0)},
        {0x305, VARIANT::I2(0)},
        {0x306, VARIANT::Bool(false)},
        {0x307, VARIANT::Bstr("")},
        {0x308, VARIANT::Bool(false)},
        {0x309, VARIANT::Bstr("")},
        {0x30a, VARIANT::I2(0)},
        {0x30b, VARIANT::I2(0)},
        {0x30c, VARIANT::I2(0)},
        {0x30d, VARIANT::I2(0)},
        {0x30e, VARIANT::Bool(false)},
        {0x30f, VARIANT::I4(0)},
        {0x310, VARIANT::I2(0)},
        {0x311, VARIANT::Bstr("")},
        {0x312, VARIANT::I2(0)},
        {0x314, VARIANT::I4(0)},
        {0x315, VARIANT::I4(0)},
        {0x316, VARIANT::I2(2)},
        {0x317, VARIANT::I2(0)},
        {0x318, VARIANT::I2(2)},
        {0x319, VARIANT::I2(2)},
        {0x31a, VARIANT::Bool(false)},
        {0x31d, VARIANT::Bool(false)},
        {0x31e, VARIANT::Bool(false)},
        {0x31f, VARIANT::Bstr("")},
        {0x320, VARIANT::I4(5900)},
        {0x321, VARIANT::Bstr("")},
        {0x322, VARIANT::Bstr("")},
        {0x323, VARIANT::I2(16)},
        {0x324, VARIANT::Bool(false)},
        {0x325, VARIANT::Bool(false)},
        {0x326, VARIANT::Bstr("")},
        {0x327, VARIANT::I2(1)},
        {0x328, VARIANT::I2(0)},
        {0x329, VARIANT::Bstr("")},
        {0x32a, VARIANT::I4(1)},
        {0x32b, VARIANT::I4(0)},
        {0x32c, VARIANT::I4(1)},
        {0x32d, VARIANT::I4(0)},
        {0x32e, VARIANT::I2(0)},
        {0x32f, VARIANT::I2(0)},
        {0x330, VARIANT::I4(1)},
        {0x331, VARIANT::I4(0)},
        {0x332, VARIANT::I4(0)},
        {0x333, VARIANT::I4(0)},
        {0x334, VARIANT::I2(0)},
        {0x335, VARIANT::I2(0)},
        {0x339, VARIANT::Bool(false)},
        {0x33a, VARIANT::Bool(false)},
        {0x33b, VARIANT::I2(2)},
        {0x33c, VARIANT::I2(2)},
        {0x33d, VARIANT::Bstr("")},
        {0x33e, VARIANT::Bstr("")},
        {0x33f, VARIANT::Bstr("")},
        {0x340, VARIANT::Bstr("")},
        {0x341, VARIANT::Bstr("")},
        {0x342, VARIANT::Bstr("")},
        {0x343, VARIANT::I2(1)},
        {0x344, VARIANT::Bstr("")},
        {0x345, VARIANT::I2(0)},
        {0x346, VARIANT::I2(0)},
        {0x348, VARIANT::Bstr("")},
        {0x349, VARIANT::Bstr("")},
        {0x34a, VARIANT::I2(0)},
        {0x34b, VARIANT::Bstr("")},
        {0x34c, VARIANT::I2(0)},
        {0x34d, VARIANT::I2(0)},
        {0x34e, VARIANT::I2(0)},
        {0x34f, VARIANT::I2(0)},
        {0x350, VARIANT::I2(0)},
        {0x351, VARIANT::I2(0)},
        {0x352, VARIANT::Bstr("")},
        {0x353, VARIANT::Bool(false)},
        {0x354, VARIANT::Bool(false)},
        {0x355, VARIANT::Bool(false)},
        {0x356, VARIANT::Bstr("")},
        {0x357, VARIANT::I4(0)},
        {0x358, VARIANT::I2(0)},
        {0x359, VARIANT::I2(0)},
        {0x35a, VARIANT::I2(1)},
        {0x35b, VARIANT::Bool(false)},
        {0x35c, VARIANT::Bool(true)},
        {0x35d, VARIANT::Bool(false)},
        {0x35e, VARIANT::Bool(false)},
        {0x35f, VARIANT::Bool(false)},
        {0x360, VARIANT::I2(0)},
        {0x361, VARIANT::Bool(false)},
        {0x362, VARIANT::Bool(true)},
        {0x364, VARIANT::I2(0)},
        {0x365, VARIANT::I2(0)},
        {0x366, VARIANT::I2(1)},
        {0x367, VARIANT::I2(0)},
        {0x368, VARIANT::I2(0)},
        {0x369, VARIANT::I2(0)},
        {0x36a, VARIANT::Bool(false)},
        {0x36b, VARIANT::I2(0)},
        {0x36c, VARIANT::Bool(false)},
        {0x36d, VARIANT::Bool(false)},
        {0x36e, VARIANT::Bstr("")},
        {0x36f, VARIANT::Bstr("")},
    };
    return rows;
}

// Reads each property in all three modes. Mode 1 has to match the table whatever the button holds,
// and mode 2 has to follow from comparing the current value with the default.
void ExpectModes(const CQ7Button& b)
{
    for (const auto& [id, def] : PropertyDefaults()) {
        SCOPED_TRACE(id);
        VARIANT v1, v0, v2;
        ASSERT_EQ(b.GetProperty(id, &v1, 1), S_OK);
        EXPECT_EQ(v1, def) << VariantText(v1);
        ASSERT_EQ(b.GetProperty(id, &v0, 0), S_OK);
        ASSERT_EQ(b.GetProperty(id, &v2, 2), S_OK);
        // Mode 2 returns this value even when it equals the default of 16.
        if (id == 0x323) {  // the colour depth is always written
            EXPECT_EQ(v2, v0);
        } else if (id == 0x316) {
            // A new button has no states while the default is 2, and a type that shows one state
            // reports 1 whatever it holds. Comparing the current value with the default would
            // therefore give the wrong expectation.
            continue;  // the state count has its own rule
        } else if (id == 0x34a || id == 0x364) {  // default VT_I2 0, current VT_I4
            // The default is VT_I2 and the current value VT_I4, so the two zeros would not compare
            // equal. The number is tested by itself instead. On a new button, 0x364 takes the zero
            // branch and 0x34a, which holds 1, takes the other.
            EXPECT_EQ(v0.vt(), VT_I4);
            if (v0.lVal() == 0) {
                EXPECT_TRUE(v2.IsEmpty());
            } else {
                EXPECT_EQ(v2, v0);
            }
        } else if (v0 == def) {
            EXPECT_TRUE(v2.IsEmpty()) << VariantText(v2);
        } else {
            EXPECT_EQ(v2, v0) << VariantText(v2);
        }
    }
}

TEST(ButtonGetters, EveryGetterUnderTheModes)
{
    CQ7Button fresh;
    ExpectModes(fresh);
    CQ7Button changed;
    // The qualified name calls the base class's SetID directly, even if the derived class has its
    // own.
    changed.CQ7DMBase::SetID(9);
    changed.ChangeType(VARIANT::I2(9));
    changed.SetProperty(0x305, VARIANT::I2(3));
    changed.SetProperty(0x31e, VARIANT::Bool(true));
    // A new button holds true here while the default is false, so this change brings the property
    // to its default. The next line does the opposite, moving a property off its default of true.
    changed.SetProperty(0x353, VARIANT::Bool(false));
    changed.SetProperty(0x35c, VARIANT::Bool(false));
    changed.SetProperty(0x323, VARIANT::I2(8));
    changed.SetProperty(0x31f, VARIANT::Bstr("host"));
    changed.SetProperty(0x32a, VARIANT::I4(4));
    changed.SetProperty(0x34a, VARIANT::I4(0));
    changed.SetProperty(0x364, VARIANT::I4(0));
    changed.SetProperty(0x36f, VARIANT::Bstr(" map "));
    ExpectModes(changed);
}

}  // namespace

namespace {

// Every setter demands its one VARIANT type: any other is refused with 1 and
// changes nothing.
TEST(ButtonSetters, EverySetterRefusesAnotherType)
{
    // These five have no row in PropertyDefaults and would be missed if the ids came from the
    // table alone.
    std::vector<std::int32_t> ids = {0x303, 0x313, 0x336, 0x337, 0x338};
    for (const auto& row : PropertyDefaults()) ids.push_back(row.first);
    for (std::int32_t id : ids) {
        if (id == 0x34a) continue;  // taken from the panel type, whatever the value
        SCOPED_TRACE(id);
        CQ7Button b;
        // The whole written button is compared, so a refused setter that changed some other
        // property would show up as well.
        const std::string before = WrittenButton(b);
        // No property in the table holds a VT_R8, so this type is wrong for each of them. An empty
        // VARIANT has to be refused in the same way.
        EXPECT_EQ(b.SetProperty(id, VARIANT::R8(1.0)), S_FALSE);
        EXPECT_EQ(b.SetProperty(id, VARIANT()), S_FALSE);
        EXPECT_EQ(WrittenButton(b), before);
    }
}

}  // namespace

namespace {

// The undo rule of each setter: setting the value a button already holds
// records the old value only for the setters that always record it.
class ButtonUndoRuleFixture : public ButtonFixture {};

TEST_F(ButtonUndoRuleFixture, EqualValueRecordsOnlyWhereAlwaysRecorded)
{
    // Setters listed here save the old value without first checking whether the new one differs.
    // For the other ids tested, setting an equal value must leave the command without a memento.
    const std::set<std::int32_t> always = {
        0x308, 0x31a, 0x31d, 0x31e, 0x339, 0x33a,                      // flags recorded always
        0x314, 0x327, 0x335, 0x343, 0x345, 0x34c, 0x34e, 0x34f, 0x350,  // numbers recorded always
        0x351, 0x358, 0x359, 0x35a, 0x364, 0x367, 0x328,                //
        0x365, 0x366, 0x368, 0x369, 0x36b,                              // list-view geometry
        0x352, 0x356, 0x33d, 0x33e, 0x33f, 0x340, 0x341, 0x342, 0x34b,  // texts recorded always
        0x344, 0x313, 0x36e, 0x36f,                                     //
        0x32a, 0x32b, 0x32c, 0x32d, 0x330, 0x331,                       // codes and ports
    };
    // Own rules elsewhere: the id, the type, the state count, the selection
    // taken from the panel type, the second level code and the layer flag.
    const std::set<std::int32_t> skipped = {0x302, 0x304, 0x316, 0x34a, 0x332, 0x30e};
    // The same five ids missing from the table are added by hand, as in the wrong-type test.
    std::vector<std::int32_t> ids = {0x303, 0x313, 0x336, 0x337, 0x338};
    for (const auto& row : PropertyDefaults())
        if (!skipped.count(row.first)) ids.push_back(row.first);
    for (std::int32_t id : ids) {
        SCOPED_TRACE(id);
        VARIANT current;
        // The current value is read and then set again unchanged, so one button can serve all the
        // ids.
        ASSERT_EQ(button->GetProperty(id, &current, 0), S_OK);
        auto command = ButtonSet(id, current);
        // A setter records the old value in the attached command, so the command has to be in
        // place before the property is set.
        button->SetCommand(command.get());
        // The result is not checked, because some setters answer an equal value with S_FALSE. What
        // counts here is whether a memento was left.
        button->SetProperty(id, current);
        // The command is destroyed at the end of each round, so the button must let go of it
        // first.
        button->SetCommand(nullptr);
        // The check works in both directions: a missing memento fails for the listed ids, and an
        // unexpected one fails for the rest.
        EXPECT_EQ(command->Memento() != nullptr, always.count(id) != 0) << VariantText(current);
    }
}

}  // namespace
