/*
 * Checks a static table of property descriptors through its lookup functions, then the conversions
 * between text and colours or draw orders. Lookups by id, name or enumeration value, and the
 * coercion that relies on a property's type, work only while a global load count is above zero, so
 * the load-count test puts back the loads it releases. Colour parsing handles hex and names by
 * itself but sends palette indexes to a globally registered source, for which the fixture offers a
 * recording double. Output variables are often seeded with odd values, so that a cleared result
 * can be told from an untouched one.
 */
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a zero-based array of VT_I4 elements and moves it into the returned VARIANT. The index
// goes to SafeArrayPutElement by address, because that call expects a pointer to one index per
// dimension.
VARIANT I4Array(std::vector<std::int32_t> values)
{
    auto a = SafeArrayCreateVector(VT_I4, 0, static_cast<std::uint32_t>(values.size()));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(values.size()); ++i)
        SafeArrayPutElement(a.get(), &i, VARIANT::I4(values[static_cast<std::size_t>(i)]));
    return VARIANT::Array(std::move(*a));
}

// Same steps with BSTR elements, which gives an array whose element type differs from that of a
// VT_I4 property, the case that coercion has to refuse.
VARIANT BstrArray(std::vector<std::string> values)
{
    auto a = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(values.size()));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(values.size()); ++i)
        SafeArrayPutElement(a.get(), &i, VARIANT::Bstr(values[static_cast<std::size_t>(i)]));
    return VARIANT::Array(std::move(*a));
}

// Uses EXPECT because gtest's ASSERT macros do a plain return and so cannot stand in a function
// with a result. A failed lookup is reported here and still returns; d starts as null so that
// callers can stop on it with ASSERT_NE.
const PROPERTYDESCRIPTOR* Descriptor(std::int32_t id)
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    EXPECT_EQ(FindPropertyDescriptor(id, &d), S_OK) << std::hex << id;
    return d;
}

}  // namespace

TEST(PropertyDictionary, EveryIdIsFoundAndTheLaterDuplicateWins)
{
    std::map<std::int32_t, int> occurrences;
    for (std::size_t i = 0; i < kPropertyTableSize; ++i) ++occurrences[kPropertyTable[i].id];
    std::set<std::int32_t> repeated;
    for (const auto& [id, n] : occurrences)
        if (n > 1) repeated.insert(id);
    // The whole set is compared, so a newly added duplicate id fails here just as a lost one does.
    EXPECT_EQ(repeated, (std::set<std::int32_t>{0x806, 0x807, 0x3107}));

    // Each id leads to its last row.
    for (const auto& [id, n] : occurrences) {
        const PROPERTYDESCRIPTOR* d = Descriptor(id);
        ASSERT_NE(d, nullptr);
        const PROPERTYDESCRIPTOR* last = nullptr;
        // There is no break, because the scan has to run on to the last row with this id. The
        // result is compared by address, since two rows with one id can also have equal names.
        for (std::size_t i = 0; i < kPropertyTableSize; ++i)
            if (kPropertyTable[i].id == id) last = &kPropertyTable[i];
        EXPECT_EQ(d, last) << std::hex << id;
    }

    struct Row { std::int32_t id; const char* first; const char* later; };
    for (const Row& r : std::vector<Row>{{0x806, "String Map", "String Output Map"},
                                         {0x807, "Command Map", "Command Map"},
                                         {0x3107, "Sub-Page Set Item", "Drop Group Item"}}) {
        SCOPED_TRACE(r.later);
        const PROPERTYDESCRIPTOR* later = Descriptor(r.id);
        ASSERT_NE(later, nullptr);
        EXPECT_STREQ(later->name, r.later);
        // The earlier row is still in the table, just never found.
        int seen = 0;
        for (std::size_t i = 0; i < kPropertyTableSize; ++i) {
            if (kPropertyTable[i].id != r.id) continue;
            // The first row met must be the one that lookup skips, and a further row must be the
            // one it finds. A third row with the same id would fail, as the second would then no
            // longer be the last. For 0x807 both names are equal, so only the address checks tell
            // the rows apart.
            if (seen++ == 0) {
                EXPECT_STREQ(kPropertyTable[i].name, r.first);
                EXPECT_NE(&kPropertyTable[i], later);
            } else {
                EXPECT_EQ(&kPropertyTable[i], later);
            }
        }
    }

    const PROPERTYDESCRIPTOR* d = nullptr;
    // Unused ids, including a negative one, give S_FALSE. FAILED() does not catch that code, so a
    // caller has to compare with S_OK before using the descriptor.
    for (std::int32_t id : {0x6, 0x100, 0x149, 0x21f, 0x418, 0x829, 0x2814, 0x7777, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(FindPropertyDescriptor(id, &d), S_FALSE);
    }
    // 0x101 is a known id, so the error comes from the null output pointer alone.
    EXPECT_EQ(FindPropertyDescriptor(0x101, nullptr), E_INVALIDARG);
}

TEST(PropertyDictionary, RowsCarryNameTypeFlagPaneAndRelatedId)
{
    // listed takes the values 0, 1 and 2 in these rows, so it is compared as a number and not as a
    // yes/no flag. A related id of 0 means there is none.
    struct Row { std::int32_t id; const char* name; VARTYPE vt; std::int32_t listed, pane, related; };
    const std::vector<Row> rows = {
        {0x0, "[unknown]", VT_NULL, 0, 0, 0},
        {0x1, "[user data]", VT_USERDEFINED, 0, 0, 0},
        {0x2, "[collection]", VT_EMPTY, 0, 0, 0},
        {0x5, "Dynamic", VT_BOOL, 0, 0, 0},
        {0x106, "Protection Password", VT_BSTR, 1, 0, 0},
        {0x159, "User IR Emitter 1 Port", VT_I4, 1, 0, 0},
        {0x16f, "External Buttons Validation", VT_I4, 0, 0, 0},
        {0x206, "Description", VT_BSTR, 1, 0, 0x309},
        {0x208, "Left", VT_I2, 1, 0, 0x30a},
        {0x21a, "Address Port", VT_I4, 1, 1, 0x32a},
        {0x21d, "Channel Code", VT_I4, 1, 1, 0x32d},
        {0x21e, "Button Count", VT_I4, 0, 0, 0},
        {0x226, "App Parameters", VT_EMPTY, 1, 0, 0},
        {0x30b, "Top", VT_I2, 1, 0, 0x209},
        {0x30f, "Z-Order", VT_I4, 2, 0, 0},
        {0x31b, "DEPRICATED", VT_I2, 0, 0, 0},
        {0x327, "Feedback", VT_I2, 1, 1, 0},
        {0x32d, "Channel Code", VT_I4, 1, 1, 0x21d},
        {0x32e, "Range Type", VT_I2, 0, 0, 0},
        {0x332, "Level Aux", VT_I4, 2, 1, 0},
        {0x33c, "Range Time Down", VT_I2, 1, 1, 0},
        {0x33d, "Cursor Name", VT_BSTR, 1, 0, 0},
        {0x349, "list Filter Column", VT_BSTR, 0, 0, 0},
        {0x363, "DEPRECATED", VT_I2, 0, 0, 0},
        {0x36f, "Dynamic Data Mapping", VT_BSTR, 1, 0, 0},
        {0x419, "Bitmaps", VT_EMPTY, 1, 0, 0},
        {0x710, "Show Page", VT_EMPTY, 1, 2, 0},
        {0x725, "Drop", VT_EMPTY, 1, 2, 0},
        {0x74c, "PgFlip: Password", VT_I2, 1, 2, 0},
        {0x74d, "Launch: Action", VT_I2, 1, 0, 0},
        {0x74e, "Launch: AppWindow ID", VT_I4, 1, 2, 0},
        {0x759, "Dummy Value", VT_I2, 0, 2, 0},
        {0x817, "Auxillary Code", VT_BOOL, 0, 0, 0},
        {0x2411, "Value", VT_USERDEFINED, 0, 0, 0},
        {0x2802, "Table Header ", VT_EMPTY, 0, 0, 0},
        {0x2815, "Table Path/File", VT_BSTR, 0, 0, 0},
        {0x6506, "Preview Image", VT_BSTR, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const PROPERTYDESCRIPTOR* d = Descriptor(r.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->id, r.id);
        EXPECT_STREQ(d->name, r.name);
        EXPECT_EQ(d->valueType, r.vt);
        EXPECT_EQ(d->listed, r.listed);
        EXPECT_EQ(d->pane, r.pane);
        EXPECT_EQ(d->relatedId, r.related);
    }

    // The category ranges: 0x21a-0x21d, 0x327, 0x32a-0x32d, 0x32f-0x33c are
    // programming (23 ids); 0x710-0x725, 0x740-0x74c, 0x74e-0x759 events (47).
    // Related ids: nine pairs, each pointing at the other.
    std::map<std::int32_t, int> perPane;
    int related = 0;
    for (std::size_t i = 0; i < kPropertyTableSize; ++i) {
        const PROPERTYDESCRIPTOR& row = kPropertyTable[i];
        ++perPane[row.pane];
        if (row.relatedId) {
            ++related;
            // Follows the link and checks that it leads back: 0x206 "Description" names 0x309,
            // whose row must name 0x206 and carry the same text. Changing one side of a pair alone
            // fails here.
            const PROPERTYDESCRIPTOR* other = Descriptor(row.relatedId);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->relatedId, row.id);
            EXPECT_STREQ(other->name, row.name);
        }
    }
    // The ranges add up as 4 + 1 + 4 + 14 = 23 and 22 + 13 + 12 = 47. 0x32e and 0x74d lie in the
    // gaps between them and have pane 0. A row added to either pane has to change these totals.
    EXPECT_EQ(perPane[1], 23);
    EXPECT_EQ(perPane[2], 47);
    // Both ends of a pair are counted, so nine pairs give 18.
    EXPECT_EQ(related, 18);
}

TEST(PropertyDictionary, EnumerationsKeepOrderAndFindHiddenValues)
{
    const PROPERTYENUMENTRY* e = nullptr;
    ASSERT_EQ(FindPropertyEnumEntry(0x204, 3, &e), S_OK);
    EXPECT_STREQ(e->name, "AppWindow");
    // A hidden entry is still found by its value; the flag is only reported to the caller.
    EXPECT_NE(e->hidden, 0);
    EXPECT_EQ(FindPropertyEnumEntry(0x204, 7, &e), S_FALSE);
    // The miss has cleared the pointer left by the successful lookup above, so no stale entry
    // survives.
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(FindPropertyEnumEntry(0x102, 0, &e), S_FALSE);     // no enumeration
    EXPECT_EQ(FindPropertyEnumEntry(0x7777, 0, &e), S_FALSE);    // unknown id
    EXPECT_EQ(FindPropertyEnumEntry(0x204, 3, nullptr), E_INVALIDARG);

    struct Expect { std::int32_t value; const char* name; bool hidden; };
    struct List { std::int32_t id; std::vector<Expect> entries; };
    // Entries are expected in table order, which is not always numeric order: in 0x304 value 11
    // comes before 9, and in 0x415 value 60 comes before 9. Sorting the table would break this
    // test.
    const std::vector<List> lists = {
        {0x304, {{0, "general", false}, {1, "multi-state general", false}, {2, "bargraph", false},
                 {3, "multi-state bargraph", false}, {5, "text input", false}, {10, "listbox", true},
                 {11, "sub-page view", false}, {9, "listview", false}, {12, "external", true}}},
        {0x415, {{0, "4:3/16:9 Anamorphic (0 lines)", false}, {60, "16:9 Letterbox (60 lines)", false},
                 {67, "1.85:1 Letterbox (67 lines)", false}, {9, "1.85:1 Anamorphic (9 lines)", false},
                 {104, "2.35:1 Letterbox (104 lines)", false}, {58, "2.35:1 Anamorphic (58 lines)", false}}},
        {0x223, {{0, "Floating, Resizeable, Moveable", false}, {1, "Floating, Fixed, Moveable", false},
                 {2, "Floating, Fixed, Non-moveable", false}, {3, "Dock Left, Fixed, Non-moveable", false},
                 {4, "Dock Right, Fixed, Non-moveable", false}, {5, "Dock Top, Fixed, Non-moveable", false},
                 {6, "Dock Bottom, Fixed, Non-moveable", false}}},
        {0x74c, {{0, "none", true}, {1, "password 1", false}, {2, "password 2", false}, {3, "password 3", false},
                 {4, "password 4", false}, {5, "password 5", true}}},
        {0x323, {{16, "high color (16-bit)", false}, {24, "true color (24-bit)", false}}},
        {0x2148, {{0, "none", false}, {1, "ascending", false}, {2, "descending", false}, {3, "advanced", false}}},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.id);
        const PROPERTYDESCRIPTOR* d = Descriptor(l.id);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->enumeration, nullptr);
        std::size_t n = 0;
        for (; d->enumeration[n].name; ++n) {
            // Stops before l.entries[n] would be read past its end when the table has more entries
            // than expected. The opposite case, a table that ends early, is caught by the size
            // check after the loop.
            ASSERT_LT(n, l.entries.size());
            EXPECT_EQ(d->enumeration[n].value, l.entries[n].value);
            EXPECT_STREQ(d->enumeration[n].name, l.entries[n].name);
            EXPECT_EQ(d->enumeration[n].hidden != 0, l.entries[n].hidden);
        }
        EXPECT_EQ(n, l.entries.size());
        // n now stands on the terminator, which has a null name and the value -1. The loop ends on
        // the name, not on the value.
        EXPECT_EQ(d->enumeration[n].value, -1);
    }

    // Chosen rows with and without an enumeration.
    for (std::int32_t id : {0x363, 0x2147}) EXPECT_NE(Descriptor(id)->enumeration, nullptr) << std::hex << id;
    for (std::int32_t id : {0x102, 0x205}) EXPECT_EQ(Descriptor(id)->enumeration, nullptr) << std::hex << id;
}

TEST(PropertyDictionary, FirmwareFeatures)
{
    const FIRMWAREFEATURE* f = nullptr;
    const std::vector<const char*> names = {"Minimum Version", "Inactivity Page Flip", "Buttons Above Popups",
        "Button Touch Style", "Computer Control Remote Port", "Power-up Popups", "Scale Dynamic Images to Fit",
        "Scriblet", "Multi-state Bargraph Touch Maps", "Drag Level Function", "State Draw Order",
        "State Tintmask Image"};
    // Ids run from 0 to 11 without a gap, so the id also serves as the index into names. 12 and
    // -1, just outside both ends, must give S_FALSE.
    for (std::int32_t id = 0; id < 12; ++id) {
        SCOPED_TRACE(id);
        ASSERT_EQ(FindFirmwareFeatureDescriptor(id, &f), S_OK);
        EXPECT_EQ(f->id, id);
        EXPECT_STREQ(f->name, names[static_cast<std::size_t>(id)]);
        EXPECT_EQ(f->major, 0);
        EXPECT_EQ(f->minor, 0);
    }
    EXPECT_EQ(FindFirmwareFeatureDescriptor(12, &f), S_FALSE);
    EXPECT_EQ(FindFirmwareFeatureDescriptor(-1, &f), S_FALSE);
    EXPECT_EQ(FindFirmwareFeatureDescriptor(0, nullptr), E_INVALIDARG);
}

TEST(PropertyDictionary, FindByNameIgnoresCaseWithinTheRange)
{
    struct Row { const char* name; std::int32_t first, last; HRESULT hr; std::int32_t id; };
    // Both bounds belong to the range, as the row with 0x30a at both ends shows, while a range
    // with first above last is an error. A name that is not found gives E_INVALIDARG here, unlike
    // the S_FALSE of a lookup by id.
    const std::vector<Row> rows = {
        {"left", 0x301, 0x370, S_OK, 0x30a},
        {"LEFT", 0x201, 0x2ff, S_OK, 0x208},
        {"Name", 0x0, 0x7fffffff, S_OK, 0x13f},        // the lowest id with that name
        {"font size", 0x401, 0x42a, S_OK, 0x41b},
        {"Name", 0x401, 0x42a, E_INVALIDARG, 0},
        {"table header ", 0x2801, 0x2815, S_OK, 0x2802},
        {"Table Header", 0x2801, 0x2815, E_INVALIDARG, 0},  // the stored name has a trailing blank
        {"Left", 0x30a, 0x30a, S_OK, 0x30a},
        {"Left", 0x30b, 0x30a, E_INVALIDARG, 0},
        {"", 0x0, 0x7fffffff, E_INVALIDARG, 0},
        {nullptr, 0x0, 0x7fffffff, E_INVALIDARG, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name ? r.name : "(null)");
        // Seeded with a real row so that a miss can be seen to overwrite it with null.
        const PROPERTYDESCRIPTOR* d = &kPropertyTable[0];
        EXPECT_EQ(FindPropertyDescriptorByName(r.name, &d, r.first, r.last), r.hr);
        if (r.hr == S_OK) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->id, r.id);
        } else if (r.name && *r.name && r.last >= r.first) {
            // Checked only for a usable name and range. For a null or empty name, or a reversed
            // range, the test leaves open what happens to the output pointer.
            EXPECT_EQ(d, nullptr);
        }
    }
    EXPECT_EQ(FindPropertyDescriptorByName("Left", nullptr, 0, 0x7fffffff), E_INVALIDARG);
}

TEST(PropertyDictionary, CoercionBringsValuesToThePropertyType)
{
    // One coercion case: out is the value expected after the call, also when it fails, and
    // propertyType is the type reported for the id. Where succeeds is false, hr is not compared.
    struct Row {
        const char* what;
        std::int32_t id;
        VARIANT in;
        bool succeeds;
        HRESULT hr;  // checked when the call succeeds
        VARIANT out;
        VARTYPE propertyType;
    };
    // Failed conversions keep the input: 70000 exceeds the I2 maximum of 32767 and stays an I4 of
    // 70000. Container and [unknown] properties drop the value and leave an empty VARIANT, while
    // user-defined ones take it as it is. An unknown id also keeps the value but answers S_FALSE
    // with VT_NULL as the type.
    const std::vector<Row> rows = {
        {"text to I2", 0x128, VARIANT::Bstr("12"), true, S_OK, VARIANT::I2(12), VT_I2},
        {"bad text to I4", 0x102, VARIANT::Bstr("abc"), false, 0, VARIANT::Bstr("abc"), VT_I4},
        {"I2 overflow", 0x105, VARIANT::I4(70000), false, 0, VARIANT::I4(70000), VT_I2},
        {"same type", 0x102, VARIANT::I4(7), true, S_OK, VARIANT::I4(7), VT_I4},
        {"number to bool", 0x136, VARIANT::I4(1), true, S_OK, VARIANT::Bool(true), VT_BOOL},
        {"number to text", 0x13f, VARIANT::I4(42), true, S_OK, VARIANT::Bstr("42"), VT_BSTR},
        {"to [unknown]", 0x0, VARIANT::I4(5), true, S_OK, VARIANT(), VT_NULL},
        {"to a container", 0x101, VARIANT::Bstr("x"), true, S_OK, VARIANT(), VT_EMPTY},
        {"null to a container", 0x201, VARIANT::Null(), true, S_OK, VARIANT(), VT_EMPTY},
        {"user data", 0x1, VARIANT::Bstr("x"), true, S_OK, VARIANT::Bstr("x"), VT_USERDEFINED},
        {"template value", 0x2411, VARIANT::R8(2.5), true, S_OK, VARIANT::R8(2.5), VT_USERDEFINED},
        {"unknown id", 0x7777, VARIANT::I4(1), true, S_FALSE, VARIANT::I4(1), VT_NULL},
        {"I4 array", 0x102, I4Array({1, 2}), true, S_OK, I4Array({1, 2}), VT_I4},
        {"text array", 0x102, BstrArray({"1"}), false, E_INVALIDARG, BstrArray({"1"}), VT_I4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Coercion works in place, so each case runs on a copy of its const row.
        VARIANT v = r.in;
        // No row expects VT_ERROR, so a match below proves that the call wrote the type, even in
        // the cases where the conversion fails.
        VARTYPE vt = VT_ERROR;
        const HRESULT hr = CoercePropertyValue(r.id, &v, &vt);
        // S_FALSE for the unknown id counts as a success here, because FAILED() is true only for
        // negative codes.
        if (r.succeeds) EXPECT_EQ(hr, r.hr);
        else EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
        EXPECT_EQ(v, r.out);
        EXPECT_EQ(vt, r.propertyType);
    }
    // Arrays are refused with E_INVALIDARG exactly.
    VARIANT texts = BstrArray({"1"});
    EXPECT_EQ(CoerceVariantToType(VT_I4, &texts), E_INVALIDARG);
    EXPECT_EQ(CoercePropertyValue(0x102, nullptr), E_INVALIDARG);
    EXPECT_EQ(CoerceVariantToType(VT_I4, nullptr), E_INVALIDARG);
}

TEST(PropertyDictionary, LoadCountKeepsTheMapsUntilTheLastRelease)
{
    // Release whatever loads the test run holds, and restore them afterwards.
    int held = 0;
    const PROPERTYDESCRIPTOR* d = nullptr;
    // The load count is not readable here, so it is found by releasing until lookups stop working;
    // held ends up as the number of releases that took. The limit of 100 ends the loop should
    // releasing have no effect.
    while (FindPropertyDescriptor(0x101, &d) == S_OK) {
        TerminatePropertyDictionary();
        ASSERT_LT(++held, 100);
    }
    EXPECT_EQ(FindPropertyDescriptor(0x101, &d), -1);
    TerminatePropertyDictionary();  // an extra release does not go below zero
    // One load must be enough again. Had the extra release taken the count to -1, this call would
    // only bring it back to 0 and the next lookup would fail.
    InitializePropertyDictionary();
    EXPECT_EQ(FindPropertyDescriptor(0x101, &d), S_OK);
    InitializePropertyDictionary();
    // Two loads and one release leave the count at 1, so the maps must still be there.
    TerminatePropertyDictionary();
    EXPECT_EQ(FindPropertyDescriptor(0x101, &d), S_OK);
    TerminatePropertyDictionary();

    // Not loaded: every lookup says so.
    const FIRMWAREFEATURE* f = nullptr;
    const PROPERTYENUMENTRY* e = nullptr;
    EXPECT_EQ(FindPropertyDescriptor(0x101, &d), -1);
    EXPECT_EQ(FindFirmwareFeatureDescriptor(0, &f), -1);
    EXPECT_EQ(FindPropertyEnumEntry(0x204, 1, &e), -1);
    // The lookup by name is the exception: it reports E_INVALIDARG, the same code as for a name
    // that is not found, so this result alone does not tell a caller that nothing is loaded.
    EXPECT_EQ(FindPropertyDescriptorByName("Left", &d, 0x301, 0x370), E_INVALIDARG);
    VARIANT v = VARIANT::Bstr("12");
    VARTYPE vt = VT_I2;
    // Without the maps the type is unknown, so the text stays as it was and vt changes from its
    // seed VT_I2 to VT_NULL.
    EXPECT_EQ(CoercePropertyValue(0x128, &v, &vt), -1);
    EXPECT_EQ(v, VARIANT::Bstr("12"));
    EXPECT_EQ(vt, VT_NULL);

    // Gives back the loads taken away at the start, which later tests depend on. The last check
    // needs held to be at least 1, so the dictionary must already be loaded when this test begins.
    for (int i = 0; i < held; ++i) InitializePropertyDictionary();
    EXPECT_EQ(FindPropertyDescriptor(0x101, &d), S_OK);
}

// --- colour texts -------------------------------------------------------------

namespace {

// Answers the generic panel getter from a small table and records the calls.
class PaletteSourceDouble : public IPaletteColorSource {
public:
    struct Call { std::int32_t panel, property, key; };

    HRESULT GetPanelProperty(std::int32_t panelId, std::int32_t propertyId, std::int32_t entryKey,
                             VARIANT* out) override
    {
        // Recorded before anything can fail, so refused requests show up in calls too.
        calls.push_back({panelId, propertyId, entryKey});
        if (failWith != S_OK) return failWith;
        // Property 0x162 is answered with activePalette whatever the key. Other property ids are
        // treated as a colour request and looked up by entryKey alone, so a test that cares about
        // the id has to check it in calls.
        if (propertyId == 0x162) { *out = VARIANT::I4(activePalette); return S_OK; }
        auto it = colors.find(entryKey);
        if (it == colors.end()) return E_INVALIDARG;
        *out = VARIANT::I4(static_cast<std::int32_t>(it->second));
        return S_OK;
    }

    std::int32_t activePalette = 0;
    std::map<std::int32_t, std::uint32_t> colors;
    HRESULT failWith = S_OK;
    std::vector<Call> calls;
};

class ColorTextTest : public ::testing::Test {
protected:
    // The source is registered through a global pointer, while the double is a member that dies
    // with the fixture. Clearing the pointer here keeps it from dangling and lets the next test
    // start without a source.
    void TearDown() override { SetPaletteColorSource(nullptr); }
    PaletteSourceDouble source;
};

}  // namespace

TEST_F(ColorTextTest, ParsesHexAndNames)
{
    struct Row { std::string text; HRESULT hr; std::uint32_t value; };
    // The text puts alpha last and the value puts it first: "#ff800080" becomes 0x80FF8000. Six
    // digits get alpha FF, and other lengths than six or eight are errors. Malformed hex gives
    // E_INVALIDARG, but an unknown name gives S_FALSE; names ignore case yet are not trimmed, so
    // "Red " is unknown.
    const std::vector<Row> rows = {
        {"#FF8000", S_OK, 0xFFFF8000u},
        {"#ff800080", S_OK, 0x80FF8000u},
        {"#00000000", S_OK, 0x00000000u},
        {"#aBcDeF", S_OK, 0xFFABCDEFu},
        {"#FF80", E_INVALIDARG, 0},
        {"#FF80000", E_INVALIDARG, 0},
        {"#FF8000801", E_INVALIDARG, 0},
        {"#GG8000", E_INVALIDARG, 0},
        {"#-18000", E_INVALIDARG, 0},   // signs, blanks and prefixes are not hex digits
        {"# F8000", E_INVALIDARG, 0},
        {"#0x8000", E_INVALIDARG, 0},
        {"red", S_OK, 0xFFBF0000u},
        {"RED", S_OK, 0xFFBF0000u},
        {"Transparent", S_OK, 0x00633563u},
        {"veryDarkAqua", S_OK, 0xFF00305Fu},
        {"DarkAqua", S_OK, 0xFF004080u},
        {"Grey10", S_OK, 0xFF555555u},
        {"Red ", S_FALSE, 0},
        {"Gray1", S_FALSE, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Both kinds of failure in the table must replace this seed with 0.
        std::uint32_t value = 0xDEADBEEFu;
        EXPECT_EQ(ParseColorText(r.text, 1, 0, &value), r.hr);
        EXPECT_EQ(value, r.value);
    }
    std::uint32_t untouched = 0xDEADBEEFu;
    // Empty text is the exception: it is refused before the output is touched.
    EXPECT_EQ(ParseColorText("", 1, 0, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, 0xDEADBEEFu);
    EXPECT_EQ(ParseColorText("#FF8000", 1, 0, nullptr), E_INVALIDARG);
}

TEST_F(ColorTextTest, PaletteIndexGoesThroughThePanel)
{
    // The key joins palette and index as palette * 256 + index. 0x1102 reduces to palette 2, so
    // index 7 asks for 0x0207, while an explicit palette 3 asks for 0x0307.
    source.activePalette = 0x1102;  // only the low 8 bits count
    source.colors[0x0207] = 0xFF102030u;
    source.colors[0x0307] = 0x80405060u;
    source.colors[0x02FF] = 0xFFFFFFFFu;

    std::uint32_t value = 1;
    // No document manager yet.
    EXPECT_EQ(ParseColorText("7", 5, 0, &value), E_UNEXPECTED);
    EXPECT_EQ(value, 0u);

    SetPaletteColorSource(&source);
    struct Row { std::string text; std::int32_t panel, palette; HRESULT hr; std::uint32_t value; };
    // Palette 0 means the panel's active palette, and the panel id must be positive. An index has
    // to fit the low byte of the key: 255 gives 0x02FF, but 300 is refused. "8" is well formed,
    // yet key 0x0308 is not in the double's table, so the getter's error comes back.
    const std::vector<Row> rows = {
        {"7", 5, 0, S_OK, 0xFF102030u},     // active palette 2
        {"7", 5, 3, S_OK, 0x80405060u},     // palette given
        {"7xyz", 5, 0, S_OK, 0xFF102030u},  // leading number
        {"255", 5, 0, S_OK, 0xFFFFFFFFu},
        {"7", 0, 3, E_INVALIDARG, 0},
        {"7", -4, 3, E_INVALIDARG, 0},
        {"300", 5, 3, E_INVALIDARG, 0},
        {"99999999999999999999", 5, 3, E_INVALIDARG, 0},
        {"8", 5, 3, E_INVALIDARG, 0},       // the getter's own failure
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + " panel " + std::to_string(r.panel));
        value = 1;
        EXPECT_EQ(ParseColorText(r.text, r.panel, r.palette, &value), r.hr);
        EXPECT_EQ(value, r.value);
    }

    // The table above has filled the log, so it is emptied to see the calls of one parse only.
    source.calls.clear();
    ASSERT_EQ(ParseColorText("7", 5, 0, &value), S_OK);
    // With palette 0 the parser asks twice, and the order matters: the active palette from 0x162
    // with key -1 comes first, because the key for 0x703 is built from it.
    ASSERT_EQ(source.calls.size(), 2u);
    EXPECT_EQ(source.calls[0].panel, 5);
    EXPECT_EQ(source.calls[0].property, 0x162);
    EXPECT_EQ(source.calls[0].key, -1);
    EXPECT_EQ(source.calls[1].property, 0x703);
    EXPECT_EQ(source.calls[1].key, 0x0207);

    // A different code from the getter's usual E_INVALIDARG shows that the source's error is
    // passed on unchanged, with the output still set to 0.
    source.failWith = E_FAIL;
    value = 1;
    EXPECT_EQ(ParseColorText("7", 5, 0, &value), E_FAIL);
    EXPECT_EQ(value, 0u);
}

TEST_F(ColorTextTest, FormatsAndNamesColours)
{
    struct Row { std::uint32_t value; const char* text; };
    // Formatting moves alpha from the top byte to the end: 0x0A0B0C0D gives "#0B0C0D0A". It writes
    // all eight digits, in upper case, even when alpha is FF.
    for (const Row& r : std::vector<Row>{{0x80FF8000u, "#FF800080"}, {0xFF000000u, "#000000FF"},
                                         {0x00000000u, "#00000000"}, {0x0A0B0C0Du, "#0B0C0D0A"}}) {
        SCOPED_TRACE(r.text);
        std::string text = "old";
        EXPECT_EQ(FormatColorText(r.value, &text), S_OK);
        EXPECT_EQ(text, r.text);
    }
    EXPECT_EQ(FormatColorText(0, nullptr), E_INVALIDARG);

    std::string name;
    EXPECT_EQ(GetColorName(0xFFFFFFFFu, &name), S_OK);
    EXPECT_EQ(name, "White");
    name = "kept";
    // A value without a name leaves the caller's string alone, whereas ParseColorText sets its
    // output to 0 for an unknown name.
    EXPECT_EQ(GetColorName(0x12345678u, &name), S_FALSE);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(GetColorName(0xFFFFFFFFu, nullptr), E_INVALIDARG);

    // 89 colours, every value written and read back, each name found again.
    const auto& colors = NamedColors();
    ASSERT_EQ(colors.size(), 89u);
    EXPECT_STREQ(colors.front().name, "VeryLightRed");
    EXPECT_EQ(colors.front().value, 0xFFFF0000u);
    EXPECT_STREQ(colors[72].name, "White");
    EXPECT_STREQ(colors.back().name, "Transparent");
    int transparent = 0;
    for (const NAMEDCOLOR& c : colors) {
        SCOPED_TRACE(c.name);
        if ((c.value >> 24) == 0) ++transparent;
        std::string text;
        std::uint32_t back = 0;
        ASSERT_EQ(FormatColorText(c.value, &text), S_OK);
        // Panel 0 is enough here, and no source is registered, because hex texts and names do not
        // go through a palette.
        EXPECT_EQ(ParseColorText(text, 0, 0, &back), S_OK);
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(ParseColorText(c.name, 0, 0, &back), S_OK);
        EXPECT_EQ(back, c.value);
        // Getting the same name back also requires the 89 values to be distinct: two colours
        // sharing a value could not both return their own name.
        EXPECT_EQ(GetColorName(c.value, &name), S_OK);
        EXPECT_EQ(name, c.name);
    }
    EXPECT_EQ(transparent, 1);
}

TEST(DrawOrderText, ParsesPairsOfCodesOneToFive)
{
    struct Row { std::string text; HRESULT hr; std::vector<std::int32_t> codes; };
    // Two characters make one code. An odd length is refused before any code is stored, so "010"
    // leaves an empty list, but a bad pair keeps the codes before it: "0106" leaves {1}. A sign or
    // a blank does not count as a digit.
    const std::vector<Row> rows = {
        {"0102030405", S_OK, {1, 2, 3, 4, 5}},
        {"0501", S_OK, {5, 1}},
        {"010", E_INVALIDARG, {}},
        {"0106", E_INVALIDARG, {1}},
        {"01a2", E_INVALIDARG, {1}},
        {"00", E_INVALIDARG, {}},
        {"-1", E_INVALIDARG, {}},
        {"0 ", E_INVALIDARG, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The seed must vanish in every row, which shows that old contents are dropped and not
        // appended to, even on failure.
        std::vector<std::int32_t> codes = {9, 9};
        EXPECT_EQ(ParseDrawOrderText(r.text, &codes), r.hr);
        EXPECT_EQ(codes, r.codes);
    }
    std::vector<std::int32_t> untouched = {9};
    // Empty text fails before the list is cleared, so unlike the rows above it keeps the old
    // codes.
    EXPECT_EQ(ParseDrawOrderText("", &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, std::vector<std::int32_t>{9});
    EXPECT_EQ(ParseDrawOrderText("01", nullptr), E_INVALIDARG);

    std::string text = "old";
    const std::vector<std::int32_t> order = {1, 2, 3, 4, 5};
    EXPECT_EQ(FormatDrawOrderText(&order, &text), S_OK);
    EXPECT_EQ(text, "0102030405");
    // The limit of one to five does not apply to formatting. Codes are written as two lower-case
    // hex digits, so 10 gives "0a" and 255 gives "ff".
    const std::vector<std::int32_t> wide = {10, 255};
    EXPECT_EQ(FormatDrawOrderText(&wide, &text), S_OK);
    EXPECT_EQ(text, "0aff");
    // A null list is not an error: it succeeds and replaces the previous text with an empty one.
    EXPECT_EQ(FormatDrawOrderText(nullptr, &text), S_OK);
    EXPECT_EQ(text, "");
}
