// The panel-type database read from item trees as the XML transport gives
// them: include files of code groups, panel entries, limits and lookups.
#include "model/resources/CQ7PanelTypeDatabase.h"
#include "model/resources/IQ7SystemFileHost.h"
#include "tests/model/resources/ResourceTreeBuilder.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The trailing slash is needed, because paths are built by plain joining: "/support/" + "PPFs/" +
// "common.xml".
constexpr const char* kSupport = "/support/";

// Stands in for the file system: paths map to item trees in memory, and each open and each warning
// is recorded so that tests can check order and count.
class FakeSystemFiles : public IQ7SystemFileHost {
public:
    std::map<std::string, TreeNode> files;
    std::map<std::string, HRESULT> failures;
    std::vector<std::string> opened;
    std::vector<std::string> warnings;
    bool giveNoTree = false;

    HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) override
    {
        // The path is recorded before any outcome is chosen, so opened also lists attempts that
        // fail.
        opened.push_back(path);
        auto failure = failures.find(path);
        if (failure != failures.end()) return failure->second;
        // Reports success but leaves *out empty, a case the database must handle apart from a
        // failed open.
        if (giveNoTree) return S_OK;
        auto file = files.find(path);
        if (file == files.end()) return E_FILE_NOT_FOUND;
        *out = BuildTree(file->second);
        return S_OK;
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }

    // Keys the tree by the full path under the PPFs folder, the form in which the database asks
    // for it. An include entry itself names just the file.
    void AddInclude(const std::string& file, TreeNode tree) { files[std::string(kSupport) + "PPFs/" + file] = std::move(tree); }
};

TreeNode CodeEntry(std::int32_t code, const std::string& text) { return Node(kPropPanelTypeCodeEntry, {Long(kPropPanelTypeCode, code), Text(kPropPanelTypeCodeText, text)}); }

// The argument order is id, port, code, while IsCodeReserved is asked with port and code alone.
TreeNode ReservedEntry(std::int32_t id, std::int32_t port, std::int32_t code, const std::string& text)
{
    return Node(kPropPanelTypeReservedCodeEntry, {Long(kPropPanelTypeReservedId, id), Long(kPropPanelTypeReservedPort, port), Long(kPropPanelTypeCode, code), Text(kPropPanelTypeCodeText, text)});
}

// An empty name or file leaves the field out of the tree altogether instead of adding an empty
// text, which is how the tests build incomplete includes.
TreeNode Include(std::int32_t kind, const std::string& name, const std::string& file)
{
    std::vector<TreeNode> fields;
    if (!name.empty()) fields.push_back(Text(kPropPanelTypeSystemCodeGroupName, name));
    if (!file.empty()) fields.push_back(Text(kPropPanelTypeSystemCodeGroupFile, file));
    return Node(kind, std::move(fields));
}

// The type comes first among the children, before anything in more, and an empty type gives an
// entry with no type field. Order matters to the tests because the reader works through children
// in sequence and can stop partway.
TreeNode Entry(const std::string& type, std::vector<TreeNode> more = {})
{
    std::vector<TreeNode> children;
    if (!type.empty()) children.push_back(Text(kPropPanelTypePanelType, type));
    for (TreeNode& node : more) children.push_back(std::move(node));
    return Node(kPropPanelTypePanelEntry, std::move(children));
}

class PanelTypeDatabaseTest : public testing::Test {
protected:
    // Must be declared before database: members are built in declaration order and destroyed in
    // reverse, so the host outlives the database that was given its address.
    FakeSystemFiles files;
    CQ7PanelTypeDatabase database{kSupport, &files};

    void SetUp() override
    {
        // common.xml also carries a reserved entry with code 99. It is included as a system group,
        // so that entry must not turn up among either the system or the reserved codes of a
        // record.
        files.AddInclude("common.xml", Node(kPropPanelTypePpfIncludes, {
            Node(kPropPanelTypeSystemChannels, {CodeEntry(255, "Connection")}),
            Node(kPropPanelTypeSystemAddresses, {CodeEntry(1, "Setup")}),
            Node(kPropPanelTypeReservedChannels, {ReservedEntry(9, 1, 99, "ignored by a system group")}),
        }));
        files.AddInclude("reserved.xml", Node(kPropPanelTypePpfIncludes, {
            Node(kPropPanelTypeReservedChannels, {ReservedEntry(1, 1, 100, "Panel off"), ReservedEntry(2, 2, 100, "Port 2")}),
            Node(kPropPanelTypeReservedLevels, {ReservedEntry(3, 1, 5, "Battery")}),
        }));
    }

    // The tree is a temporary that is destroyed when this statement ends, so whatever the tests
    // read from the database afterwards must be held by the database itself.
    HRESULT Read(const TreeNode& root) { return database.ReadPPFEntry(BuildTree(root).get()); }
};

TEST_F(PanelTypeDatabaseTest, LoadsRecordsWithGroupsCodesAndResolutions)
{
    // The includes come ahead of the entries because group names are resolved as each entry is
    // read. The spellings differ on purpose: "COMMON" has to find "Common", and " Touch Panels "
    // has to lose its outer blanks to be found as "Touch Panels".
    TreeNode root = Node(kPropPanelTypePpfDatabase, {
        Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeSystemCodeGroupInclude, "Common", "common.xml"),
                         Include(kPropPanelTypeReservedCodeGroupInclude, " Touch Panels ", "reserved.xml")}),
        Entry("Panel 7", {
            Text(kPropPanelTypePanelProductName, "Seven"), Long(kPropPanelTypeDeviceId, 0x55), Short(kPropPanelTypeDeviceClass, 2), Long(kPropPanelTypeScreenSize, 7), Flag(0x1623, false),
            Text(kPropPanelTypeSystemCodeGroup, "COMMON"), Text(kPropPanelTypeReservedCodeGroup, "Touch Panels"),
            Node(kPropPanelTypeSystemChannels, {CodeEntry(8, "Own channel")}),
            Node(kPropPanelTypeResolutions, {
                Node(kPropPanelTypeResolution, {Long(kPropPanelTypeWidth, 800), Long(kPropPanelTypeHeight, 480), Text(kPropPanelTypeExtension, "w"),
                                        Node(kPropPanelTypeRefreshRates, {Text(kPropPanelTypeRefreshRate, "60"), Text(kPropPanelTypeRefreshRate, "50")}),
                                        Node(kPropPanelTypeExternalButtonsAlt, {Text(kPropPanelTypeKey, "1"),
                                                                Text(kPropPanelTypeDescription163E, "Keypad"),
                                                                Text(kPropPanelTypeFile, "keys.xml")})}),
                Node(kPropPanelTypeResolution, {Long(kPropPanelTypeWidth, 1024)}),  // incomplete: dropped
                Node(kPropPanelTypeResolution, {Flag(kPropPanelTypeSystemDesignerOnly, true), Text(kPropPanelTypeSetupPages, "setup.ZU5")}),
            }),
            Node(kPropPanelTypeColorSelections, {Node(kPropPanelTypeColorEntry, {Text(kPropPanelTypeColorData, "Black|0,0,0|255,255,255"),
                                                       Text(kPropPanelTypeDeviceImage, "black.png"), Text(kPropPanelTypeBezelImage, "bezel.png")})}),
            Node(kPropPanelTypeDeviceIdList, {Long(kPropPanelTypeDeviceIdEntry, 0x100), Long(kPropPanelTypeDeviceIdEntry, 0x101)}),
        }),
        Entry("Panel 10", {Flag(0x1620, true), Node(kPropPanelTypeDeviceIdList, {Long(kPropPanelTypeDeviceIdEntry, 0x200)})}),
    });
    ASSERT_EQ(S_OK, Read(root));
    EXPECT_EQ(1u, database.SystemCodeGroupCount());
    EXPECT_EQ(1u, database.ReservedCodeGroupCount());
    std::int32_t count = 0;
    // Both records count, the private Panel 10 included.
    database.GetPanelTypeCount(&count);
    EXPECT_EQ(2, count);
    // Each include file is opened once, in the order in which the includes stand in the tree.
    EXPECT_EQ((std::vector<std::string>{"/support/PPFs/common.xml", "/support/PPFs/reserved.xml"}), files.opened);

    std::string name = "panel 7";
    CQ7PPF record;
    ASSERT_EQ(S_OK, database.FindPanelType(&name, &record, VARIANT_FALSE));
    // The ID is the record's position in the database counted from 1, not the device id 0x55 from
    // the entry.
    EXPECT_EQ(1, record.ID());
    EXPECT_EQ(VARIANT_FALSE, record.HasComputerControl());
    // Channel 255 comes from the shared group and channel 8 from the entry's own list; the record
    // answers for both. Code 99 stands in common.xml as reserved, so it is no system channel.
    EXPECT_EQ(S_OK, record.IsSystemChannel(255));
    EXPECT_EQ(S_OK, record.IsSystemChannel(8));
    EXPECT_EQ(S_OK, record.IsSystemAddress(1));
    EXPECT_EQ(S_FALSE, record.IsSystemChannel(99));

    CQ7ReservedCodeSet reserved;
    ASSERT_EQ(S_OK, record.GetReservedChannelSet(&reserved, VARIANT_TRUE));
    VARIANT_BOOL isReserved = VARIANT_FALSE;
    // The first argument is the port: the level entry below has id 3 and port 1 and is found with
    // 1. Code 100 is reserved on ports 1 and 2 by separate entries.
    EXPECT_EQ(S_OK, reserved.IsCodeReserved(2, 100, &isReserved));
    EXPECT_EQ(S_FALSE, reserved.IsCodeReserved(1, 99, &isReserved));
    ASSERT_EQ(S_OK, record.GetReservedLevelSet(&reserved, VARIANT_TRUE));
    EXPECT_EQ(S_OK, reserved.IsCodeReserved(1, 5, &isReserved));

    std::vector<CQ7Resolutions> resolutions;
    record.GetResolutions(&resolutions);
    // Of three resolutions the one with just a width is dropped, while the last one is kept
    // without any size because it is marked for the system designer.
    ASSERT_EQ(2u, resolutions.size());
    EXPECT_EQ("w", resolutions[0].Extension());
    std::vector<std::string> rates;
    resolutions[0].GetRefreshRates(&rates);
    EXPECT_EQ((std::vector<std::string>{"60", "50"}), rates);
    std::pair<std::string, std::string> keys;
    EXPECT_EQ(S_OK, resolutions[0].FindExternalButtons("1", &keys));
    EXPECT_EQ("keys.xml", keys.second);
    EXPECT_TRUE(resolutions[1].IsSystemOnly());
    // With VARIANT_TRUE the system-only resolution is left out, so the two stored ones count as 1.
    record.CountResolutions(&count, VARIANT_TRUE);
    EXPECT_EQ(1, count);

    tagCOLORENTRY color;
    ASSERT_EQ(S_OK, record.FindColorEntry("black", &color));
    EXPECT_EQ("bezel.png", color.bezelImage);

    // Lookups by index, device id and property.
    EXPECT_EQ(S_OK, database.FindPanelTypeById(1, &record));
    EXPECT_EQ(S_FALSE, database.FindPanelTypeById(2, &record));  // private
    EXPECT_EQ(S_FALSE, database.FindPanelTypeById(3, &record));
    CQ7PPF byDevice;
    // Being private hides Panel 10 from the lookup by index but not from this one, which finds it
    // by an id in its device id list.
    EXPECT_EQ(S_OK, database.FindPanelTypeByDeviceId(0x200, &byDevice));
    EXPECT_EQ("Panel 10", byDevice.PanelTypeName());
    // A fresh record shows that a failed lookup writes nothing into its output.
    CQ7PPF untouched;
    EXPECT_EQ(S_FALSE, database.FindPanelTypeByDeviceId(0x999, &untouched));
    EXPECT_EQ("", untouched.PanelTypeName());

    VARIANT value;
    const std::string seven = "PANEL 7";
    EXPECT_EQ(S_OK, database.GetPanelTypeProperty(kPropPanelTypeDeviceClass, &value, &seven));
    // The value keeps the width of the stored field: the class was given as a short and is read
    // with iVal, the device id as a long and is read with lVal.
    EXPECT_EQ(2, value.iVal());
    // The device id is the record's own, not its database index.
    EXPECT_EQ(S_OK, database.GetPanelTypeProperty(kPropPanelTypeDeviceId, &value, &seven));
    EXPECT_EQ(0x55, value.lVal());
    EXPECT_EQ(S_OK, database.GetPanelTypeProperty(0x162d, &value, &seven));
    EXPECT_EQ(VT_BOOL, value.vt());
    // The panel type is known here, so the error comes from the property, which this call does not
    // serve. An unknown or empty name gives the same code, so callers can't tell the two cases
    // apart by it.
    EXPECT_EQ(E_INVALIDARG, database.GetPanelTypeProperty(kPropPanelTypeVideoInput, &value, &seven));
    const std::string unknown = "Panel 8", empty;
    EXPECT_EQ(E_INVALIDARG, database.GetPanelTypeProperty(kPropPanelTypeDeviceClass, &value, &unknown));
    EXPECT_EQ(E_INVALIDARG, database.GetPanelTypeProperty(kPropPanelTypeDeviceClass, &value, &empty));
    EXPECT_EQ(E_POINTER, database.GetPanelTypeProperty(kPropPanelTypeDeviceClass, nullptr, &seven));
}

TEST_F(PanelTypeDatabaseTest, PartialLookupRewritesTheName)
{
    // The unnamed entry comes first and takes ID 1. An empty name is contained in any text, so
    // this record would win each partial lookup if it took part in them.
    ASSERT_EQ(S_OK, Read(Node(kPropPanelTypePpfDatabase, {Entry(""), Entry("MVP-8400"), Entry("MVP-8400i")})));
    CQ7PPF record;
    std::string name = "MVP-8400 Modero";
    EXPECT_EQ(S_FALSE, database.FindPanelType(&name, &record, VARIANT_FALSE));
    // A partial match works in both directions: here the record's name is contained in the text
    // asked for, further down "8400" is contained in the record's name. The caller's string is
    // replaced by the name that matched.
    ASSERT_EQ(S_OK, database.FindPanelType(&name, &record, VARIANT_TRUE));
    EXPECT_EQ("MVP-8400", name);
    EXPECT_EQ(2, record.ID());
    name = "8400";
    ASSERT_EQ(S_OK, database.FindPanelType(&name, &record, VARIANT_TRUE));
    EXPECT_EQ("MVP-8400", name);  // the first record containing the text
    // The extra i rules out "MVP-8400", which does not contain "8400i", so the search goes on to
    // the later record.
    name = "8400i";
    ASSERT_EQ(S_OK, database.FindPanelType(&name, &record, VARIANT_TRUE));
    EXPECT_EQ("MVP-8400i", name);
    name = "";
    EXPECT_EQ(S_OK, database.FindPanelType(&name, &record, VARIANT_TRUE));  // exact: the unnamed record
    EXPECT_EQ(1, record.ID());
    name = "Other";
    // Fails although an unnamed record exists, which shows that its empty name is not taken as a
    // partial match.
    EXPECT_EQ(S_FALSE, database.FindPanelType(&name, &record, VARIANT_TRUE));
}

// The existence check answers as the exact look-up does, for every name.
TEST_F(PanelTypeDatabaseTest, HasPanelTypeAgreesWithTheExactLookup)
{
    ASSERT_EQ(S_OK, Read(Node(kPropPanelTypePpfDatabase, {Entry("MVP-8400"), Entry("MVP-8400i")})));
    for (const std::string name : {"MVP-8400", "mvp-8400I", "MVP-8400 Modero", "8400", "", "Other"}) {
        // The lookup takes a pointer to a string it may rewrite, so it gets a copy and name stays
        // as it was for the failure message.
        std::string asked = name;
        CQ7PPF record;
        EXPECT_EQ(database.HasPanelType(name), database.FindPanelType(&asked, &record, VARIANT_FALSE) == S_OK)
            << name;
    }
    // Fixed answers besides the comparison: the loop alone would also pass if both functions were
    // wrong in the same way. The empty name is absent here because this database has no unnamed
    // record.
    EXPECT_TRUE(database.HasPanelType("mvp-8400I"));
    EXPECT_FALSE(database.HasPanelType("8400"));
    EXPECT_FALSE(database.HasPanelType(""));
}

TEST_F(PanelTypeDatabaseTest, KeepsAtMost99Records)
{
    std::vector<TreeNode> entries;
    for (int i = 0; i < 120; ++i) entries.push_back(Entry("Type " + std::to_string(i)));
    // Entries past the limit are skipped without an error: the read still returns S_OK with 120
    // entries given and 99 kept.
    ASSERT_EQ(S_OK, Read(Node(kPropPanelTypePpfDatabase, std::move(entries))));
    ASSERT_EQ(99u, database.RecordCount());
    for (std::size_t i = 0; i < database.RecordCount(); ++i) {
        // RecordAt counts from 0 and IDs from 1, so index 0 holds ID 1 and index 98 holds ID 99.
        EXPECT_EQ(static_cast<std::int32_t>(i + 1), database.RecordAt(i)->ID());
    }
    // The first 99 entries stay, "Type 0" to "Type 98"; later ones do not push out earlier ones.
    EXPECT_EQ("Type 98", database.RecordAt(98)->PanelTypeName());
}

TEST_F(PanelTypeDatabaseTest, EntryDetails)
{
    TreeNode root = Node(kPropPanelTypePpfDatabase, {
        Entry("", {
            Node(kPropPanelTypeVideoInputs, {Text(kPropPanelTypeVideoInput, "HDMI"), Text(kPropPanelTypeVideoInput, ""), Text(kPropPanelTypeVideoInput, "VGA")}),
            Node(kPropPanelTypeSystemLevels, {Node(kPropPanelTypeCodeEntry, {Text(kPropPanelTypeCodeText, "text only")}),
                                 Node(kPropPanelTypeCodeEntry, {Long(kPropPanelTypeCode, 3)}),
                                 Node(kPropPanelTypeCodeEntry, {Long(kPropPanelTypeCode, 4), Text(kPropPanelTypeCodeText, std::string(260, 'x'))}),
                                 Node(kPropPanelTypeCodeEntry, {Flag(kPropPanelTypeAdvanced, true), Long(kPropPanelTypeCode, 5), Text(kPropPanelTypeCodeText, "adv")}),
                                 CodeEntry(6, "keeps advanced")}),
            Node(kPropPanelTypeColorSelections, {Node(kPropPanelTypeColorEntry, {Text(kPropPanelTypeColorData, "Short|1,2,3")}),
                                    Node(kPropPanelTypeColorEntry, {Text(kPropPanelTypeColorData, "White|1,1,1|2,2,2")})}),
            Node(kPropPanelTypeDeviceIdList, {Long(kPropPanelTypeDeviceIdEntry, 7), Long(kPropPanelTypeDeviceIdEntry, 7)}),
            Text(kPropPanelTypeReservedCodeGroup, "nothing"),
        }),
    });
    // The repeated device id, the short color entry and the reserved group name that no include
    // defines are all passed over without ending the read.
    ASSERT_EQ(S_OK, Read(root));
    const CQ7PPF* record = database.RecordAt(0);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("", record->PanelTypeName());
    VARIANT inputs;
    record->GetVideoInputs(&inputs, 0);
    // The count covers the three input fields with the empty one, whereas the list of names below
    // leaves it out, so the two numbers can differ.
    EXPECT_EQ(3, inputs.iVal());
    std::vector<std::string> names;
    record->GetVideoInputNames(&names);
    EXPECT_EQ((std::vector<std::string>{"HDMI", "VGA"}), names);

    std::vector<CQ7CodeEntry> levels;
    record->GetSystemLevels(&levels, VARIANT_FALSE);
    // Five levels go in and three come out. Code 3 has no text and code 4 has a text of 260
    // characters, and both are dropped; an entry with a text but no code is kept with code 0.
    ASSERT_EQ(3u, levels.size());
    EXPECT_EQ(0, levels[0].Code());
    EXPECT_EQ("text only", levels[0].Text());
    EXPECT_EQ(VARIANT_FALSE, levels[0].Advanced());
    EXPECT_EQ(VARIANT_TRUE, levels[1].Advanced());
    // Code 6 has no mark of its own and takes it from code 5 before it. The order of the entries
    // therefore matters: the text-only level stands before the mark and stays unmarked.
    EXPECT_EQ(VARIANT_TRUE, levels[2].Advanced());  // the advanced mark carries over

    std::vector<tagCOLORENTRY> colors;
    record->GetColorEntries(&colors);
    // "Short|1,2,3" has two parts where "White|1,1,1|2,2,2" has a name and two colors, so it is
    // not stored.
    ASSERT_EQ(1u, colors.size());
    EXPECT_EQ("White", colors[0].name);
    std::vector<std::int32_t> ids;
    record->GetDeviceIds(&ids);
    EXPECT_EQ(std::vector<std::int32_t>({7}), ids);
}

TEST_F(PanelTypeDatabaseTest, ErrorsEndTheReadButKeepWhatWasRead)
{
    struct Row {
        const char* what;
        TreeNode root;
        HRESULT expected;
        std::size_t records;
    };
    std::vector<TreeNode> groups41;
    // One more group than the database holds. The names G0 to G40 differ, so the failure comes
    // from the limit and not from a duplicate name.
    for (int i = 0; i < 41; ++i) groups41.push_back(Include(kPropPanelTypeSystemCodeGroupEx, "G" + std::to_string(i), "common.xml"));
    std::vector<Row> rows;
    // "Before" was stored ahead of the faulty include and stays; "After" is not reached, which
    // leaves one record.
    rows.push_back({"include without a file",
                    Node(kPropPanelTypePpfDatabase, {Entry("Before"), Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeSystemCodeGroupInclude, "Common", "")}),
                                 Entry("After")}),
                    S_FALSE, 1});
    // Include names are compared without outer blanks and letter case, so " touch " is a duplicate
    // of "Touch".
    rows.push_back({"reserved groups differing in case and blanks",
                    Node(kPropPanelTypePpfDatabase, {Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeReservedCodeGroupInclude, "Touch", "reserved.xml"),
                                                  Include(kPropPanelTypeReservedCodeGroupInclude, " touch ", "reserved.xml")}),
                                 Entry("After")}),
                    E_FAIL, 0});
    rows.push_back({"41st system group", Node(kPropPanelTypePpfDatabase, {Node(kPropPanelTypePpfIncludes, std::move(groups41))}), E_FAIL, 0});
    // The product name follows the bad id on purpose, so that the check after the loop can see
    // where reading stopped. That check and the group count pick their trees by position, rows[3]
    // and rows[2], so keep the order of the rows.
    rows.push_back({"device id 0 stores the record and stops",
                    Node(kPropPanelTypePpfDatabase, {Entry("Zero", {Node(kPropPanelTypeDeviceIdList, {Long(kPropPanelTypeDeviceIdEntry, 0)}), Text(kPropPanelTypePanelProductName, "late")}),
                                 Entry("After")}),
                    E_INVALIDARG, 1});
    rows.push_back({"missing include file",
                    Node(kPropPanelTypePpfDatabase, {Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeSystemCodeGroupInclude, "Gone", "gone.xml")})}),
                    E_FILE_NOT_FOUND, 0});
    // The fake host would answer E_FILE_NOT_FOUND for a path it does not know. E_INVALIDARG
    // therefore shows that the path was refused before any open.
    rows.push_back({"include outside the database folder",
                    Node(kPropPanelTypePpfDatabase, {Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeSystemCodeGroupInclude, "Up", "../common.xml")})}),
                    E_INVALIDARG, 0});
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a new host and database, since records and groups stay in a database after
        // a failed read and would spoil the next count.
        FakeSystemFiles host;
        host.files = files.files;
        CQ7PanelTypeDatabase db(kSupport, &host);
        EXPECT_EQ(row.expected, db.ReadPPFEntry(BuildTree(row.root).get()));
        EXPECT_EQ(row.records, db.RecordCount());
    }
    // The stored record of the device-id row kept what came before the error only.
    FakeSystemFiles host;
    host.files = files.files;
    CQ7PanelTypeDatabase db(kSupport, &host);
    // The result is not checked here, as the loop above has already compared it for this row.
    db.ReadPPFEntry(BuildTree(rows[3].root).get());
    VARIANT product;
    db.RecordAt(0)->GetPanelProductName(&product, 0);
    EXPECT_EQ("", product.bstrVal());
    // Groups read before the limit was hit are kept, so 40 of the 41 remain despite E_FAIL.
    EXPECT_EQ(40u, [&] {
        CQ7PanelTypeDatabase full(kSupport, &host);
        full.ReadPPFEntry(BuildTree(rows[2].root).get());
        return full.SystemCodeGroupCount();
    }());
}

TEST_F(PanelTypeDatabaseTest, GroupsAreLookedUpWhileTheEntryIsRead)
{
    // The same include file serves two entries differently by position: "Early" stands before the
    // include of "Common" and "Late" after it. A missing group is no error, so the read as a whole
    // succeeds.
    TreeNode root = Node(kPropPanelTypePpfDatabase, {
        Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeReservedCodeGroupInclude, "Touch", "reserved.xml")}),
        Entry("Blank", {Text(kPropPanelTypeReservedCodeGroup, " touch")}),
        Entry("Early", {Text(kPropPanelTypeSystemCodeGroup, "Common")}),
        Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeSystemCodeGroupInclude, "Common", "common.xml")}),
        Entry("Late", {Text(kPropPanelTypeSystemCodeGroup, "common")}),
    });
    ASSERT_EQ(S_OK, Read(root));
    std::vector<const CQ7ReservedCodeGroup*> reserved;
    database.RecordAt(0)->GetReservedCodeGroups(&reserved);
    // Outer blanks are removed from the name in an include but not from the one in an entry, so "
    // touch" does not find "Touch".
    EXPECT_TRUE(reserved.empty());
    std::vector<const CQ7SysCodeGroup*> groups;
    database.RecordAt(1)->GetSysCodeGroups(&groups);
    // The record is not completed later, although the group "Common" is known by the end of the
    // read.
    EXPECT_TRUE(groups.empty());
    database.RecordAt(2)->GetSysCodeGroups(&groups);
    EXPECT_EQ(1u, groups.size());
}

TEST_F(PanelTypeDatabaseTest, LoadingTheFileShowsTheWarningOnFailure)
{
    // The argument must hold a string; a number is answered with S_FALSE. Neither this nor a file
    // that can't be opened brings up a warning.
    EXPECT_EQ(S_FALSE, database.ReadPanelProductFiles(VARIANT::I4(1)));
    EXPECT_EQ(E_FILE_NOT_FOUND, database.ReadPanelProductFiles(VARIANT::Bstr("/support/PPFs/PPF.xml")));
    EXPECT_TRUE(files.warnings.empty());

    // The file itself opens, but its include has no name, so the failure happens while the entries
    // are read. That is the case that warns the user, once, and "First" stays in the database.
    files.files["/support/PPFs/PPF.xml"] =
        Node(kPropPanelTypePpfDatabase, {Entry("First"), Node(kPropPanelTypePpfIncludes, {Include(kPropPanelTypeSystemCodeGroupInclude, "", "common.xml")})});
    EXPECT_EQ(S_FALSE, database.ReadPanelProductFiles(VARIANT::Bstr("/support/PPFs/PPF.xml")));
    ASSERT_EQ(1u, files.warnings.size());
    EXPECT_EQ(CQ7PanelTypeDatabase::kLoadWarning, files.warnings[0]);
    EXPECT_EQ(1u, database.RecordCount());

    FakeSystemFiles empty;
    empty.giveNoTree = true;
    CQ7PanelTypeDatabase db(kSupport, &empty);
    // A successful open without a tree has its own result code, distinct from that of a missing
    // file.
    EXPECT_EQ(MakeHResult(0xF0000800u), db.ReadPanelProductFiles(VARIANT::Bstr("x")));
    CQ7PPF record;
    // After the failed load the database is empty and can still be asked: the lookup reports not
    // found.
    EXPECT_EQ(S_FALSE, db.FindPanelTypeByDeviceId(1, &record));
}

}  // namespace
