#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/core/PropertyTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

struct NamedRow {
    const char* constant;
    std::int32_t value;
    std::int32_t id;
    const char* display;
};

const std::vector<NamedRow>& NamedRows()
{
    static const std::vector<NamedRow> rows = {
#define RVL_PROPERTY(name, id, display, type, listed, pane, related, enumeration) \
    {#name, name, id, display},
#define RVL_PROPERTY_REPEAT(id, display, type, listed, pane, related, enumeration)
#define RVL_PROPERTY_ID(name, id)
#include "model/core/PropertyIds.def"
#undef RVL_PROPERTY_ID
#undef RVL_PROPERTY_REPEAT
#undef RVL_PROPERTY
    };
    return rows;
}

struct IdOnly {
    const char* constant;
    std::int32_t id;
};

const std::vector<IdOnly>& IdsWithoutRow()
{
    static const std::vector<IdOnly> rows = {
#define RVL_PROPERTY(name, id, display, type, listed, pane, related, enumeration)
#define RVL_PROPERTY_REPEAT(id, display, type, listed, pane, related, enumeration)
#define RVL_PROPERTY_ID(name, id) {#name, name},
#include "model/core/PropertyIds.def"
#undef RVL_PROPERTY_ID
#undef RVL_PROPERTY_REPEAT
#undef RVL_PROPERTY
    };
    return rows;
}

// The ids of the table's rows that the list gives a row, in list order.
std::vector<std::int32_t> ListedRowIds()
{
    static const std::vector<std::int32_t> ids = {
#define RVL_PROPERTY(name, id, display, type, listed, pane, related, enumeration) id,
#define RVL_PROPERTY_REPEAT(id, display, type, listed, pane, related, enumeration) id,
#define RVL_PROPERTY_ID(name, id)
#include "model/core/PropertyIds.def"
#undef RVL_PROPERTY_ID
#undef RVL_PROPERTY_REPEAT
#undef RVL_PROPERTY
    };
    return ids;
}

}  // namespace

// The table's own rules, whatever rows it holds: one row per row of the
// list, in its order; every row named, of a value type the value layer has,
// listed and placed by the known codes, related only to ids the table has;
// every enumeration ended, its entries named and its values distinct.
TEST(PropertyIds, EveryRowKeepsTheTablesRules)
{
    const std::vector<std::int32_t> listed = ListedRowIds();
    ASSERT_EQ(kPropertyTableSize, listed.size());
    std::set<std::int32_t> ids;
    for (std::size_t i = 0; i < kPropertyTableSize; ++i) ids.insert(kPropertyTable[i].id);
    const std::set<VARTYPE> types = {VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4,  VT_R8,
                                     VT_BSTR,  VT_BOOL, VT_UI1, VT_UI2, VT_UI4, VT_USERDEFINED};
    for (std::size_t i = 0; i < kPropertyTableSize; ++i) {
        const PROPERTYDESCRIPTOR& r = kPropertyTable[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " id 0x" << std::hex << r.id);
        EXPECT_EQ(r.id, listed[i]);
        EXPECT_GE(r.id, 0);
        ASSERT_NE(r.name, nullptr);
        EXPECT_NE(r.name[0], '\0');
        EXPECT_EQ(types.count(static_cast<VARTYPE>(r.valueType & 0xFFFF)), 1u) << r.valueType;
        EXPECT_TRUE(r.listed >= 0 && r.listed <= 2) << r.listed;
        EXPECT_TRUE(r.pane >= 0 && r.pane <= 2) << r.pane;
        if (r.relatedId != 0) {
            EXPECT_EQ(ids.count(r.relatedId), 1u) << "related 0x" << r.relatedId;
        }
        if (!r.enumeration) continue;
        std::set<std::int32_t> values;
        std::size_t n = 0;
        for (; r.enumeration[n].name; ++n) {
            ASSERT_LT(n, 256u) << "an enumeration without its end";
            EXPECT_NE(r.enumeration[n].name[0], '\0');
            EXPECT_TRUE(values.insert(r.enumeration[n].value).second) << r.enumeration[n].value;
        }
        EXPECT_GT(n, 0u);
        EXPECT_EQ(r.enumeration[n].value, -1);
    }
}

TEST(PropertyIds, EachIdHasOneNameThatLeadsToItsFirstRow)
{
    const auto& rows = NamedRows();
    ASSERT_FALSE(rows.empty());
    std::set<std::int32_t> ids;
    std::set<std::string> names;
    for (const NamedRow& r : rows) {
        SCOPED_TRACE(r.constant);
        EXPECT_EQ(r.value, r.id);
        EXPECT_TRUE(ids.insert(r.id).second);
        EXPECT_TRUE(names.insert(r.constant).second);
        const PROPERTYDESCRIPTOR* first = nullptr;
        for (std::size_t i = 0; i < kPropertyTableSize && !first; ++i)
            if (kPropertyTable[i].id == r.id) first = &kPropertyTable[i];
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->name, r.display);
    }
    for (const IdOnly& r : IdsWithoutRow()) {
        SCOPED_TRACE(r.constant);
        EXPECT_TRUE(ids.insert(r.id).second);
        EXPECT_TRUE(names.insert(r.constant).second);
        const PROPERTYDESCRIPTOR* d = nullptr;
        EXPECT_EQ(FindPropertyDescriptor(r.id, &d), S_FALSE);
    }
}

TEST(PropertyIds, KnownIdsAndTheirRows)
{
    struct Row { std::int32_t id; std::int32_t expected; const char* name; VARTYPE type; };
    const std::vector<Row> rows = {
        {kPropPanelProtection, 0x105, "Protection", VT_I2},
        {kPropPanelPanelType, 0x113, "Panel Type", VT_BSTR},
        {kPropPageName, 0x205, "Name", VT_BSTR},
        {kPropPageAppParameters, 0x226, "App Parameters", VT_EMPTY},
        {kPropButtonType, 0x304, "Type", VT_I2},
        {kPropStateText, 0x41c, "Text", VT_BSTR},
        {kPropActionType, 0x740, "Action Type", VT_I2},
        {kPropPanelTypePpfDatabase, 0x1601, "PPF Database", VT_EMPTY},
        {kPropSubPageSetItem, 0x3107, "Drop Group Item", VT_EMPTY},  // the later row wins
        {kPropPaletteListName, 0x6503, "Name", VT_BSTR},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.id, r.expected);
        const PROPERTYDESCRIPTOR* d = nullptr;
        ASSERT_EQ(FindPropertyDescriptor(r.id, &d), S_OK);
        EXPECT_STREQ(d->name, r.name);
        EXPECT_EQ(static_cast<VARTYPE>(d->valueType & 0xFFFF), r.type);
    }
}
