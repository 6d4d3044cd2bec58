/*
 * Checks the data mappings of a dynamic data source from the single mapping up to the list of
 * sources. Setters fill a mapping or a source, WriteData puts it into an item tree, ReadData
 * rebuilds a fresh object from that tree, and the getters compare the two. Mapping commands then
 * go through the source, which creates, changes, replaces or deletes entries of its mapping
 * container. The helpers build the variants, string arrays and commands these tests share. Results
 * are compared as exact codes, because S_FALSE, E_FAIL and E_INVALIDARG tell different outcomes
 * apart.
 */
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/TestUndoModel.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/ITextTransport.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQ8DynamicDataList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

VARIANT Text(const std::string& s) { return VARIANT::Bstr(s); }

// The children's ids of an item, in order.
std::vector<std::int32_t> ChildIds(const CQ7DataModelItem* item)
{
    std::vector<std::int32_t> ids;
    // A null item gives an empty list, because the pointer is tested before the child count is
    // asked for.
    for (std::int32_t i = 0; item && i < item->ChildCount(); ++i) ids.push_back(item->ChildAt(i)->PropertyId());
    return ids;
}

// root > resourceList > resource of a written tree.
CQ7DataModelItem* ResourceOf(const CQ7DataModelItem& root)
{
    CQ7DataModelItem* list = root.ChildCount() > 0 ? root.ChildAt(0) : nullptr;
    // Child 0 of the list is its type item and child 1 the resource, so a list with fewer than two
    // children gives null instead of an index out of range.
    return list && list->ChildCount() > 1 ? list->ChildAt(1) : nullptr;
}

VARIANT TextArray(const std::vector<std::string>& texts)
{
    // The lower bound is 0, so an element has the same index in the array as in the vector.
    auto array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) array->At(i) = VARIANT::Bstr(texts[i]);
    return VARIANT::Array(std::move(*array));
}

// The property and its value travel in the command's data item. The mapping id stays 0 unless
// given: create and delete by name work that way, while a set with id 0 is refused in the
// MappingCommands test.
std::unique_ptr<CQ8Command> MappingCommand(std::int32_t action, std::int32_t propertyId, const VARIANT& value,
                                           std::int32_t mappingId = 0)
{
    auto c = std::make_unique<CQ8Command>();
    c->SetType(CT_DataMapping);
    c->SetAction(action);
    VARIANT v(value);
    c->SetDataItem(std::make_unique<CQ7DataModelItem>(propertyId, &v));
    c->SetDataMappingID(mappingId);
    return c;
}

// A create command of a mapping with its name and type child.
std::unique_ptr<CQ8Command> CreateCommand(const std::string& name, std::int16_t type)
{
    auto c = MappingCommand(CA_Create, kPropDynamicDynDataMappingName, Text(name));
    VARIANT t = VARIANT::I2(type);
    // The type is a child of the name item, not a second command; a create without this child is
    // refused with E_INVALIDARG.
    c->DataItem()->AddChild(new CQ7DataModelItem(kPropDynamicDynDataMappingType, &t));
    return c;
}

}  // namespace

TEST(DynamicDataMappingTest, ContainerFindsByTrimmedCaselessNameAndAllocatesTheLowestFreeId)
{
    CQ8DynamicData source;
    CQ8DataMappingContainer& maps = source.Mappings();
    ASSERT_EQ(maps.Create(Text("listview #1"), 1), S_OK);
    CQ8DynDataMapping* found = nullptr;
    // The name is stored as given but looked up trimmed and without regard to case, so "  ListView
    // #1 " finds "listview #1".
    EXPECT_EQ(maps.FindByName("  ListView #1 ", &found), S_OK);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->MappingName(), "listview #1");
    // This equals the stored name once trimmed and compared without case, so it fails as a
    // duplicate.
    EXPECT_EQ(maps.Create(Text(" LISTVIEW #1"), 1), E_FAIL);
    // Bad arguments have their own code: type 0, a name that is no text, an empty name and id 0
    // all give E_INVALIDARG, while the well-formed id 9, which no mapping has, gives S_FALSE.
    EXPECT_EQ(maps.Create(Text("other"), 0), E_INVALIDARG);
    EXPECT_EQ(maps.Create(VARIANT::I4(3), 1), E_INVALIDARG);
    EXPECT_EQ(maps.FindByName("", &found), E_INVALIDARG);
    EXPECT_EQ(maps.FindByID(0, &found), E_INVALIDARG);
    EXPECT_EQ(maps.FindByID(9, &found), S_FALSE);

    struct Row {
        std::vector<std::int32_t> ids;
        std::int32_t expected;
    };
    // Each row lists the ids in use and the id expected next. With 1, 2 and 4 taken the lowest gap
    // is 3, with 2 and 3 taken it is 1, and 1 to 3 leave no gap, so 4 follows. An empty container
    // starts at 1, as 0 is not a valid id.
    const std::vector<Row> rows = {{{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        CQ8DataMappingContainer ids;
        for (std::int32_t id : row.ids) {
            // Each mapping gets a name made from its id, "m1" for 1, so that no two in a row share
            // a name.
            auto m = std::make_unique<CQ8DynDataMapping>(nullptr, "m" + std::to_string(id));
            m->SetID(id);
            ASSERT_EQ(ids.AddExisting(std::move(m)), S_OK);
        }
        EXPECT_EQ(ids.NextFreeID(), row.expected);
    }
}

TEST(DynamicDataMappingTest, RenameRekeysTheNameIndexAndRefusesATakenName)
{
    CQ8DynamicData source;
    CQ8DataMappingContainer& maps = source.Mappings();
    ASSERT_EQ(maps.Create(Text("First"), 1), S_OK);
    ASSERT_EQ(maps.Create(Text("Second"), 1), S_OK);
    CQ8DynDataMapping* first = nullptr;
    ASSERT_EQ(maps.FindByName("first", &first), S_OK);

    // The other mapping's name counts as taken even with spaces and in capitals, and the refused
    // rename must leave the old name in place.
    EXPECT_EQ(first->SetName(Text(" SECOND ")), E_FAIL);
    EXPECT_EQ(first->MappingName(), "First");
    EXPECT_EQ(first->SetName(Text("Renamed")), S_OK);
    CQ8DynDataMapping* found = nullptr;
    // The index must hold the new key only. A key left behind for "first" would still find the
    // mapping here and would block the create further down.
    EXPECT_EQ(maps.FindByName("first", &found), S_FALSE);
    EXPECT_EQ(maps.FindByName("renamed", &found), S_OK);
    EXPECT_EQ(found, first);
    // The old name is free again; removal by the new name works.
    EXPECT_EQ(maps.Create(Text("first"), 1), S_OK);
    EXPECT_EQ(maps.RemoveByName("RENAMED"), S_OK);
    // Two mappings were created, one was added under the freed name and one removed, so "Second"
    // and the new "first" remain.
    EXPECT_EQ(maps.Count(), 2);
    EXPECT_EQ(maps.RemoveByName("renamed"), S_FALSE);
}

TEST(DynamicDataMappingTest, SettersAndSortItems)
{
    // The mapping has no source and no container here, so its setters must work without either.
    CQ8DynDataMapping mapping;
    // A new mapping takes neither 4 nor 0 and answers both with S_FALSE; 2 is accepted here and 3
    // in the round trip below.
    EXPECT_EQ(mapping.SetSortType(VARIANT::I2(4)), S_FALSE);
    EXPECT_EQ(mapping.SetSortType(VARIANT::I2(0)), S_FALSE);
    EXPECT_EQ(mapping.SetSortType(VARIANT::I2(2)), S_OK);
    EXPECT_EQ(mapping.Sort().SortType(), 2);
    // The variant must be VT_I2; the same number as VT_I4 is not taken. Setting an equal type
    // again still gives S_OK, unlike SetDelimiter of a source, which answers S_FALSE to an
    // unchanged value.
    EXPECT_EQ(mapping.SetType(VARIANT::I4(1)), S_FALSE);
    EXPECT_EQ(mapping.SetType(VARIANT::I2(1)), S_OK);
    EXPECT_EQ(mapping.SetType(VARIANT::I2(1)), S_OK);

    // Empty texts are dropped on the way in, so three elements leave two sort items.
    EXPECT_EQ(mapping.SetSortItems(TextArray({"a", "", "b"})), S_OK);
    EXPECT_EQ(mapping.Sort().SortItems(), (std::vector<std::string>{"a", "b"}));
    // A value that is neither a text nor an array is not taken, and the two items from before must
    // survive it.
    EXPECT_EQ(mapping.SetSortItems(VARIANT::I2(1)), S_FALSE);
    EXPECT_EQ(mapping.Sort().SortItemCount(), 2);
    // An empty text clears the list, which is how the items are taken away again.
    EXPECT_EQ(mapping.SetSortItems(Text("")), S_OK);
    EXPECT_EQ(mapping.Sort().SortItemCount(), 0);
    EXPECT_EQ(mapping.Sort().AddSortItem(""), -1);
    VARIANT item;
    EXPECT_EQ(mapping.Sort().GetSortItemAt(0, &item), E_INVALIDARG);

    std::int32_t entryId = 0;
    std::string field;
    // An empty map answers index 0 with S_FALSE. Once there are entries, an index past the end is
    // an error: index 2 of two entries gives E_INVALIDARG below.
    EXPECT_EQ(mapping.GetMapEntryAt(0, &entryId, &field), S_FALSE);
    mapping.SetMapEntry(3, "icon");
    mapping.SetMapEntry(1, "title");
    // Entries are ordered by their id and not by the time they were set: 3 was set first, yet
    // index 0 gives 1.
    EXPECT_EQ(mapping.GetMapEntryAt(0, &entryId, &field), S_OK);
    EXPECT_EQ(entryId, 1);
    EXPECT_EQ(mapping.GetMapEntryAt(2, &entryId, &field), E_INVALIDARG);
}

TEST(DynamicDataMappingTest, ItemFormatRoundTripsAndDefaultsWriteNothing)
{
    CQ7DataModelItem defaults(kPropDynamicDynDataMappingList);
    ASSERT_EQ(CQ8DynDataMapping().WriteData(&defaults, 2), S_OK);
    ASSERT_EQ(defaults.ChildCount(), 1);
    // A mapping at its defaults still writes its own item, so it is not lost from the list, but
    // none of its properties.
    EXPECT_EQ(defaults.ChildAt(0)->ChildCount(), 0);
    EXPECT_EQ(CQ8DynDataMapping().WriteData(nullptr, 2), S_FALSE);

    CQ8DynDataMapping mapping(nullptr, "Weather rows");
    mapping.SetType(VARIANT::I2(1));
    // Set in descending order on purpose, so the written order below can only come from the
    // sorting by id.
    mapping.SetMapEntry(3, "icon");
    mapping.SetMapEntry(1, "city");
    mapping.SetSortType(VARIANT::I2(3));
    mapping.SetSortItems(TextArray({"city", "temp"}));
    mapping.SetAdvancedSort(Text("temp desc"));
    CQ7DataModelItem list(kPropDynamicDynDataMappingList);
    ASSERT_EQ(mapping.WriteData(&list, 2), S_OK);
    const CQ7DataModelItem* map = list.ChildAt(0);
    // The order of the children is checked along with their presence; the access by index to the
    // entry list below relies on it.
    EXPECT_EQ(ChildIds(map), (std::vector<std::int32_t>{kPropDynamicDynDataMappingType, kPropDynamicDynDataMappingName,
                                                        kPropDynamicDataMappingEntryList, kPropDynamicDDMappingSortType,
                                                        kPropDynamicDDMappingSortEntryList,
                                                        kPropDynamicDDAdvancedSortQuery}));
    const CQ7DataModelItem* entries = map->ChildAt(2);
    ASSERT_EQ(entries->ChildCount(), 2);
    // An entry item holds the field text as its own value and the entry id as its first child.
    EXPECT_EQ(entries->ChildAt(0)->ChildAt(0)->Value().iVal(), 1);
    EXPECT_EQ(entries->ChildAt(1)->ChildAt(0)->Value().iVal(), 3);

    CQ8DynDataMapping read;
    ASSERT_EQ(read.ReadData(list.ChildAt(0)), S_OK);
    EXPECT_EQ(read.MappingName(), "Weather rows");
    EXPECT_EQ(read.Type(), 1);
    EXPECT_EQ(read.Entries(), mapping.Entries());
    EXPECT_EQ(read.Sort().SortType(), 3);
    EXPECT_EQ(read.Sort().SortItems(), mapping.Sort().SortItems());
    EXPECT_EQ(read.Sort().AdvancedQuery(), "temp desc");
    // ReadData expects the mapping's item itself. The list around it gets a code of its own, which
    // keeps a wrong item apart from a damaged mapping, the E_FAIL case below.
    EXPECT_EQ(read.ReadData(&list), CQ8DynDataMapping::kNotAMapping);

    // A map entry whose id is not a 16-bit number ends the reading.
    CQ7DataModelItem bad(kPropDynamicDataMapping);
    // Builds mapping > entry list > entry > entry id. Only the id is wrong, a text where VT_I2 is
    // expected, so the failure can have no other cause.
    auto* badList = new CQ7DataModelItem(kPropDynamicDataMappingEntryList);
    VARIANT fieldName = Text("x");
    auto* entry = new CQ7DataModelItem(kPropDynamicDynDataMappingEntry, &fieldName);
    VARIANT wrongId = Text("x");
    entry->AddChild(new CQ7DataModelItem(kPropDynamicDynDataMappingEntryId, &wrongId));
    badList->AddChild(entry);
    bad.AddChild(badList);
    EXPECT_EQ(CQ8DynDataMapping().ReadData(&bad), E_FAIL);
}

TEST(DynamicDataSourceTest, ExtraPropertiesWriteByModeAndReadBack)
{
    // Has a name and nothing else, so the delimiter and the mapping list must be missing from its
    // tree.
    CQ8DynamicData comma;
    comma.SetNameText("Weather");
    CQ7DataModelItem tree;
    ASSERT_EQ(comma.WriteData(&tree, 2), S_OK);
    EXPECT_EQ(tree.ChildAt(0)->ChildAt(0)->Value().iVal(), CQ7DynamicResource::kListDataSources);
    EXPECT_EQ(ResourceOf(tree)->FindChild(kPropDynamicDdsDelimiter), nullptr);
    EXPECT_EQ(ResourceOf(tree)->FindChild(kPropDynamicDynDataMappingList), nullptr);

    CQ8DynamicData source;
    source.SetNameText("Weather");
    EXPECT_EQ(source.SetDelimiter(VARIANT::I2(0x109)), S_OK);  // the low byte: a tab
    // 0x109 was cut to its low byte 0x09 above, so 9 is the value already held and counts as
    // unchanged.
    EXPECT_EQ(source.SetDelimiter(VARIANT::I2(9)), S_FALSE);
    EXPECT_EQ(source.SetFormat(VARIANT::I2(2)), S_OK);
    // The number equals the current format, but the variant type is checked too, so this is an
    // error and not an unchanged value.
    EXPECT_EQ(source.SetFormat(VARIANT::I4(2)), E_INVALIDARG);
    EXPECT_EQ(source.SetForceReload(VARIANT::Bool(true)), S_OK);
    ASSERT_EQ(source.Mappings().Create(Text("listview #1"), 1), S_OK);
    ASSERT_EQ(source.Mappings().Create(Text("listview #2"), 1), S_OK);
    CQ7DataModelItem written;
    ASSERT_EQ(source.WriteData(&written, 2), S_OK);
    const CQ7DataModelItem* resource = ResourceOf(written);
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->FindChild(kPropDynamicDdsDelimiter), nullptr);
    EXPECT_EQ(resource->FindChild(kPropDynamicDdsDelimiter)->Value().iVal(), 9);
    // The mapping list is written after the source's own properties.
    EXPECT_EQ(ChildIds(resource).back(), kPropDynamicDynDataMappingList);

    CQ8DynamicData read;
    ASSERT_EQ(read.ReadData(&written), S_OK);
    EXPECT_EQ(read.ResourceName(), "Weather");
    EXPECT_EQ(read.Format(), 2);
    EXPECT_EQ(read.Delimiter(), 9);
    EXPECT_TRUE(read.ForceReload());
    ASSERT_EQ(read.Mappings().Count(), 2);
    EXPECT_EQ(read.CountMappingsOfType(1), 2);
    // The two creates in an empty container gave the ids 1 and 2; after reading, the mappings have
    // the same ids in the same order.
    EXPECT_EQ(read.Mappings().At(0)->ID(), 1);
    EXPECT_EQ(read.Mappings().At(1)->ID(), 2);
    // The mapping must point back at the source that read it, not at the one that wrote the tree.
    EXPECT_EQ(read.Mappings().At(0)->Source(), &read);
    CQ8DynDataMapping first;
    EXPECT_EQ(read.CopyFirstMappingOfType(1, &first), S_OK);
    EXPECT_EQ(first.MappingName(), "listview #1");
    // No mapping here has type 5. The answer is E_NOTIMPL, not the S_FALSE of the container's own
    // lookups.
    EXPECT_EQ(read.CopyFirstMappingOfType(5, &first), E_NOTIMPL);

    // A copy owns copies of the mappings.
    CQ8DynamicData copy(read);
    EXPECT_EQ(copy.Mappings().Count(), 2);
    // A back pointer copied as it stands would still name the first source and dangle once that
    // one is gone, so the copy must set its own.
    EXPECT_EQ(copy.Mappings().At(0)->Source(), &copy);
    EXPECT_NE(copy.Mappings().At(0), read.Mappings().At(0));
}

TEST(DynamicDataSourceTest, FormatNames)
{
    struct Row {
        std::int32_t format;
        const char* name;
        HRESULT result;
    };
    // Format 7 has no name and yields the same text as format 0, so only S_FALSE tells the two
    // apart.
    const std::vector<Row> rows = {{0, "undefined", S_OK}, {2, "CSV (Headers)", S_OK}, {3, "CSV", S_OK},
                                   {7, "undefined", S_FALSE}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        std::string name;
        EXPECT_EQ(CQ8DynamicData::DynamicDataFormatName(row.format, &name), row.result);
        EXPECT_EQ(name, row.name);
    }
}

TEST(DynamicDataSourceTest, MappingCommands)
{
    // Declared before the source and so destroyed after it, as the source is handed only its
    // address.
    UndoTest::CTestTransport transport;
    CQ8DynamicData source;
    source.SetTransport(&transport);

    struct Row {
        const char* what;
        std::unique_ptr<CQ8Command> command;
        HRESULT expected;
    };
    // A plain array, because a vector built from a braced list copies its elements and these rows
    // own their commands through unique_ptr.
    Row refused[] = {
        {"create of type 0", CreateCommand("m", 0), E_INVALIDARG},
        {"create without its type", MappingCommand(CA_Create, kPropDynamicDynDataMappingName, Text("m")), E_INVALIDARG},
        {"set with mapping id 0", MappingCommand(CA_SetValue, kPropDynamicDynDataMappingType, VARIANT::I2(1)),
         E_INVALIDARG},
        {"a copy", MappingCommand(CA_Copy, kPropDynamicDynDataMappingType, VARIANT::I2(1), 1), S_FALSE},
        {"delete of an unknown name", MappingCommand(CA_Destroy, kPropDynamicDynDataMappingName, Text("none")),
         E_INVALIDARG},
    };
    for (Row& row : refused) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(source.ExecuteCommand(row.command.get()), row.expected);
        // A refused command must leave nothing behind, not even a mapping created before its type
        // was looked at.
        EXPECT_EQ(source.Mappings().Count(), 0);
    }

    auto create = CreateCommand("Rows", 1);
    ASSERT_EQ(source.ExecuteCommand(create.get()), S_OK);
    // The create writes the id of the new mapping back into the command; the commands below
    // address the mapping by it.
    const std::int32_t id = create->DataMappingID();
    ASSERT_GE(id, 1);
    EXPECT_EQ(source.ExecuteCommand(CreateCommand(" ROWS", 1).get()), E_FAIL);
    auto entry = MappingCommand(CA_SetValue, kPropDynamicDynDataMappingEntry, Text("city"), id);
    VARIANT entryId = VARIANT::I2(1);
    entry->DataItem()->AddChild(new CQ7DataModelItem(kPropDynamicDynDataMappingEntryId, &entryId));
    ASSERT_EQ(source.ExecuteCommand(entry.get()), S_OK);
    CQ8DynDataMapping* rows = nullptr;
    ASSERT_EQ(source.FindMappingByID(id, &rows), S_OK);
    VARIANT field;
    ASSERT_EQ(rows->GetMapEntry(1, &field), S_OK);
    EXPECT_EQ(field.bstrVal(), "city");

    // A replace whose text does not read as a mapping leaves the old one.
    CQ8DynDataMapping edited(*rows);
    // Changes a copy, so the stored mapping still lacks entry 2. The loop below uses that entry to
    // see whether a replace took place.
    edited.SetMapEntry(2, "temp");
    CQ7DataModelItem tree;
    ASSERT_EQ(edited.WriteSnapshot(&tree), S_OK);
    VARIANT text;
    ASSERT_EQ(transport.FormatText(kTransportFormatXmlText, &text, &tree, 0), S_OK);
    struct Replace {
        const char* what;
        std::string text;
        HRESULT expected;
    };
    const std::vector<Replace> replaces = {
        {"unparsable text", "<<<", E_FAIL},
        {"no mapping in the tree", [&] {
             // Makes a text that parses well but holds no mapping, only a panel item with an empty
             // resource list. The lambda is called on the spot, so the row stores the finished
             // text.
             CQ7DataModelItem none(kPropPanelPanel);
             none.AddChild(new CQ7DataModelItem(kPropDynamicResourceList));
             VARIANT t;
             transport.FormatText(kTransportFormatXmlText, &t, &none, 0);
             return std::string(t.bstrVal());
         }(),
         E_FAIL},
        {"the edited mapping", text.bstrVal(), S_OK},
    };
    // The order of the rows matters. Both failures run while entry 2 is still missing, so S_FALSE
    // for it shows that the old mapping stayed; after the last row the entry exists.
    for (const Replace& r : replaces) {
        SCOPED_TRACE(r.what);
        auto paste = MappingCommand(CA_Paste, kPropDynamicDynDataMappingName, Text("Rows"), id);
        paste->SetText(Text(r.text));
        EXPECT_EQ(source.ExecuteCommand(paste.get()), r.expected);
        ASSERT_EQ(source.Mappings().Count(), 1);
        // Looked up anew in each pass, since a replace may put another object in the old one's
        // place and leave the earlier pointer dangling. The id must stay valid either way.
        ASSERT_EQ(source.FindMappingByID(id, &rows), S_OK);
        EXPECT_EQ(rows->MappingName(), "Rows");
        EXPECT_EQ(rows->GetMapEntry(2, &field), r.expected == S_OK ? S_OK : S_FALSE);
    }

    // Deletes by name without regard to case, with the mapping id left at 0.
    auto destroy = MappingCommand(CA_Destroy, kPropDynamicDynDataMappingName, Text("rows"));
    EXPECT_EQ(source.ExecuteCommand(destroy.get()), S_OK);
    EXPECT_EQ(source.Mappings().Count(), 0);
}

TEST(DynamicDataSourceTest, ListRemovalLeavesThePositionAtTheFollowingSource)
{
    CQ8DynamicDataList list;
    EXPECT_EQ(list.Add(nullptr), E_INVALIDARG);
    CQ8DynamicData a;
    a.SetNameText("a");
    CQ8DynamicData b;
    b.SetNameText("b");
    // The list gets copies, so the local sources keep their own lifetime.
    ASSERT_EQ(list.AddCopy(a), S_OK);
    ASSERT_EQ(list.AddCopy(b), S_OK);
    CQ8DynamicDataList::Position at = 1;
    EXPECT_EQ(list.RemoveAt(&at), S_OK);
    // Position 1 was "b", the last source. The position does not move on removal: it now stands
    // where a following source would be, which is the end here. So GetNext gives null and a second
    // removal is refused.
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(list.GetNext(&at), nullptr);
    EXPECT_EQ(list.RemoveAt(&at), E_INVALIDARG);
    at = 0;
    ASSERT_NE(list.GetNext(&at), nullptr);
    EXPECT_EQ(list.At(0)->ResourceName(), "a");
}
