#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/core/PropertyTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// FNV-1a over one text line per row: id, name, type, listed, pane, related id
// and the enumeration's entries.
std::uint64_t TableDigest()
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto feed = [&h](const std::string& text) {
        for (unsigned char c : text) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
    };
    for (std::size_t i = 0; i < kPropertyTableSize; ++i) {
        const PROPERTYDESCRIPTOR& r = kPropertyTable[i];
        char head[64];
        std::snprintf(head, sizeof head, "%x|", static_cast<unsigned>(r.id));
        std::string line = head;
        line += r.name;
        std::snprintf(head, sizeof head, "|%d|%d|%d|%d|", r.valueType, r.listed, r.pane, r.relatedId);
        line += head;
        for (const PROPERTYENUMENTRY* e = r.enumeration; e && e->name; ++e)
            line += std::to_string(e->value) + "=" + e->name + ";";
        feed(line + "\n");
    }
    return h;
}

}  // namespace

// The digest was taken by a separate script over the table as it stood when
// it was still written out row by row; the list must give the same rows.
TEST(PropertyIds, TheListGivesTheTableRowForRow)
{
    ASSERT_EQ(kPropertyTableSize, 734u);
    EXPECT_EQ(TableDigest(), 0x09daaaa8f62ca8f9ull);
}

TEST(PropertyIds, EachIdHasOneNameThatLeadsToItsFirstRow)
{
    const auto& rows = NamedRows();
    EXPECT_EQ(rows.size(), 731u);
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
