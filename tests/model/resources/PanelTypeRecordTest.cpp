// The panel-type record: getter modes of its fields and flags, typed
// setters, device ids, colour entries, system and reserved codes, copies.
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeGroup.h"
#include "model/resources/CQ7SysCodeGroup.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

namespace {

// Exercises the panel-type record CQ7PPF through its public calls, each test on records it builds
// itself. Scalar fields and flags go through GetProperty and SetProperty by id and are checked
// again through named accessors. Lists and sets are filled by Add calls and read back through out
// parameters, where a flag decides whether entries of attached groups join the record's own. The
// result codes count as much as the values: S_FALSE answers, for instance, a wrong type, a
// duplicate or an empty list, while E_INVALIDARG answers an unknown property id or a device id
// below 1.
TEST(PanelTypeRecordTest, NewRecordInTheGetterModes)
{
    // (id, value in mode 0 as an integer, reported in mode 2)
    struct Row {
        std::int32_t id;
        VARTYPE type;
        std::int64_t current;
        // Mode 2 leaves out a value equal to its default. The USB type is 0 against a default of
        // 1, so it is reported; the dynamic images flag is true, as by default, so nothing comes
        // back.
        bool reportedInMode2;
    };
    const std::vector<Row> rows = {
        {0x1622, VT_BOOL, -1, false},  // has dynamic images: true, its default
        {0x1633, VT_BOOL, -1, true},   // has sub-page view: true, default false
        {0x1623, VT_BOOL, 0, true},    // has computer control: false, default true
        {0x1625, VT_BOOL, -1, false},  // text entry
        {0x1631, VT_BOOL, -1, true},   // page-flip animations
        {0x1620, VT_BOOL, 0, false},   // private
        {kPropPanelTypeUsbType, VT_I2, 0, true},    // 0, default 1
        {kPropPanelTypePanelSeries, VT_I2, 2, true},
        {kPropPanelTypeRIdaruzType, VT_I2, 2, true},
        {kPropPanelTypeTextRenderingType, VT_I2, 1, true},
        {kPropPanelTypeDeviceClass, VT_I2, 1, false},
        {kPropPanelTypeDynamicSetupPageWidth, VT_I2, 640, false},
        {kPropPanelTypeDynamicSetupPageHeight, VT_I2, 480, false},
        {kPropPanelTypeDeviceId, VT_I4, 0, false},
        {kPropPanelTypeScreenSize, VT_I4, 0, false},
    };
    CQ7PPF record;
    // The flags share one word; 0x1824000 has bits 14, 17, 23 and 24 set. A change to a flag's
    // starting value shows up here as well as in the table.
    EXPECT_EQ(0x1824000u, record.Features());
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.id);
        VARIANT out;
        ASSERT_EQ(S_OK, record.GetProperty(row.id, &out, 0));
        EXPECT_EQ(row.type, out.vt());
        std::int64_t value = 0;
        ASSERT_TRUE(out.GetInteger(value));
        EXPECT_EQ(row.current, value);
        // Put a value in first: a getter that left the variant untouched in mode 2 would still
        // hold 99 and fail the empty check.
        out = VARIANT::I4(99);
        ASSERT_EQ(S_OK, record.GetProperty(row.id, &out, 2));
        EXPECT_EQ(row.reportedInMode2, !out.IsEmpty());
        EXPECT_EQ(S_FALSE, record.GetProperty(row.id, nullptr, 0));
    }
    // The panel type text has its own getter with the same modes: a new record gives nothing in
    // mode 2 but a string variant in mode 0.
    VARIANT text;
    record.GetPanelType(&text, 2);
    EXPECT_TRUE(text.IsEmpty());
    record.GetPanelType(&text, 0);
    EXPECT_EQ(VT_BSTR, text.vt());
    EXPECT_EQ(VARIANT_TRUE, record.HasSubPageView());
    EXPECT_EQ(VARIANT_FALSE, record.HasComputerControl());
    // An id the record does not handle is an error, unlike a null out parameter, which gives
    // S_FALSE.
    EXPECT_EQ(E_INVALIDARG, record.GetProperty(0x1612, &text, 0));
}

TEST(PanelTypeRecordTest, SettersTakeOnlyTheirOwnType)
{
    CQ7PPF record;
    EXPECT_EQ(S_FALSE, record.SetProperty(kPropPanelTypePanelType, VARIANT::I4(1)));
    EXPECT_EQ(S_FALSE, record.SetProperty(kPropPanelTypePanelSeries, VARIANT::I4(1)));
    EXPECT_EQ(S_FALSE, record.SetProperty(kPropPanelTypeDeviceId, VARIANT::I2(1)));
    // As 16 bits, -1 is the same pattern as VARIANT_TRUE, yet it is refused: the variant's type
    // decides, and no conversion is tried.
    EXPECT_EQ(S_FALSE, record.SetProperty(0x1623, VARIANT::I2(-1)));
    // Refused calls must leave the flag word exactly as a new record has it.
    EXPECT_EQ(0x1824000u, record.Features());

    EXPECT_EQ(S_OK, record.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("Panel 7")));
    EXPECT_EQ(S_OK, record.SetProperty(kPropPanelTypePanelSeries, VARIANT::I2(1)));
    EXPECT_EQ(S_OK, record.SetProperty(kPropPanelTypeDeviceId, VARIANT::I4(0x1234)));
    // These three turn flags away from their starting values, two on and one off, so both setting
    // and clearing a bit are covered.
    EXPECT_EQ(S_OK, record.SetProperty(0x1623, VARIANT::Bool(true)));
    EXPECT_EQ(S_OK, record.SetProperty(0x1622, VARIANT::Bool(false)));
    EXPECT_EQ(S_OK, record.SetProperty(0x1620, VARIANT::Bool(true)));
    EXPECT_EQ("Panel 7", record.PanelTypeName());
    EXPECT_EQ(VARIANT_TRUE, record.HasComputerControl());
    EXPECT_EQ(VARIANT_FALSE, record.HasDynamicImages());
    EXPECT_EQ(VARIANT_TRUE, record.IsPrivate());
    VARIANT series = record.GetSeriesVariant();
    EXPECT_EQ(VT_I2, series.vt());
    EXPECT_EQ(1, series.iVal());

    // The index stops at 99. The refused 100 comes first, so the final ID can only come from the
    // accepted call.
    EXPECT_EQ(S_FALSE, record.SetIndex(100));
    EXPECT_EQ(S_OK, record.SetIndex(99));
    EXPECT_EQ(99, record.ID());
}

TEST(PanelTypeRecordTest, DeviceIds)
{
    CQ7PPF record;
    std::vector<std::int32_t> ids;
    EXPECT_EQ(S_FALSE, record.GetDeviceIds(&ids));
    EXPECT_EQ(E_INVALIDARG, record.AddDeviceId(0));
    EXPECT_EQ(E_INVALIDARG, record.AddDeviceId(-4));
    // Added out of order on purpose: 300 then 12 must read back as 12, 300, so the list comes out
    // in ascending order.
    EXPECT_EQ(S_OK, record.AddDeviceId(300));
    EXPECT_EQ(S_OK, record.AddDeviceId(12));
    // A duplicate is refused without an error, and the list read next still holds 300 once.
    EXPECT_EQ(S_FALSE, record.AddDeviceId(300));
    EXPECT_EQ(S_OK, record.GetDeviceIds(&ids));
    EXPECT_EQ(std::vector<std::int32_t>({12, 300}), ids);
    EXPECT_EQ(E_INVALIDARG, record.GetDeviceIds(&ids));  // not empty
    VARIANT_BOOL has = VARIANT_FALSE;
    EXPECT_EQ(S_OK, record.HasDeviceId(12, &has));
    EXPECT_EQ(VARIANT_TRUE, has);
    // The flag is still true from the check for 12, so the call has to write false for an unknown
    // id, not just leave it alone.
    record.HasDeviceId(13, &has);
    EXPECT_EQ(VARIANT_FALSE, has);
    EXPECT_EQ(E_INVALIDARG, record.HasDeviceId(12, nullptr));
}

TEST(PanelTypeRecordTest, ColorEntriesFromColorData)
{
    struct Row {
        const char* data;
        HRESULT expected;
        const char* name;
        // The colour given last in the text becomes firstColor and the one before it secondColor,
        // each with red in the low byte: 10,20,30 gives 0x1e140a.
        std::uint32_t first;
        std::uint32_t second;
    };
    // Bars and commas separate alike, and a run of them counts as one. A name and six numbers are
    // needed. Each number is cut to its low byte, so 256 becomes 0 and -1 becomes 0xff; text after
    // the digits is dropped, so 7x is 7.
    const std::vector<Row> rows = {
        {"Black|0,0,0|255,255,255", S_OK, "Black", 0xFFFFFF, 0},
        {"Black|0,0,0", E_INVALIDARG, "", 0, 0},
        {"Black|0,0,0|,255,255,255", S_OK, "Black", 0xFFFFFF, 0},
        {"Black|0,0,0||255,255,255", S_OK, "Black", 0xFFFFFF, 0},
        {"||Black|1,2,3|4,5,6", S_OK, "Black", 0x060504, 0x030201},
        {"Red|256,0,0|10,20,30", S_OK, "Red", 0x1e140a, 0},
        {"Neg| -1,+2,7x|0,0,0", S_OK, "Neg", 0, 0x0702ff},
        {"", E_INVALIDARG, "", 0, 0},
        {"A|1|2|3|4|5||", S_OK, "A", 0x000504, 0x030201},  // a last empty token
        {"A|1|2|3|4|5|", E_INVALIDARG, "", 0, 0},           // a single trailing bar gives none
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        CQ7PPF record;
        const std::string data = row.data;
        EXPECT_EQ(row.expected, record.AddColorEntry(&data, "device.png", "bezel.png"));
        std::vector<tagCOLORENTRY> entries;
        record.GetColorEntries(&entries);
        // Refused data must leave no half-filled entry behind, so the list is empty then. The
        // assertion also guards the access to entries[0] below.
        ASSERT_EQ(row.expected == S_OK ? 1u : 0u, entries.size());
        if (entries.empty()) continue;
        EXPECT_EQ(row.name, entries[0].name);
        EXPECT_EQ(row.first, entries[0].firstColor);
        EXPECT_EQ(row.second, entries[0].secondColor);
        EXPECT_EQ("device.png", entries[0].deviceImage);
        if (std::string(row.name) == "Black") {
            // Names are matched without regard to case, and a null out parameter is allowed when
            // only the presence matters.
            EXPECT_EQ(S_OK, record.FindColorEntry("BLACK", nullptr));
        }
    }
    CQ7PPF record;
    // A null text has its own code, apart from the E_INVALIDARG given for malformed text.
    EXPECT_EQ(E_POINTER, record.AddColorEntry(nullptr, "", ""));
}

TEST(PanelTypeRecordTest, SystemCodesWithGroups)
{
    // Declared before the record so that it is destroyed after it: the record is given the group's
    // address.
    CQ7SysCodeGroup group("Common");
    CQ7CodeEntry shared;
    shared.SetText(VARIANT::Bstr("Shared"));
    shared.SetCode(VARIANT::I4(255));
    group.AddChannel(shared);

    CQ7PPF record;
    CQ7CodeEntry own;
    own.SetText(VARIANT::Bstr("Own"));
    own.SetCode(VARIANT::I4(9));
    record.AddSystemChannel(own);
    record.AddSystemCodeGroup(&group);

    std::vector<CQ7CodeEntry> channels;
    EXPECT_EQ(S_OK, record.GetSystemChannels(&channels, VARIANT_FALSE));
    EXPECT_EQ(1u, channels.size());
    // The vector still holds the one channel from the call above. A size of 2 rather than 3 shows
    // that this getter replaces the contents, where GetDeviceIds refuses a vector that is not
    // empty.
    EXPECT_EQ(S_OK, record.GetSystemChannels(&channels, VARIANT_TRUE));
    ASSERT_EQ(2u, channels.size());
    // The order is part of the check: the record's own channels come before those of its groups.
    EXPECT_EQ(9, channels[0].Code());
    EXPECT_EQ(255, channels[1].Code());
    EXPECT_EQ(S_FALSE, record.GetSystemChannels(nullptr, VARIANT_TRUE));

    EXPECT_EQ(S_OK, record.IsSystemChannel(9));
    EXPECT_EQ(S_OK, record.IsSystemChannel(255));
    EXPECT_EQ(S_FALSE, record.IsSystemChannel(10));
    // 255 is known as a channel only; channels and addresses are looked up separately.
    EXPECT_EQ(S_FALSE, record.IsSystemAddress(255));
}

TEST(PanelTypeRecordTest, ReservedSetsMergeOwnAndGroups)
{
    CQ7PPF record;
    CQ7ReservedCodeSet set;
    EXPECT_EQ(S_FALSE, record.GetReservedLevelSet(&set, VARIANT_TRUE));
    EXPECT_TRUE(set.IsEmpty());
    // 3 is not a kind of reserved set, which is an error, while a null set with a valid kind gives
    // S_FALSE.
    EXPECT_EQ(E_INVALIDARG, record.GetReservedSet(3, &set, VARIANT_TRUE));
    EXPECT_EQ(S_FALSE, record.GetReservedSet(0, nullptr, VARIANT_TRUE));

    CQ7ReservedCodeGroup group("Group");
    CQ7CodeEntryEx entry;
    entry.SetReservedId(VARIANT::I4(1));
    entry.SetPort(VARIANT::I4(1));
    entry.SetCode(VARIANT::I4(100));
    entry.SetText(VARIANT::Bstr("Reserved"));
    group.AddReservedAddress(entry);
    record.AddReservedCodeGroup(&group);

    VARIANT_BOOL reserved = VARIANT_FALSE;
    // The only entry so far sits in the group, so the same request is empty without groups and
    // filled with them.
    EXPECT_EQ(S_FALSE, record.GetReservedAddressSet(&set, VARIANT_FALSE));
    EXPECT_EQ(S_OK, record.GetReservedAddressSet(&set, VARIANT_TRUE));
    EXPECT_EQ(S_OK, set.IsCodeReserved(1, 100, &reserved));

    // The own set and a group holding the same port and code: one entry.
    record.AddOwnReservedEntry(CQ7PPF::kReservedAddresses, entry);
    // The same entry object is changed and added again. The result of 2 comes from codes 100 and
    // 101 in the own set plus the group's 100, which merges with the own one.
    entry.SetCode(VARIANT::I4(101));
    record.AddOwnReservedEntry(CQ7PPF::kReservedAddresses, entry);
    EXPECT_EQ(S_OK, record.GetReservedSet(CQ7PPF::kReservedAddresses, &set, VARIANT_TRUE));
    std::vector<CQ7CodeEntryEx> entries;
    set.GetEntries(&entries);
    EXPECT_EQ(2u, entries.size());
    EXPECT_EQ(E_INVALIDARG, record.AddOwnReservedEntry(7, entry));
}

TEST(PanelTypeRecordTest, CopyIsIndependentAndKeepsTheIndex)
{
    CQ7SysCodeGroup group("Common");
    CQ7PPF source;
    source.SetIndex(7);
    source.SetProperty(kPropPanelTypePanelType, VARIANT::Bstr("Panel 10"));
    source.AddDeviceId(42);
    source.AddSystemCodeGroup(&group);
    CQ7CodeEntryEx entry;
    entry.SetReservedId(VARIANT::I4(1));
    entry.SetCode(VARIANT::I4(5));
    entry.SetText(VARIANT::Bstr("r"));
    source.AddOwnReservedEntry(CQ7PPF::kReservedChannels, entry);
    CQ7Resolutions resolution;
    resolution.SetWidth(VARIANT::I4(800));
    resolution.SetHeight(VARIANT::I4(480));
    source.AddResolution(resolution);
    // The object is reused and keeps its height, so the second resolution is 1024 by 480 and
    // system only, next to a plain 800 by 480.
    resolution.SetSystemOnly(VARIANT::Bool(true));
    resolution.SetWidth(VARIANT::I4(1024));
    source.AddResolution(resolution);

    CQ7PPF copy;
    // Give the target an id of its own: assignment has to replace the list, so 1 must be gone and
    // only 42 left.
    copy.AddDeviceId(1);
    copy = source;
    EXPECT_EQ(7, copy.ID());
    EXPECT_EQ("Panel 10", copy.PanelTypeName());
    std::vector<std::int32_t> ids;
    copy.GetDeviceIds(&ids);
    EXPECT_EQ(std::vector<std::int32_t>({42}), ids);
    std::vector<const CQ7SysCodeGroup*> groups;
    copy.GetSysCodeGroups(&groups);
    ASSERT_EQ(1u, groups.size());
    // Groups are not duplicated by a copy: both records refer to the same group object, which must
    // outlive them.
    EXPECT_EQ(&group, groups[0]);

    // Reserved entries, unlike groups, belong to each record. Code 6 goes into the copy alone and
    // must not appear in the source.
    entry.SetCode(VARIANT::I4(6));
    copy.AddOwnReservedEntry(CQ7PPF::kReservedChannels, entry);
    CQ7ReservedCodeSet set;
    source.GetReservedChannelSet(&set, VARIANT_FALSE);
    VARIANT_BOOL reserved = VARIANT_FALSE;
    // The entry never had its port set, yet it is looked up under port 1, the port an entry starts
    // with.
    EXPECT_EQ(S_FALSE, set.IsCodeReserved(1, 6, &reserved));
    copy.GetReservedChannelSet(&set, VARIANT_FALSE);
    EXPECT_EQ(S_OK, set.IsCodeReserved(1, 6, &reserved));

    std::int32_t count = 0;
    EXPECT_EQ(S_OK, copy.CountResolutions(&count, VARIANT_FALSE));
    EXPECT_EQ(2, count);
    EXPECT_EQ(S_OK, copy.CountResolutions(&count, VARIANT_TRUE));
    EXPECT_EQ(1, count);
    EXPECT_EQ(E_INVALIDARG, copy.CountResolutions(nullptr, VARIANT_TRUE));
    CQ7Resolutions found;
    // Width and height must both match: 1024 by 480 is found, 1024 by 600 is not.
    EXPECT_EQ(S_OK, copy.FindResolution({1024, 480}, &found));
    EXPECT_TRUE(found.IsSystemOnly());
    EXPECT_EQ(S_FALSE, copy.FindResolution({1024, 600}, &found));

    CQ7PPF constructed(source);
    EXPECT_EQ(7, constructed.ID());
}

}  // namespace
