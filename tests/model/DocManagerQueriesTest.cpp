// The document manager's queries on the system definitions and panel types
// it loads at start-up, and the version files of the support files.
#include "model/CQ7DocManager.h"

#include "model/VersionFile.h"
#include "model/resources/IQ7SystemFileHost.h"
#include "model/resources/PanelTypePropertyIds.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "tests/model/resources/ResourceTreeBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace RavlinTestSupport;
using namespace PanelTypeId;

namespace {

// Hands out the trees of the files it was given.
class TreeFiles : public IQ7SystemFileHost {
public:
    std::map<std::string, TreeNode> files;
    std::vector<std::string> warnings;

    HRESULT OpenAndParse(const std::string& path, std::unique_ptr<CQ7DataModelItem>* out) override
    {
        auto file = files.find(path);
        if (file == files.end()) return E_FILE_NOT_FOUND;
        *out = BuildTree(file->second);
        return S_OK;
    }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
};

// An open panel of a given panel type.
class TypedPanel : public IDocumentPanel {
public:
    explicit TypedPanel(VARIANT type) : m_type(std::move(type)) {}
    std::int32_t GetPanelID() const override { return m_id; }
    HRESULT SetPanelID(const VARIANT& id) override
    {
        m_id = id.lVal();
        return S_OK;
    }
    HRESULT GetProjectFolder(std::string* out) const override
    {
        out->clear();
        return S_OK;
    }
    HRESULT GetFileName(std::string* out) const override
    {
        out->clear();
        return S_OK;
    }
    HRESULT GetPanelType(VARIANT* out) const override
    {
        *out = m_type;
        return S_OK;
    }

private:
    std::int32_t m_id = 0;
    VARIANT m_type;
};

TreeNode Border(const std::string& name) { return Node(0x902, {Text(0x903, name)}); }
TreeNode Style(const std::string& name, const std::string& off, const std::string& on)
{
    return Node(0x1001, {Text(0x1002, name), Text(0x1003, off), Text(0x1004, on)});
}
TreeNode Cursor(const std::string& name, std::int16_t number)
{
    return Node(0x1202, {Text(0x1203, name), Short(0x1205, number)});
}
TreeNode Effect(const std::string& name, std::int16_t number)
{
    return Node(0x1902, {Text(0x1903, name), Short(0x1904, number)});
}
TreeNode PanelEntry(const std::string& type, std::vector<TreeNode> more = {})
{
    std::vector<TreeNode> children = {Text(kType, type)};
    for (TreeNode& node : more) children.push_back(std::move(node));
    return Node(kPanelEntry, std::move(children));
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::string folder = path.substr(0, path.rfind('/'));
    for (std::size_t at = 1; (at = folder.find('/', at)) != std::string::npos; ++at)
        ::mkdir(folder.substr(0, at).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return WriteTextFile(path, text);
}

class DocManagerQueriesTest : public ::testing::Test {
protected:
    ScopedTempFolder m_tmp;
    CSettingsStore m_store{m_tmp.File("settings")};
    std::string m_support;
    TreeFiles m_files;
    std::unique_ptr<CQ7DocManager> m_dm;

    void SetUp() override
    {
        m_support = m_tmp.File("support") + "/";
        ASSERT_EQ(::mkdir(m_support.c_str(), 0700), 0);
        ASSERT_EQ(m_store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", m_support),
                  S_OK);
        m_files.files[m_support + "__system/graphics/draw.xma"] = Node(0x1, {
            Node(0x901, {Border("Frame"), Border("Bevel"), Style("Double", "Frame", "Frame"),
                         Style("Mixed", "Bevel", "None"),
                         Node(0x1101, {Text(0x1102, "Classic"), Text(0x1103, "Mixed"), Text(0x1103, "Ghost"),
                                       Text(0x1103, "Frame")})}),
            Node(0x1201, {Cursor("Arrow", 1), Cursor("Hand", 2), Cursor("arrow", 3)}),
            Node(0x1901, {Effect("Fade", 1), Effect("Wipe", 5)}),
        });
        m_files.files[m_support + "PPFs/PPF.xml"] = Node(kRoot, {
            PanelEntry("MVP-8400", {Short(kDeviceClass, 1), Flag(0x1633, true),
                                    Node(kDeviceIds, {Long(kDeviceIdEntry, 0x150)})}),
            PanelEntry("Secret", {Flag(0x1620, true), Short(kDeviceClass, 2)}),
            PanelEntry("Remote-5", {Short(kDeviceClass, 2), Flag(0x1633, false)}),
            PanelEntry("Wall-3", {Short(kDeviceClass, 3)}),
            PanelEntry("Odd", {Short(kDeviceClass, 0)}),
        });
        m_dm = std::make_unique<CQ7DocManager>(m_store);
        m_dm->SetSystemFileHost(&m_files);
        ASSERT_EQ(m_dm->LoadSystemFiles(), 1);  // no catalogue provider is registered here
        ASSERT_TRUE(m_files.warnings.empty());
    }
};

}  // namespace

TEST_F(DocManagerQueriesTest, DefinitionsFromTheLoadedFile)
{
    std::vector<CQ7BorderDef> defs;
    ASSERT_EQ(m_dm->GetBorderDefs(&defs), S_OK);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].DefinitionName(), "Bevel");  // in name order
    // A style whose off and on states use one definition gives it twice; a
    // name without a definition gives nothing.
    EXPECT_EQ(m_dm->GetBorderStyleDefs("double", &defs), S_OK);
    EXPECT_EQ(defs.size(), 2u);
    EXPECT_EQ(m_dm->GetBorderStyleDefs("Mixed", &defs), S_OK);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].DefinitionName(), "Bevel");
    EXPECT_EQ(m_dm->GetBorderStyleDefs("nothing", &defs), S_OK);
    EXPECT_TRUE(defs.empty());

    std::vector<CQ7BorderStyle> styles;
    ASSERT_EQ(m_dm->GetBorderFamilyStyles("CLASSIC", &styles), S_OK);
    ASSERT_EQ(styles.size(), 2u);  // the member without a style is passed over
    EXPECT_EQ(styles[0].StyleName(), "Mixed");
    EXPECT_EQ(styles[1].StyleName(), "Frame");  // the implicit style of the definition
    EXPECT_EQ(m_dm->GetBorderFamilyStyles("Modern", &styles), 1);
    const CQ7BorderStyle* style = nullptr;
    EXPECT_EQ(m_dm->FindBorderStyle("MIXED", &style), S_OK);
    EXPECT_EQ(m_dm->FindBorderStyle("Mixed", nullptr), 1);
    const CQ7BorderDef* def = nullptr;
    EXPECT_EQ(m_dm->FindBorderDef("frame", &def), S_OK);
    EXPECT_EQ(m_dm->FindBorderDef("", &def), E_INVALIDARG);

    // Cursors are searched from the last: of two with one name the later wins,
    // and the first one is found too.
    const CQ7CursorDef* cursor = nullptr;
    ASSERT_EQ(m_dm->FindCursorDef("ARROW", &cursor), S_OK);
    EXPECT_EQ(cursor->Number(), 3);
    ASSERT_EQ(m_dm->FindCursorDef("hand", &cursor), S_OK);
    EXPECT_EQ(cursor->Number(), 2);
    EXPECT_EQ(m_dm->FindCursorDef("Pointer", &cursor), E_INVALIDARG);
    std::vector<CQ7CursorDef> cursors;
    EXPECT_EQ(m_dm->GetCursorDefs(&cursors), S_OK);
    EXPECT_EQ(cursors.size(), 3u);

    const CQ7EffectDef* effect = nullptr;
    struct Row {
        std::int32_t number;
        HRESULT result;
    };
    for (const Row& row : std::vector<Row>{{0, E_INVALIDARG}, {1, S_OK}, {2, 1}, {5, S_OK}, {63, 1}, {64, E_INVALIDARG}}) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(m_dm->GetEffectDef(row.number, &effect), row.result);
    }
    ASSERT_EQ(m_dm->FindEffectDef("wipe", &effect), S_OK);
    std::vector<CQ7EffectDef> effects;
    m_dm->GetEffectDefs(&effects);
    EXPECT_EQ(effects.size(), 2u);
    const CQ7PopupEffectDef* popup = nullptr;
    EXPECT_EQ(m_dm->GetPopupEffectDef(16, &popup), 1);
    EXPECT_EQ(m_dm->GetPopupEffectDef(17, &popup), E_INVALIDARG);
}

TEST_F(DocManagerQueriesTest, PanelTypeLookups)
{
    std::int32_t count = 0;
    EXPECT_EQ(m_dm->GetPanelTypeCount(nullptr), 1);
    ASSERT_EQ(m_dm->GetPanelTypeCount(&count), S_OK);
    EXPECT_EQ(count, 5);

    struct Row {
        std::string text;
        VARIANT_BOOL partial;
        HRESULT result;
        std::string name;  // the text afterwards
    };
    const std::vector<Row> rows = {
        {"mvp-8400", VARIANT_FALSE, S_OK, "mvp-8400"},             // exact, ignoring case; text kept
        {"MVP-8400 Modero", VARIANT_FALSE, 1, "MVP-8400 Modero"},
        {"MVP-8400 Modero", VARIANT_TRUE, S_OK, "MVP-8400"},       // holds a record's name
        {"mote", VARIANT_TRUE, S_OK, "Remote-5"},                  // lies in a record's name
        {"MOTE", VARIANT_TRUE, 1, "MOTE"},                         // partial tests count letter case
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string text = row.text;
        CQ7PPF record;
        EXPECT_EQ(m_dm->FindPanelType(&text, &record, row.partial), row.result);
        EXPECT_EQ(text, row.name);
    }

    CQ7PPF record;
    EXPECT_EQ(m_dm->FindPanelTypeById(1, &record), S_OK);
    EXPECT_EQ(record.PanelTypeName(), "MVP-8400");
    EXPECT_EQ(m_dm->FindPanelTypeById(2, &record), 1);  // private, though the id matches
    EXPECT_EQ(m_dm->FindPanelTypeById(9, &record), 1);
    CQ7PPF byDevice;
    EXPECT_EQ(m_dm->FindPanelTypeByDeviceId(0x150, &byDevice), S_OK);
    EXPECT_EQ(byDevice.PanelTypeName(), "MVP-8400");
    CQ7PPF none;
    EXPECT_EQ(m_dm->FindPanelTypeByDeviceId(0x151, &none), 1);  // nothing found is no success
    EXPECT_EQ(none.PanelTypeName(), "");

    VARIANT value;
    const std::string remote = "remote-5";
    ASSERT_EQ(m_dm->GetPanelTypeProperty(kDeviceClass, &value, &remote), S_OK);
    EXPECT_EQ(value.iVal(), 2);
    EXPECT_EQ(m_dm->GetPanelTypeProperty(kInput, &value, &remote), E_INVALIDARG);
    EXPECT_EQ(m_dm->GetPanelTypeProperty(kDeviceClass, &value, nullptr), E_POINTER);

    const CQ7SysCodeGroup* group = nullptr;
    EXPECT_EQ(m_dm->FindSystemCodeGroup("none", &group), 1);
    const CQ7ReservedCodeGroup* reserved = nullptr;
    EXPECT_EQ(m_dm->FindReservedCodeGroup("none", &reserved), 1);
}

TEST_F(DocManagerQueriesTest, PanelTypeHasSubPageView)
{
    struct Row {
        const char* what;
        VARIANT type;
        HRESULT result;
        VARIANT_BOOL flag;
    };
    const std::vector<Row> rows = {
        {"flag set", VARIANT::Bstr("MVP-8400"), S_OK, VARIANT_TRUE},
        {"flag clear", VARIANT::Bstr("Remote-5"), S_OK, VARIANT_FALSE},
        {"unknown type", VARIANT::Bstr("Nope"), E_INVALIDARG, 7},
        {"no type", VARIANT::Bstr(""), E_INVALIDARG, 7},
        {"not a text", VARIANT::I4(3), E_FAIL, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<IDocumentPanel> panel = std::make_unique<TypedPanel>(row.type);
        IDocumentPanel* raw = panel.get();
        ASSERT_EQ(m_dm->AddPanel(panel, 0), S_OK);
        VARIANT_BOOL flag = 7;
        EXPECT_EQ(m_dm->PanelTypeHasSubPageView(raw->GetPanelID(), &flag), row.result);
        EXPECT_EQ(flag, row.flag);
    }
    VARIANT_BOOL flag = 7;
    EXPECT_EQ(m_dm->PanelTypeHasSubPageView(99, &flag), 1);  // no such panel
}

TEST(VersionFile, NumberBetweenTheFirstElementMarks)
{
    ScopedTempFolder tmp;
    struct Row {
        const char* what;
        std::string content;
        HRESULT result;
        std::int32_t version;
    };
    const std::vector<Row> rows = {
        {"plain", "<version>42</version>", S_OK, 42},
        {"blanks", "<version> 7\n</version>\n", S_OK, 7},
        {"zero", "<v>0</v>", S_OK, 0},
        // Only the first 50 bytes are read: the closing mark must lie within them.
        {"at the limit", std::string(41, ' ') + "<v>12345<", S_OK, 12345},
        {"past the limit", std::string(42, ' ') + "<v>12345<", 1, -5},
        {"empty element", "<version></version>", 1, -5},
        {"not a number", "<version>1.5</version>", 1, -5},
        {"negative", "<version>-3</version>", 1, -5},
        {"too big", "<version>99999999999</version>", 1, -5},
        {"no marks", "42", 1, -5},
        {"empty file", "", 1, -5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = tmp.File("version.xma");
        ASSERT_TRUE(WriteTextFile(path, row.content));
        std::int32_t version = -5;
        EXPECT_EQ(ReadVersionFile(VARIANT::Bstr(path), &version), row.result);
        EXPECT_EQ(version, row.version);
    }
    std::int32_t version = -5;
    EXPECT_EQ(ReadVersionFile(VARIANT::Bstr(tmp.File("missing.xma")), &version), 1);
    EXPECT_EQ(ReadVersionFile(VARIANT::I4(1), &version), 1);
    EXPECT_EQ(ReadVersionFile(VARIANT::Bstr(tmp.Path()), &version), 1);  // a folder reads nothing
    ASSERT_EQ(::mkfifo(tmp.File("pipe.xma").c_str(), 0600), 0);
    EXPECT_EQ(ReadVersionFile(VARIANT::Bstr(tmp.File("pipe.xma")), &version), 1);  // nor does a pipe, at once
    EXPECT_EQ(version, -5);
}

TEST_F(DocManagerQueriesTest, GraphicsVersionsFallBackToThePanelsFolder)
{
    std::int32_t version = 0;
    EXPECT_EQ(m_dm->GetSystemGraphicsVersion(1, &version), E_INVALIDARG);  // no version file yet
    ASSERT_TRUE(WriteFile(m_support + "__system/graphics/version.xma", "<version>10</version>"));
    ASSERT_TRUE(WriteFile(m_support + "__system/KWZ/graphics/version.xma", "<version>30</version>"));
    struct Row {
        std::int32_t kind;
        HRESULT result;
        std::int32_t version;
    };
    // No "remote" folder: kind 2 reads the panels' file.
    const std::vector<Row> rows = {{1, S_OK, 10}, {2, S_OK, 10}, {3, S_OK, 30}, {0, E_INVALIDARG, -1},
                                   {4, E_INVALIDARG, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        version = -1;
        EXPECT_EQ(m_dm->GetSystemGraphicsVersion(row.kind, &version), row.result);
        EXPECT_EQ(version, row.version);
    }
    EXPECT_EQ(m_dm->GetSystemGraphicsVersion(1, nullptr), E_INVALIDARG);
    // A "remote" folder without its version file is no fallback: it is missing.
    ASSERT_EQ(::mkdir((m_support + "__system/remote").c_str(), 0700), 0);
    EXPECT_EQ(m_dm->GetSystemGraphicsVersion(2, &version), E_INVALIDARG);
    ASSERT_TRUE(WriteFile(m_support + "__system/remote/graphics/version.xma", "<version>20</version>"));

    // By panel type: its device class picks the graphics.
    struct TypeRow {
        const char* type;
        HRESULT result;
        std::int32_t version;
    };
    const std::vector<TypeRow> types = {{"MVP-8400", S_OK, 10}, {"remote-5", S_OK, 20}, {"Wall-3", S_OK, 30},
                                        {"Odd", E_INVALIDARG, -1},  {"Unknown", 1, -1},   {"", E_INVALIDARG, -1}};
    for (const TypeRow& row : types) {
        SCOPED_TRACE(row.type);
        version = -1;
        EXPECT_EQ(m_dm->GetPanelTypeGraphicsVersion(row.type, &version), row.result);
        EXPECT_EQ(version, row.version);
    }
}

TEST_F(DocManagerQueriesTest, SupportFilesAndCatalogue)
{
    std::string text;
    EXPECT_EQ(m_dm->CopySupportFilesPath(nullptr), E_INVALIDARG);
    ASSERT_EQ(m_dm->CopySupportFilesPath(&text), S_OK);
    EXPECT_EQ(text, m_support);
    ASSERT_EQ(m_dm->GetAppsCatalogueFile(&text), S_OK);
    EXPECT_EQ(text, m_support + "Q8Apps/Q8Apps.xma");
    std::int32_t version = -1;
    EXPECT_EQ(m_dm->GetAppsCatalogueVersion(&version), E_INVALIDARG);
    EXPECT_EQ(m_dm->GetAppsCatalogueVersion(nullptr), E_INVALIDARG);
    ASSERT_TRUE(WriteFile(m_support + "Q8Apps/version.xma", "<version>3</version>"));
    EXPECT_EQ(m_dm->GetAppsCatalogueVersion(&version), S_OK);
    EXPECT_EQ(version, 3);
    VARIANT supportVersion;
    EXPECT_EQ(m_dm->GetSupportFilesVersion(nullptr), E_INVALIDARG);
    EXPECT_EQ(m_dm->GetSupportFilesVersion(&supportVersion), S_OK);
    EXPECT_EQ(supportVersion.vt(), VT_BSTR);
}
