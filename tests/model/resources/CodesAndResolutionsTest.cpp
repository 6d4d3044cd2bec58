// Code entries, reserved code sets and groups, resolutions and code-map
// entries.
#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7CodeEntryEx.h"
#include "model/resources/CQ7ReservedCodeGroup.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "model/resources/CQ7Resolutions.h"
#include "model/resources/CQXCodeMap.h"
#include "tests/model/resources/ResourceTreeBuilder.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Each row runs against its own set, so a refusal can only come from the bounds and not from an
// earlier entry. The last two rows pin the accepted edges: port 100 with code 4000, and port 1
// with code 1. One step beyond (ports 0 and 101, codes 0 and 4001) is refused, as are id 0 and an
// empty text.
TEST(ReservedCodeSetTest, AddCodeChecksItsBounds)
{
    struct Row {
        std::int32_t port, code, id;
        const char* text;
        HRESULT expected;
    };
    const std::vector<Row> rows = {
        {101, 5, 1, "x", E_INVALIDARG}, {0, 5, 1, "x", E_INVALIDARG},   {1, 0, 1, "x", E_INVALIDARG},
        {1, 4001, 1, "x", E_INVALIDARG}, {1, 5, 0, "x", E_INVALIDARG},  {1, 5, 1, "", E_INVALIDARG},
        {100, 4000, 1, "x", S_OK},      {1, 1, 1, "x", S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.port << "/" << row.code << "/" << row.id << "/" << row.text);
        CQ7ReservedCodeSet set;
        EXPECT_EQ(row.expected, set.AddCode(row.port, row.code, row.id, row.text));
        std::vector<CQ7CodeEntryEx> entries;
        set.GetEntries(&entries);
        // The return value alone would not show a refused code that was stored anyway, so the
        // entry count is checked with it.
        EXPECT_EQ(row.expected == S_OK ? 1u : 0u, entries.size());
    }
}

// Ports come out ascending, but codes within one port keep the order in which they were added.
// Added as 10/7, 2/9, 2/7, 10/9, the list reads 2/9, 2/7, 10/7, 10/9, so 2/9 stays ahead of 2/7.
TEST(ReservedCodeSetTest, OneEntryPerPortAndCodeInPortOrder)
{
    CQ7ReservedCodeSet set;
    ASSERT_EQ(S_OK, set.AddCode(10, 7, 1, "ten"));
    ASSERT_EQ(S_OK, set.AddCode(2, 9, 2, "two-a"));
    // A repeated port and code is a duplicate even with another id and text. The first entry wins,
    // which the check for "two-a" below confirms.
    EXPECT_EQ(S_FALSE, set.AddCode(2, 9, 3, "again"));
    ASSERT_EQ(S_OK, set.AddCode(2, 7, 4, "two-b"));
    ASSERT_EQ(S_OK, set.AddCode(10, 9, 5, "same code, other port"));

    std::vector<CQ7CodeEntryEx> entries;
    ASSERT_EQ(S_OK, set.GetEntries(&entries));
    // This has to be an ASSERT: the loop below indexes four entries and would read past the end of
    // a shorter vector.
    ASSERT_EQ(4u, entries.size());
    const std::vector<std::pair<std::int32_t, std::int32_t>> order = {{2, 9}, {2, 7}, {10, 7}, {10, 9}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i].first, entries[i].Port());
        EXPECT_EQ(order[i].second, entries[i].Code());
    }
    EXPECT_EQ("two-a", entries[0].Text());
    EXPECT_EQ(E_INVALIDARG, set.GetEntries(nullptr));
}

TEST(ReservedCodeSetTest, IsCodeReservedAnswersByPort)
{
    CQ7ReservedCodeSet set;
    // The variable starts as VARIANT_TRUE so that the next check proves a miss writes
    // VARIANT_FALSE instead of leaving the output alone.
    VARIANT_BOOL reserved = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, set.IsCodeReserved(1, 5, &reserved));
    EXPECT_EQ(VARIANT_FALSE, reserved);

    set.AddCode(1, 5, 1, "five");
    EXPECT_EQ(S_OK, set.IsCodeReserved(1, 5, &reserved));
    EXPECT_EQ(VARIANT_TRUE, reserved);
    // Code 5 is held for port 1 only. The same code on port 2 is a miss and turns the output back
    // from true to false.
    EXPECT_EQ(S_FALSE, set.IsCodeReserved(2, 5, &reserved));
    EXPECT_EQ(VARIANT_FALSE, reserved);
    EXPECT_EQ(S_FALSE, set.IsCodeReserved(1, 6, &reserved));
    EXPECT_EQ(E_INVALIDARG, set.IsCodeReserved(1, 5, nullptr));
}

TEST(ReservedCodeSetTest, EntriesAreBuiltThroughTheirSetters)
{
    CQ7ReservedCodeSet set;
    // AddCode accepts these values, but the setters of the entry it builds refuse them. Id 40000
    // and a text of 260 characters are both dropped, which leaves a stored entry with id 0 and no
    // text. S_OK from AddCode therefore does not promise that the id and text were kept.
    ASSERT_EQ(S_OK, set.AddCode(3, 30, 40000, std::string(260, 'x')));
    std::vector<CQ7CodeEntryEx> entries;
    set.GetEntries(&entries);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(0, entries[0].ReservedId());
    EXPECT_TRUE(entries[0].Text().empty());
    // A null entry gives E_POINTER, while the null outputs of GetEntries and IsCodeReserved give
    // E_INVALIDARG.
    EXPECT_EQ(E_POINTER, set.AddEntry(nullptr));

    CQ7ReservedCodeSet copy;
    // The target gets an entry of its own first, to show that CopyFrom replaces the content and
    // does not merge: 9/9 is gone afterwards and 3/30 has arrived.
    copy.AddCode(9, 9, 9, "gone");
    copy.CopyFrom(set);
    VARIANT_BOOL reserved = VARIANT_FALSE;
    EXPECT_EQ(S_OK, copy.IsCodeReserved(3, 30, &reserved));
    EXPECT_EQ(S_FALSE, copy.IsCodeReserved(9, 9, &reserved));
}

TEST(CodeEntryTest, ValidOnceCodeAndTextAreKnown)
{
    CQ7CodeEntry textFirst;
    EXPECT_EQ(S_OK, textFirst.SetText(VARIANT::Bstr("Power")));
    // Code 40000 is refused and the code stays 0, yet the entry counts as valid from here on.
    // IsValid is thus no proof that Code() holds a usable number.
    EXPECT_EQ(S_FALSE, textFirst.SetCode(VARIANT::I4(40000)));
    EXPECT_EQ(0, textFirst.Code());
    EXPECT_EQ(VARIANT_TRUE, textFirst.IsValid());

    CQ7CodeEntry codeOnly;
    EXPECT_EQ(S_OK, codeOnly.SetCode(VARIANT::I4(5)));
    EXPECT_EQ(VARIANT_FALSE, codeOnly.IsValid());
    // A refused text does not complete the entry. The limit lies between 259 characters, which are
    // accepted, and 260, which are not.
    EXPECT_EQ(S_FALSE, codeOnly.SetText(VARIANT::Bstr(std::string(260, 'a'))));
    EXPECT_EQ(VARIANT_FALSE, codeOnly.IsValid());
    EXPECT_EQ(S_OK, codeOnly.SetText(VARIANT::Bstr(std::string(259, 'a'))));
    EXPECT_EQ(VARIANT_TRUE, codeOnly.IsValid());

    // The setters look at the type of the variant and not just at its value: 5 was accepted as I4
    // but is refused as I2, and the advanced flag takes only a Bool here.
    EXPECT_EQ(S_FALSE, codeOnly.SetCode(VARIANT::I2(5)));
    EXPECT_EQ(S_FALSE, codeOnly.SetAdvanced(VARIANT::I2(1)));
    EXPECT_EQ(S_OK, codeOnly.SetAdvanced(VARIANT::Bool(true)));
    // Reset clears code and text but keeps the advanced flag, so an entry that is reused carries
    // that flag over.
    codeOnly.Reset();
    EXPECT_EQ(VARIANT_FALSE, codeOnly.IsValid());
    EXPECT_EQ(0, codeOnly.Code());
    EXPECT_TRUE(codeOnly.Text().empty());
    EXPECT_EQ(VARIANT_TRUE, codeOnly.Advanced());

    VARIANT out;
    // In mode 2 a getter may return S_OK with an empty variant, as it does for the code after the
    // reset. Callers have to look at the type before they read the value.
    EXPECT_EQ(S_OK, codeOnly.GetAdvanced(&out, 2));
    EXPECT_EQ(VT_BOOL, out.vt());
    EXPECT_EQ(S_OK, codeOnly.GetCode(&out, 2));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(S_FALSE, codeOnly.GetCodeText(nullptr, 0));
}

TEST(CodeEntryTest, ExtendedEntryPortAndId)
{
    CQ7CodeEntryEx entry;
    EXPECT_EQ(1, entry.Port());
    // Port 0 and id 32768, one above the largest signed 16-bit number, are refused with S_FALSE.
    // That is a success code, so a check with FAILED() would not notice the refusal.
    EXPECT_EQ(S_FALSE, entry.SetPort(VARIANT::I4(0)));
    EXPECT_EQ(S_FALSE, entry.SetReservedId(VARIANT::I4(32768)));
    entry.SetText(VARIANT::Bstr("t"));
    entry.Reset();
    EXPECT_EQ(S_OK, entry.SetPort(VARIANT::I4(7)));
    EXPECT_EQ(VARIANT_FALSE, entry.IsValid());  // no text since the reset
    VARIANT out;
    // Mode 1 answers with the default port, 1, whatever has been set; mode 0 answers with the
    // current port, 7.
    entry.GetPort(&out, 1);
    EXPECT_EQ(1, out.lVal());
    entry.GetPort(&out, 0);
    EXPECT_EQ(7, out.lVal());
}

TEST(ReservedCodeGroupTest, ReadCarriesIdAndPortFromEntryToEntry)
{
    // The second entry gives no id and no port: it takes 5 and 3 from the first.
    TreeNode withId = Node(kPropPanelTypePpfIncludes, {Node(kPropPanelTypeReservedChannels, {
        Node(kPropPanelTypeReservedCodeEntry, {Long(kPropPanelTypeReservedId, 5), Long(kPropPanelTypeReservedPort, 3), Long(kPropPanelTypeCode, 10), Text(kPropPanelTypeCodeText, "a")}),
        Node(kPropPanelTypeReservedCodeEntry, {Long(kPropPanelTypeCode, 11), Text(kPropPanelTypeCodeText, "b")}),
    })});
    CQ7ReservedCodeGroup group("G");
    ASSERT_EQ(S_OK, group.Read(BuildTree(withId).get()));
    CQ7ReservedCodeSet channels;
    ASSERT_EQ(S_OK, group.GetReservedChannels(&channels));
    std::vector<CQ7CodeEntryEx> entries;
    channels.GetEntries(&entries);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(5, entries[1].ReservedId());
    EXPECT_EQ(3, entries[1].Port());
    CQ7ReservedCodeSet none;
    // The tree has channels but no levels, so asking for levels gives S_FALSE. A null output is a
    // caller error and gives E_INVALIDARG instead.
    EXPECT_EQ(S_FALSE, group.GetReservedLevels(&none));
    EXPECT_EQ(E_INVALIDARG, group.GetReservedAddresses(nullptr));

    // Without any id in the file the set refuses the entry (id 0).
    TreeNode withoutId = Node(kPropPanelTypePpfIncludes, {Node(kPropPanelTypeReservedAddresses, {
        Node(kPropPanelTypeReservedCodeEntry, {Long(kPropPanelTypeCode, 10), Text(kPropPanelTypeCodeText, "a")}),
    })});
    CQ7ReservedCodeGroup second("H");
    // Read still returns S_OK although its only entry is refused, so success does not mean that
    // each entry in the tree was stored.
    ASSERT_EQ(S_OK, second.Read(BuildTree(withoutId).get()));
    CQ7ReservedCodeSet addresses;
    second.GetReservedAddresses(&addresses);
    VARIANT_BOOL reserved = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, addresses.IsCodeReserved(1, 10, &reserved));
    EXPECT_EQ(VARIANT_FALSE, reserved);
    EXPECT_EQ(E_INVALIDARG, second.Read(nullptr));
}

// A resolution is complete in one of three ways: width and height are both set, setup pages are
// named, or external buttons are named. Each row replays its steps in order on a new object, and
// the field number picks the setter.
TEST(ResolutionsTest, CompleteFlag)
{
    struct Row {
        const char* what;
        std::vector<std::pair<std::int32_t, VARIANT>> steps;  // 0 width, 1 height, 2 setup pages, 3 external buttons
        bool complete;
    };
    // A size of 0 by 0 is complete, so the flag follows whether both values were accepted and not
    // whether they are useful. Width 2049 is refused, which leaves only the height and an
    // incomplete resolution.
    const std::vector<Row> rows = {
        {"width only", {{0, VARIANT::I4(800)}}, false},
        {"width and height", {{0, VARIANT::I4(800)}, {1, VARIANT::I4(600)}}, true},
        {"height then width", {{1, VARIANT::I4(0)}, {0, VARIANT::I4(0)}}, true},
        {"width out of range", {{0, VARIANT::I4(2049)}, {1, VARIANT::I4(600)}}, false},
        {"setup pages", {{2, VARIANT::Bstr("setup.ZU5")}}, true},
        {"empty setup pages", {{2, VARIANT::Bstr("")}}, false},
        {"external buttons", {{3, VARIANT::Bstr("ext.xml")}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CQ7Resolutions resolution;
        for (const auto& [field, value] : row.steps) {
            if (field == 0) resolution.SetWidth(value);
            if (field == 1) resolution.SetHeight(value);
            if (field == 2) resolution.SetSetupPages(value);
            if (field == 3) resolution.SetExternalButtons(value);
        }
        EXPECT_EQ(row.complete ? VARIANT_TRUE : VARIANT_FALSE, resolution.IsComplete());
        resolution.Reset();
        EXPECT_EQ(VARIANT_FALSE, resolution.IsComplete());
        // After Reset the width reads -1, which marks it as unset. It differs from the default of
        // 640 that GetWidth gives in mode 1.
        EXPECT_EQ(-1, resolution.Width());
    }
}

TEST(ResolutionsTest, ExternalButtonConfigurations)
{
    CQ7Resolutions resolution;
    // Blanks are trimmed before the check, so a file name made only of blanks counts as missing.
    EXPECT_EQ(E_INVALIDARG, resolution.AddExternalButtonsEntry("1", "   ", "x"));
    std::pair<std::string, std::string> found;
    EXPECT_EQ(S_FALSE, resolution.FindExternalButtons("", &found));

    // An id of blanks trims to the empty id, which is the default configuration. File and name are
    // trimmed as well, as the lookup below shows.
    EXPECT_EQ(S_OK, resolution.AddExternalButtonsEntry("  ", " front.xml ", " Front panel "));
    VARIANT named;
    resolution.GetHasNamedConfigurations(&named, 0);
    // This flag comes back as VT_I2 with a non-zero value, not as VT_BOOL.
    EXPECT_EQ(VT_I2, named.vt());
    EXPECT_NE(0, named.iVal());
    ASSERT_EQ(S_OK, resolution.FindExternalButtons("", &found));
    EXPECT_EQ("Front panel", found.first);
    EXPECT_EQ("front.xml", found.second);

    // SetExternalButtons writes to the same default configuration that the blank id filled. Ids ""
    // and "0" both reach it, so "Front panel" and its file are replaced here.
    resolution.SetExternalButtons(VARIANT::Bstr("default.xml"));
    ASSERT_EQ(S_OK, resolution.FindExternalButtons("0", &found));
    EXPECT_EQ("Default Configuration", found.first);
    VARIANT file;
    resolution.GetExternalButtons(&file, 0);
    EXPECT_EQ("default.xml", file.bstrVal());
    resolution.GetExternalButtons(&file, 1);
    EXPECT_EQ("", file.bstrVal());

    resolution.AddExternalButtonsEntry("2", "wall.xml", "");
    CQ7Resolutions::ConfigurationMap all;
    EXPECT_EQ(S_OK, resolution.GetExternalButtonConfigurations(&all));
    // Two entries, the default and "2", confirm that SetExternalButtons replaced the earlier
    // default and did not add a third. The empty name given for "2" was filled with the standard
    // name.
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ("Default Configuration", all["2"].first);
    EXPECT_EQ(E_INVALIDARG, resolution.FindExternalButtons("0", nullptr));
}

TEST(ResolutionsTest, RefreshRatesAndGetterDefaults)
{
    CQ7Resolutions resolution;
    std::vector<std::string> rates;
    EXPECT_EQ(S_FALSE, resolution.GetRefreshRates(&rates));
    EXPECT_EQ(S_OK, resolution.AddRefreshRate(VARIANT::Bstr("60")));
    // An empty rate is accepted with S_OK but not stored, while a number is refused by its type.
    // Only "60" is left in the list.
    EXPECT_EQ(S_OK, resolution.AddRefreshRate(VARIANT::Bstr("")));
    EXPECT_EQ(S_FALSE, resolution.AddRefreshRate(VARIANT::I4(60)));
    resolution.GetRefreshRates(&rates);
    EXPECT_EQ(std::vector<std::string>({"60"}), rates);

    std::unique_ptr<SAFEARRAY> array = SafeArrayCreateVector(VT_BSTR, 0, 3);
    array->At(0) = VARIANT::Bstr("50");
    array->At(1) = VARIANT::Bstr(std::string(260, '9'));
    array->At(2) = VARIANT::Bstr("75");
    // An array replaces the whole list, so "60" disappears. The element of 260 characters is
    // skipped without a word: the call still returns S_OK and keeps "50" and "75".
    EXPECT_EQ(S_OK, resolution.AddRefreshRate(VARIANT::Array(*array)));
    resolution.GetRefreshRates(&rates);
    EXPECT_EQ(std::vector<std::string>({"50", "75"}), rates);

    VARIANT out;
    resolution.GetWidth(&out, 1);
    EXPECT_EQ(640, out.lVal());
    resolution.GetHeight(&out, 1);
    EXPECT_EQ(480, out.lVal());
    // 640 is also the default width, and mode 2 gives an empty variant for it even though it was
    // set explicitly.
    resolution.SetWidth(VARIANT::I4(640));
    resolution.GetWidth(&out, 2);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(S_FALSE, resolution.SetSystemOnly(VARIANT::I2(1)));
    EXPECT_EQ(S_OK, resolution.SetSystemOnly(VARIANT::Bool(true)));
    EXPECT_TRUE(resolution.IsSystemOnly());
}

// Name source for the code map tests, backed by two maps that a test fills directly. A miss
// returns S_FALSE and leaves the output string untouched.
class FakeNames : public IQXCodeMapNameSource {
public:
    std::map<std::int32_t, std::string> holders;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> buttons;
    HRESULT GetHolderName(std::int32_t holderId, std::string* out) const override
    {
        auto found = holders.find(holderId);
        if (found == holders.end()) return S_FALSE;
        *out = found->second;
        return S_OK;
    }
    HRESULT GetButtonName(std::int32_t holderId, std::int32_t buttonId, std::string* out) const override
    {
        // Buttons are keyed by holder and button id together, so the same button id may occur
        // under several holders.
        auto found = buttons.find({holderId, buttonId});
        if (found == buttons.end()) return S_FALSE;
        *out = found->second;
        return S_OK;
    }
};

TEST(CodeMapTest, NamesComeFromThePanelWhenMissing)
{
    FakeNames names;
    names.holders = {{3, "Main"}, {1002, "Keypad"}};
    names.buttons = {{{3, 7}, "Volume"}, {{1002, 1}, "Key 1"}};

    // Both names are passed empty, so they are looked up: holder 3 gives "Main" and its button 7
    // gives "Volume". With event 4 the action index 2 is listed.
    CQXCodeMap page(1, 10, &names, 3, 7, "", "", VARIANT_FALSE, 0, 4, 2);
    EXPECT_EQ("Main", page.PageName());
    EXPECT_EQ("Volume", page.ButtonName());
    EXPECT_EQ(std::vector<std::int32_t>({2}), page.ActionIndexes());

    // The action index is again 2, but with kNoEvent it is not listed.
    CQXCodeMap external(1, 10, &names, 1002, 1, "", "", VARIANT_FALSE, 0, CQXCodeMap::kNoEvent, 2);
    EXPECT_EQ("Keypad", external.PageName());
    EXPECT_EQ("Key 1", external.ButtonName());
    EXPECT_TRUE(external.ActionIndexes().empty());

    // Holder 4 is not in the name source. The lookup fails quietly and the page name stays empty.
    CQXCodeMap missing(1, 10, &names, 4, 7, "", "", VARIANT_FALSE, 0, CQXCodeMap::kNoEvent, 0);
    EXPECT_EQ("", missing.PageName());

    CQXCodeMap none;
    EXPECT_EQ(0, none.EventIndex());
    // Read these return values with care. AddActionIndex gives S_FALSE when it adds the index and
    // S_OK when the index is already there. HasActionIndex gives S_FALSE for an index that is
    // present, and RemoveActionIndex gives S_FALSE when it removes one and S_OK when there is none
    // left.
    EXPECT_EQ(S_FALSE, none.AddActionIndex(5));
    EXPECT_EQ(S_OK, none.AddActionIndex(5));
    EXPECT_EQ(S_FALSE, none.HasActionIndex(5));
    EXPECT_EQ(S_FALSE, none.RemoveActionIndex(5));
    EXPECT_EQ(S_OK, none.RemoveActionIndex(5));
    EXPECT_EQ(S_OK, external.AddActionIndex(9));  // event 22: nothing is listed
    EXPECT_TRUE(external.ActionIndexes().empty());
}

}  // namespace
