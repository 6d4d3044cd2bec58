// The document manager's queries on the system definitions and panel types
// it loads at start-up, the version files of the support files, and the
// queries by ids: the generic property getter over every object kind, the
// defaults of new objects and the small queries built on them.
#include "model/docmanager/CQ7DocManager.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Panel.h"
#include "tests/model/panel/TestProjectStorage.h"

#include "model/core/VersionFile.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "tests/model/resources/TreeFiles.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sys/stat.h>

using namespace RavlinTestSupport;

namespace {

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
    std::vector<TreeNode> children = {Text(kPropPanelTypePanelType, type)};
    for (TreeNode& node : more) children.push_back(std::move(node));
    return Node(kPropPanelTypePanelEntry, std::move(children));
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
        m_files.files[m_support + "PPFs/PPF.xml"] = Node(kPropPanelTypePpfDatabase, {
            PanelEntry("MVP-8400", {Short(kPropPanelTypeDeviceClass, 1), Flag(0x1633, true),
                                    Node(kPropPanelTypeDeviceIdList, {Long(kPropPanelTypeDeviceIdEntry, 0x150)})}),
            PanelEntry("Secret", {Flag(0x1620, true), Short(kPropPanelTypeDeviceClass, 2)}),
            PanelEntry("Remote-5", {Short(kPropPanelTypeDeviceClass, 2), Flag(0x1633, false)}),
            PanelEntry("Wall-3", {Short(kPropPanelTypeDeviceClass, 3)}),
            PanelEntry("Odd", {Short(kPropPanelTypeDeviceClass, 0)}),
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
    ASSERT_EQ(m_dm->GetPanelTypeProperty(kPropPanelTypeDeviceClass, &value, &remote), S_OK);
    EXPECT_EQ(value.iVal(), 2);
    EXPECT_EQ(m_dm->GetPanelTypeProperty(kPropPanelTypeVideoInput, &value, &remote), E_INVALIDARG);
    EXPECT_EQ(m_dm->GetPanelTypeProperty(kPropPanelTypeDeviceClass, &value, nullptr), E_POINTER);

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
        {"trailing letters", "<version>4x2</version>", S_OK, 4},
        {"a point", "<version>1.5</version>", S_OK, 1},
        {"no digits", "<version>abc</version>", S_OK, 0},
        {"empty element", "<version></version>", S_OK, 0},
        {"negative", "<version>-3</version>", S_OK, 0},
        // At most nine characters count.
        {"more than nine characters", "<version>12345678901</version>", S_OK, 123456789},
        // Only the first 50 bytes are read; the number may run to their end.
        {"cut at the limit", std::string(40, ' ') + "<v>1234567", S_OK, 1234567},
        {"mark past the limit", std::string(50, ' ') + "<v>5<", S_OK, -5},
        {"no marks", "42", S_OK, -5},
        {"empty file", "", S_OK, -5},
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
    // Unreadable files give 1 and leave the number.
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

// ---- Queries by ids ----------------------------------------------------------

namespace {

using PanelTest::AddPageEntry;
using PanelTest::AddPopupEntry;

// A button with states 1..states, each filed in its slot.
std::unique_ptr<CQ7Button> MakeButton(std::int32_t states)
{
    auto button = std::make_unique<CQ7Button>();
    for (std::int32_t n = 1; n <= states; ++n) {
        auto* state = new CQ7State();
        state->SetOwnerButton(button.get());
        if (button->SetStateAt(n, state, 2) != S_OK) delete state;
    }
    return button;
}

CQ7Button* AddButton(CQ7Page& holder, std::int32_t id, std::int32_t states)
{
    auto button = MakeButton(states);
    CQ7Button* added = nullptr;
    EXPECT_EQ(holder.AddButton(&button, id, CQ7Page::kAddLoad, &added), S_OK);
    return added;
}

void AddBitmapEntry(CQ7State& state, const std::string& file, std::int16_t justification)
{
    CQ7DataModelItem entry(0x419);
    VARIANT name = VARIANT::Bstr(file);
    VARIANT just = VARIANT::I2(justification);
    entry.AddChild(new CQ7DataModelItem(0x501, &name));
    entry.AddChild(new CQ7DataModelItem(0x503, &just));
    ASSERT_EQ(state.ReadBitmapEntry(&entry), S_OK);
}

// A document manager with one open panel: job "Office"; page 1 "Main" with
// buttons 1, 2 (two states, state 1 text "On" and a bitmap entry) and 3, its
// own state's text "Back"; page 2 "Later" only in the page list; popup page
// 502 "Sub" with button 1; popup page 503 "Later Popup" (a sub-page) only in
// the popup-page list; popup page 504 "Empty" without buttons.
class GetPropertyTest : public ::testing::Test {
protected:
    ScopedTempFolder m_tmp;
    CSettingsStore m_store{m_tmp.File("settings")};
    std::unique_ptr<CQ7DocManager> m_dm;
    CQ7Panel* m_panel = nullptr;
    std::int32_t m_panelId = 0;

    void SetUp() override
    {
        m_dm = std::make_unique<CQ7DocManager>(m_store);
        std::unique_ptr<CQ7Panel> made = CQ7Panel::Create(m_dm.get());
        ASSERT_TRUE(made);
        m_panel = made.get();
        std::unique_ptr<IDocumentPanel> panel = std::move(made);
        ASSERT_EQ(m_dm->AddPanel(panel, 0), S_OK);
        m_panelId = m_panel->GetPanelID();
        ASSERT_EQ(m_panel->CQ7DMBase::SetName(VARIANT::Bstr("Office"), VARIANT_FALSE), S_OK);

        ASSERT_EQ(AddPageEntry(*m_panel, "Main", 1), 1);
        auto page = std::make_unique<CQ7Page>(m_panel);
        page->CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
        CQ7Page* main = page.get();
        ASSERT_EQ(m_panel->AddPage(&page, 1), S_OK);
        AddButton(*main, 1, 1);
        CQ7Button* two = AddButton(*main, 2, 2);
        AddButton(*main, 3, 1);
        CQ7State* on = nullptr;
        ASSERT_EQ(two->GetState(1, &on), S_OK);
        ASSERT_EQ(on->SetProperty(0x41c, VARIANT::Bstr("On")), S_OK);
        AddBitmapEntry(*on, "logo.png", 3);
        ASSERT_EQ(two->CQ7DMBase::SetName(VARIANT::Bstr("Two"), VARIANT_FALSE), S_OK);
        ASSERT_EQ(main->GetOwnState()->SetProperty(0x41c, VARIANT::Bstr("Back")), S_OK);
        ASSERT_EQ(AddPageEntry(*m_panel, "Later", 2), 2);

        ASSERT_EQ(AddPopupEntry(*m_panel, "Sub", 1, 502), 502);
        auto popup = std::make_unique<CQ7PopupPage>(m_panel);
        popup->CQ7DMBase::SetName(VARIANT::Bstr("Sub"), VARIANT_FALSE);
        CQ7PopupPage* sub = popup.get();
        ASSERT_EQ(m_panel->AddPopupPage(&popup, 502), S_OK);
        AddButton(*sub, 1, 1);
        ASSERT_EQ(sub->GetOwnState()->SetProperty(0x41c, VARIANT::Bstr("Popup back")), S_OK);
        ASSERT_EQ(AddPopupEntry(*m_panel, "Later Popup", 2, 503), 503);
        ASSERT_EQ(AddPopupEntry(*m_panel, "Empty", 1, 504), 504);
        auto empty = std::make_unique<CQ7PopupPage>(m_panel);
        empty->CQ7DMBase::SetName(VARIANT::Bstr("Empty"), VARIANT_FALSE);
        ASSERT_EQ(m_panel->AddPopupPage(&empty, 504), S_OK);
    }

    HRESULT Get(std::int32_t id, VARIANT* out, std::int32_t page = 0, std::int32_t button = 0,
                std::int32_t state = 0, std::int32_t palette = -1, std::int32_t bitmap = 0) const
    {
        return m_dm->GetProperty(id, out, m_panelId, page, button, state, palette, bitmap);
    }
};

}  // namespace

TEST_F(GetPropertyTest, EachObjectKindAnswersItsIds)
{
    std::int32_t pageCount = 0;
    m_panel->GetPageCount(&pageCount);
    const VARIANT dirty = VARIANT::I2(m_panel->IsDirty() ? -1 : 0);
    struct Row {
        const char* what;
        std::int32_t id, page, button, state, palette, bitmap;
        HRESULT result;
        VARIANT value;
    };
    const std::vector<Row> rows = {
        {"panel job name", 0x117, 0, 0, 0, -1, 0, S_OK, VARIANT::Bstr("Office")},
        {"panel page count", 0x13b, 0, 0, 0, -1, 0, S_OK, VARIANT::I4(pageCount)},
        {"panel dirty flag", 0x103, 0, 0, 0, -1, 0, S_OK, dirty},
        {"panel resource folder", 0x808, 0, 0, 0, -1, 0, S_OK, VARIANT::Bstr(m_panel->ResourceFolder())},
        {"panel popup group count", 0x145, 0, 0, 0, -1, 0, S_OK, VARIANT::I4(m_panel->PopupGroupCount())},
        {"panel id not in the panel's list", 0x10a, 0, 0, 0, -1, 0, S_OK, VARIANT()},
        {"panel asked through a page", 0x117, 1, 0, 0, -1, 0, S_OK, VARIANT::Bstr("Office")},
        {"page name", 0x205, 1, 0, 0, -1, 0, S_OK, VARIANT::Bstr("Main")},
        {"page id", 0x202, 1, 0, 0, -1, 0, S_OK, VARIANT::I4(1)},
        {"page button count", 0x21e, 1, 0, 0, -1, 0, S_OK, VARIANT::I4(3)},
        {"page address port", 0x21a, 1, 0, 0, -1, 0, S_OK, VARIANT::I4(1)},
        {"page popup type", 0x204, 1, 0, 0, -1, 0, S_OK, VARIANT::I2(0)},
        {"button id", 0x302, 1, 2, 0, -1, 0, S_OK, VARIANT::I4(2)},
        {"button name", 0x307, 1, 2, 0, -1, 0, S_OK, VARIANT::Bstr("Two")},
        {"button channel port", 0x32c, 1, 2, 0, -1, 0, S_OK, VARIANT::I4(1)},
        {"page name through a button", 0x205, 1, 2, 0, -1, 0, S_OK, VARIANT::Bstr("Main")},
        {"state text", 0x41c, 1, 2, 1, -1, 0, S_OK, VARIANT::Bstr("On")},
        {"state bitmap entry count", 0x418, 1, 2, 1, -1, 0, S_OK, VARIANT::I2(1)},
        {"bitmap entry file", 0x501, 1, 2, 1, -1, 1, S_OK, VARIANT::Bstr("logo.png")},
        {"bitmap entry justification", 0x503, 1, 2, 1, -1, 1, S_OK, VARIANT::I2(3)},
        {"bitmap index past the entries", 0x501, 1, 2, 1, -1, 2, S_OK, VARIANT()},
        {"button id through its state", 0x302, 1, 2, 1, -1, 0, S_OK, VARIANT::I4(2)},
        {"page's own state", 0x41c, 1, 0, 1, -1, 0, S_OK, VARIANT::Bstr("Back")},
        {"own state of a popup page", 0x41c, 502, 0, 1, -1, 0, S_OK, VARIANT::Bstr("Popup back")},
        {"popup page name 0x21f", 0x21f, 502, 0, 0, -1, 0, S_OK, VARIANT::Bstr("Sub")},
        {"popup page name 0x205", 0x205, 502, 0, 0, -1, 0, S_OK, VARIANT::Bstr("Sub")},
        {"popup page id", 0x202, 502, 0, 0, -1, 0, S_OK, VARIANT::I4(502)},
        {"popup page button count", 0x21e, 502, 0, 0, -1, 0, S_OK, VARIANT::I4(1)},
        {"popup button id", 0x302, 502, 1, 0, -1, 0, S_OK, VARIANT::I4(1)},
        // An id no resolved object knows: empty, and the resolution's result.
        {"button copy id is not offered", 0x303, 1, 2, 0, -1, 0, S_OK, VARIANT()},
        {"state number is not offered", 0x404, 1, 2, 1, -1, 0, S_OK, VARIANT()},
        {"page 0x21f", 0x21f, 1, 0, 0, -1, 0, S_OK, VARIANT()},
        {"unknown id", 0x7777, 1, 2, 1, -1, 0, S_OK, VARIANT()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VARIANT out = VARIANT::I4(77);  // cleared by the getter
        EXPECT_EQ(m_dm->GetProperty(row.id, &out, m_panelId, row.page, row.button, row.state, row.palette, row.bitmap),
                  row.result);
        EXPECT_EQ(out, row.value);
    }
}

TEST_F(GetPropertyTest, FailedResolutionLetsOuterObjectsAnswer)
{
    struct Row {
        const char* what;
        std::int32_t panel, id, page, button, state, palette;
        HRESULT result;
        VARIANT value;
    };
    const std::int32_t p = m_panelId;
    const std::vector<Row> rows = {
        {"missing button: the page answers", p, 0x205, 1, 99, 0, -1, S_FALSE, VARIANT::Bstr("Main")},
        {"missing button: state ids stay empty", p, 0x41c, 1, 99, 1, -1, S_FALSE, VARIANT()},
        {"missing state: the button answers", p, 0x302, 1, 2, 9, -1, E_INVALIDARG, VARIANT::I4(2)},
        {"missing state: state ids stay empty", p, 0x41c, 1, 2, 9, -1, E_INVALIDARG, VARIANT()},
        // Pages that are not in memory answer from their list entries.
        {"listed page name", p, 0x205, 2, 0, 0, -1, S_OK, VARIANT::Bstr("Later")},
        {"listed page name through a button", p, 0x205, 2, 4, 0, -1, S_OK, VARIANT::Bstr("Later")},
        {"listed page width", p, 0x20a, 2, 0, 0, -1, S_OK, VARIANT::I2(640)},
        {"listed popup name", p, 0x21f, 503, 0, 0, -1, S_OK, VARIANT::Bstr("Later Popup")},
        {"listed popup type", p, 0x204, 503, 0, 0, -1, S_OK, VARIANT::I2(2)},
        {"unlisted page: the entry lookup fails", p, 0x205, 7, 0, 0, -1, S_FALSE, VARIANT()},
        {"listed page, other ids: the page lookup's result", p, 0x21e, 2, 0, 0, -1, S_FALSE, VARIANT()},
        {"the panel still answers past a missing page", p, 0x117, 7, 0, 0, -1, S_FALSE, VARIANT::Bstr("Office")},
        // External buttons: a holder without a button id, and no states.
        {"holder without button id", p, 0x117, 1002, 0, 0, -1, E_INVALIDARG, VARIANT::Bstr("Office")},
        {"external-button state stays empty", p, 0x41c, 1002, 1, 1, -1, S_FALSE, VARIANT()},
        // A new panel keeps palette 1 with the default colours, active; its
        // other slots are empty. Entry 5 is VeryDarkRed, entry 0 VeryLightRed.
        {"palette 1 entry 5", p, 0x703, 0, 0, 0, 0x0105, S_OK, VARIANT::I4(static_cast<std::int32_t>(0xFF5F0000u))},
        {"active palette entry 5", p, 0x703, 0, 0, 0, 0x0005, S_OK, VARIANT::I4(static_cast<std::int32_t>(0xFF5F0000u))},
        {"palette key 0", p, 0x703, 0, 0, 0, 0x0000, S_OK, VARIANT::I4(static_cast<std::int32_t>(0xFFFF0000u))},
        {"empty palette slot", p, 0x703, 0, 0, 0, 0x0905, E_INVALIDARG, VARIANT()},
        {"palette failure ends the resolution", p, 0x205, 1, 0, 0, 0x0900, E_INVALIDARG, VARIANT()},
        {"the panel answers past a palette failure", p, 0x117, 1, 0, 0, 0x0900, E_INVALIDARG, VARIANT::Bstr("Office")},
        // Panels that address nothing.
        {"panel id 0", 0, 0x117, 0, 0, 0, -1, E_INVALIDARG, VARIANT()},
        {"panel id 0 with a page", 0, 0x205, 1, 0, 0, -1, E_INVALIDARG, VARIANT()},
        {"negative panel id", -3, 0x117, 0, 0, 0, -1, E_INVALIDARG, VARIANT()},
        {"panel not open", p + 40, 0x117, 1, 0, 0, -1, S_FALSE, VARIANT()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VARIANT out = VARIANT::I4(77);
        EXPECT_EQ(m_dm->GetProperty(row.id, &out, row.panel, row.page, row.button, row.state, row.palette, 0),
                  row.result);
        EXPECT_EQ(out, row.value);
    }
    EXPECT_EQ(m_dm->GetProperty(0x117, nullptr, m_panelId, 0, 0, 0, -1, 0), E_INVALIDARG);
}

TEST(DocManagerDefaults, ValuesForNewObjects)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    CQ7DocManager dm(store);
    std::string drawOrder;
    const std::vector<std::int32_t> codes = {1, 2, 3, 4, 5};
    FormatDrawOrderText(&codes, &drawOrder);
    struct Row {
        std::int32_t id;
        VARIANT value;
    };
    const std::vector<Row> rows = {
        {0x117, VARIANT::Bstr("Default Panel")}, {0x405, VARIANT::Bstr(drawOrder)},
        {0x2803, VARIANT::Bstr("New Table")},    {0x311, VARIANT::Bstr("")},
        {0x2814, VARIANT::Bstr("")},             {0x167, VARIANT::Bool(false)},
        {0x36d, VARIANT::Bool(false)},           {0x362, VARIANT::Bool(true)},
        {0x306, VARIANT::I2(0)},                 {0x2810, VARIANT::I2(0)},
        {0x169, VARIANT::I2(1)},                 {0x366, VARIANT::I2(1)},
        {0x353, VARIANT::I2(-1)},                {0x354, VARIANT::I2(-1)},
        {0x208, VARIANT::I4(0)},                 {0x34c, VARIANT::I4(0)},
        {0x351, VARIANT::I4(0)},                 {0x2812, VARIANT::I4(0)},
        {0x32a, VARIANT::I4(1)},                 {0x280f, VARIANT::I4(1)},
        {0x317, VARIANT::I4(2)},                 {0x30b, VARIANT::I4(4)},
        {0x30c, VARIANT::I4(100)},               {0x337, VARIANT::I4(255)},
        {0x338, VARIANT::I4(256)},               {0x20a, VARIANT::I4(320)},
        {0x20b, VARIANT::I4(240)},
        // No panel is open: the names get the number 1.
        {0x205, VARIANT::Bstr("Page (1)")},      {0x21f, VARIANT::Bstr("Popup Page (1)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        VARIANT value;
        EXPECT_EQ(dm.GetDefaultPropertyValue(row.id, &value, 1), S_OK);
        EXPECT_EQ(value, row.value);
    }
    EXPECT_EQ(drawOrder, "0102030405");
    // Ids without a default leave the VARIANT alone.
    for (std::int32_t id : {0x102, 0x207, 0x30e + 0x100, 0x34b, 0x2811}) {
        SCOPED_TRACE(id);
        VARIANT value = VARIANT::I4(9);
        EXPECT_EQ(dm.GetDefaultPropertyValue(id, &value, 1), S_FALSE);
        EXPECT_EQ(value, VARIANT::I4(9));
    }
    VARIANT given = VARIANT::Bstr("Sub-page");
    EXPECT_EQ(dm.GetDefaultPropertyValue(0x21f, &given, 0), S_OK);
    EXPECT_EQ(given, VARIANT::Bstr("Sub-page (1)"));
    EXPECT_EQ(dm.GetDefaultPropertyValue(0x117, nullptr, 0), E_INVALIDARG);
}

TEST_F(GetPropertyTest, DefaultNamesAreFreeInTheOpenPanel)
{
    AddPageEntry(*m_panel, "Page");
    AddPopupEntry(*m_panel, "Popup Page");
    AddPopupEntry(*m_panel, "Popup Page (2)");
    struct Row {
        const char* what;
        std::int32_t id, panel;
        VARIANT given, value;
    };
    const std::vector<Row> rows = {
        {"page name", 0x205, m_panelId, VARIANT(), VARIANT::Bstr("Page (2)")},
        {"popup name", 0x21f, m_panelId, VARIANT(), VARIANT::Bstr("Popup Page (3)")},
        {"given popup base", 0x21f, m_panelId, VARIANT::Bstr("Sub"), VARIANT::Bstr("Sub (2)")},
        {"empty given text", 0x21f, m_panelId, VARIANT::Bstr(""), VARIANT::Bstr("Popup Page (3)")},
        {"free given text", 0x21f, m_panelId, VARIANT::Bstr("Fresh"), VARIANT::Bstr("Fresh")},
        // Another panel id: the first open panel makes the name free.
        {"panel not open", 0x205, m_panelId + 5, VARIANT(), VARIANT::Bstr("Page (2)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VARIANT value = row.given;
        EXPECT_EQ(m_dm->GetDefaultPropertyValue(row.id, &value, row.panel), S_OK);
        EXPECT_EQ(value, row.value);
    }
}

TEST_F(GetPropertyTest, ButtonIdArrays)
{
    auto ids = [](const VARIANT& v) {
        std::vector<std::int32_t> out;
        if (v.vt() != (VT_ARRAY | VT_I4) || !v.parray()) return out;
        for (std::size_t i = 0; i < v.parray()->ElementCount(); ++i) out.push_back(v.parray()->At(i).lVal());
        return out;
    };
    VARIANT out = VARIANT::I4(5);
    ASSERT_EQ(m_dm->GetButtonIdArray(m_panelId, 1, &out), S_OK);
    EXPECT_EQ(ids(out), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(m_dm->GetButtonIdArray(m_panelId, 502, &out), S_OK);
    EXPECT_EQ(ids(out), (std::vector<std::int32_t>{1}));

    // Without buttons: a popup page answers 0, a page 1; both leave it empty.
    auto bare = std::make_unique<CQ7Page>(m_panel);
    ASSERT_EQ(m_panel->AddPage(&bare, 5), S_OK);
    struct Row {
        const char* what;
        std::int32_t panel, page;
        HRESULT result;
    };
    const std::vector<Row> rows = {
        {"page without buttons", m_panelId, 5, S_FALSE},
        {"popup page without buttons", m_panelId, 504, S_OK},
        {"page not loaded", m_panelId, 2, S_FALSE},
        {"panel id 0", 0, 1, S_FALSE},
        {"page id 0", m_panelId, 0, E_INVALIDARG},
        {"panel not open", m_panelId + 3, 1, S_FALSE},
        {"holder of a panel without external buttons", m_panelId, 1002, S_FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        out = VARIANT::I4(5);
        EXPECT_EQ(m_dm->GetButtonIdArray(row.panel, row.page, &out), row.result);
        EXPECT_TRUE(out.IsEmpty());
    }
    EXPECT_EQ(m_dm->GetButtonIdArray(m_panelId, 1, nullptr), S_FALSE);
}

TEST_F(GetPropertyTest, QueriesBuiltOnTheGetter)
{
    std::int32_t type = -1;
    EXPECT_EQ(m_dm->GetPopupType(m_panelId, 502, &type), S_OK);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(m_dm->GetPopupType(m_panelId, 503, &type), S_OK);  // from the list entry
    EXPECT_EQ(type, 2);
    type = -1;
    EXPECT_EQ(m_dm->GetPopupType(m_panelId, 9, &type), S_FALSE);
    EXPECT_EQ(type, -1);
    EXPECT_FALSE(m_dm->IsAppWindow(m_panelId, 502));
    AddPopupEntry(*m_panel, "App", 3, 600);
    EXPECT_TRUE(m_dm->IsAppWindow(m_panelId, 600));

    // A general button needs a channel port above 1000 (the port setter
    // takes at most 100, so the model never holds one).
    EXPECT_FALSE(m_dm->IsHighChannelGeneralButton(m_panelId, 1, 2));
    EXPECT_FALSE(m_dm->IsHighChannelGeneralButton(m_panelId, 1, 0));

    VARIANT_BOOL flag = 7;
    EXPECT_EQ(m_dm->GetLockEdits(m_panelId, nullptr), S_FALSE);
    ASSERT_EQ(m_panel->SetLockEdits(VARIANT::Bool(true)), S_OK);
    EXPECT_EQ(m_dm->GetLockEdits(m_panelId, &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(m_dm->GetLockEdits(m_panelId + 1, &flag), S_FALSE);
    flag = 7;
    EXPECT_EQ(m_dm->HasExternalButtons(m_panelId, &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_EQ(m_dm->HasExternalButtons(m_panelId, nullptr), S_OK);

    EXPECT_EQ(m_dm->IsUnsavedPanel(m_panelId, &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    m_panel->SetSavedOnceFlag(1);
    EXPECT_EQ(m_dm->IsUnsavedPanel(m_panelId, &flag), S_FALSE);
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_EQ(m_dm->IsUnsavedPanel(m_panelId + 1, &flag), E_INVALIDARG);

    std::int32_t count = 0;
    EXPECT_EQ(m_dm->GetPanelCount(nullptr), S_FALSE);
    EXPECT_EQ(m_dm->GetPanelCount(&count), S_OK);
    EXPECT_EQ(count, 1);

    // The panel of a project file.
    VARIANT id = VARIANT::I4(5);
    EXPECT_EQ(m_dm->GetPanelIdOfFile(VARIANT::I4(1), &id), E_INVALIDARG);
    EXPECT_EQ(id, VARIANT::I4(5));  // untouched for a path that is no text
    EXPECT_EQ(m_dm->GetPanelIdOfFile(VARIANT::Bstr(""), &id), E_INVALIDARG);
    EXPECT_EQ(id, VARIANT::I4(0));
    const std::string project = m_tmp.File("Office.ZU5");
    ASSERT_TRUE(WriteTextFile(project, "x"));
    EXPECT_EQ(m_dm->GetPanelIdOfFile(VARIANT::Bstr(project), &id), S_FALSE);
    EXPECT_EQ(id, VARIANT::I4(0));
    ASSERT_EQ(m_panel->SetProjectFolder(m_tmp.Path() + "/"), S_OK);
    ASSERT_EQ(m_panel->SetFileName(VARIANT::Bstr("Office.ZU5")), S_OK);
    EXPECT_EQ(m_dm->GetPanelIdOfFile(VARIANT::Bstr(project), &id), S_OK);
    EXPECT_EQ(id, VARIANT::I4(m_panelId));
}

TEST_F(GetPropertyTest, WriteObjectData)
{
    struct Row {
        const char* what;
        std::int32_t panel, page, button, state;
        HRESULT result;
        bool writes;
    };
    const std::vector<Row> rows = {
        {"button", m_panelId, 1, 2, 0, S_OK, true},
        {"button state", m_panelId, 1, 2, 2, S_OK, true},
        {"missing state", m_panelId, 1, 2, 5, E_INVALIDARG, false},
        {"page's own state", m_panelId, 1, 0, 1, S_OK, true},
        {"page", m_panelId, 1, 0, 0, S_OK, true},
        {"popup page", m_panelId, 502, 0, 0, S_OK, true},
        {"whole panel", m_panelId, 0, 0, 0, S_OK, true},
        {"missing button", m_panelId, 1, 42, 0, S_FALSE, false},
        {"page not loaded", m_panelId, 2, 0, 0, S_FALSE, false},
        {"holder with a state number", m_panelId, 1002, 1, 1, E_INVALIDARG, false},
        {"panel id 0", 0, 1, 0, 0, E_INVALIDARG, false},
        {"panel not open", m_panelId + 2, 1, 0, 0, S_FALSE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CQ7DataModelItem item(0x101);
        EXPECT_EQ(m_dm->WriteObjectData(&item, row.panel, row.page, row.button, row.state), row.result);
        EXPECT_EQ(item.ChildCount() > 0, row.writes);
    }
    EXPECT_EQ(m_dm->WriteObjectData(nullptr, m_panelId, 1, 0, 0), E_INVALIDARG);

    // A page or popup page is written as its own values: no buttons, no own
    // state, and for a page no size (a popup page's size is its own).
    for (std::int32_t holderId : {1, 502}) {
        SCOPED_TRACE(holderId);
        CQ7DataModelItem root(0x101);
        ASSERT_EQ(m_dm->WriteObjectData(&root, m_panelId, holderId, 0, 0), S_OK);
        const CQ7DataModelItem* holder = nullptr;
        for (std::int32_t i = 0; i < root.ChildCount(); ++i)
            if (root.ChildAt(i)->PropertyId() == 0x201) holder = root.ChildAt(i);
        ASSERT_NE(holder, nullptr);
        for (std::int32_t i = 0; i < holder->ChildCount(); ++i) {
            const std::int32_t id = holder->ChildAt(i)->PropertyId();
            EXPECT_NE(id, 0x301);
            EXPECT_NE(id, 0x401);
            if (holderId == 1) {
                EXPECT_NE(id, 0x20a);
                EXPECT_NE(id, 0x20b);
            }
        }
    }

    // Types 4, 6, 7 and 8 have only state 1.
    CQ7Page* page = nullptr;
    ASSERT_EQ(m_panel->GetPage(1, &page), S_OK);
    CQ7Button* button = nullptr;
    ASSERT_EQ(page->GetButton(2, &button), S_OK);
    ASSERT_EQ(button->ChangeType(VARIANT::I2(6)), S_OK);
    CQ7DataModelItem item(0x401);
    EXPECT_EQ(m_dm->WriteObjectData(&item, m_panelId, 1, 2, 2), S_FALSE);
    EXPECT_EQ(item.ChildCount(), 0);
    EXPECT_EQ(m_dm->WriteObjectData(&item, m_panelId, 1, 2, 1), S_OK);
}

TEST_F(GetPropertyTest, UndoOptionsReachEveryOpenPanel)
{
    // A second panel, then the first one closed: the remaining ids are not
    // 1..count any more.
    std::unique_ptr<IDocumentPanel> second = CQ7Panel::Create(m_dm.get());
    auto* raw = static_cast<CQ7Panel*>(second.get());
    ASSERT_EQ(m_dm->AddPanel(second, 0), S_OK);
    std::int32_t status = 0;
    ASSERT_EQ(m_dm->RemovePanel(m_panel, &status), S_OK);
    m_panel = nullptr;
    ASSERT_NE(raw->GetPanelID(), 1);
    const bool before = raw->UndoHistory().IsUndoEnabled();
    EXPECT_EQ(m_dm->SetUndoEnabled(before ? VARIANT_FALSE : VARIANT_TRUE), S_OK);
    EXPECT_NE(raw->UndoHistory().IsUndoEnabled(), before);
    EXPECT_EQ(m_dm->SetUndoEnabled(before ? VARIANT_FALSE : VARIANT_TRUE), S_FALSE);  // nothing to change
    const bool noRedo = raw->UndoHistory().IsNoRedo();
    EXPECT_EQ(m_dm->SetNoRedo(noRedo ? VARIANT_FALSE : VARIANT_TRUE), S_OK);
    EXPECT_NE(raw->UndoHistory().IsNoRedo(), noRedo);
    EXPECT_EQ(m_dm->SetNoRedo(noRedo ? VARIANT_FALSE : VARIANT_TRUE), S_FALSE);
}

TEST_F(GetPropertyTest, PanelLookupFollowsRenumberedPanels)
{
    IDocumentPanel* found = nullptr;
    ASSERT_EQ(m_dm->FindPanel(m_panelId, &found), S_OK);
    EXPECT_EQ(found, m_panel);
    ASSERT_EQ(m_panel->SetPanelID(VARIANT::I4(77)), S_OK);
    EXPECT_EQ(m_dm->FindPanel(m_panelId, &found), S_FALSE);
    ASSERT_EQ(m_dm->FindPanel(77, &found), S_OK);
    EXPECT_EQ(found, m_panel);
    VARIANT name;
    EXPECT_EQ(m_dm->GetProperty(0x205, &name, 77, 1, 0, 0, -1, 0), S_OK);
    EXPECT_EQ(name, VARIANT::Bstr("Main"));
    EXPECT_EQ(m_dm->FindPanel(77, nullptr), E_INVALIDARG);
}

TEST_F(GetPropertyTest, ProjectFileHeaderRecords)
{
    const std::string path = m_tmp.File("Job.ZU5");
    ASSERT_TRUE(WriteTextFile(path, "x"));
    CQ7ProjectFileInfo record;
    record.number1 = 1;
    record.number2 = 2;
    record.number3 = 3;
    record.text1 = "MVP-8400";
    record.text2 = "Dealer";
    record.text3 = "Job";
    EXPECT_EQ(m_dm->StoreProjectFileInfo("", record), E_INVALIDARG);
    EXPECT_EQ(m_dm->StoreProjectFileInfo(m_tmp.File("missing.ZU5"), record), E_INVALIDARG);
    ASSERT_EQ(m_dm->StoreProjectFileInfo(path, record), S_OK);

    // The path is looked up in lower case.
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CQ7ProjectFileInfo out;
    EXPECT_EQ(m_dm->UpdateProjectFileInfo(upper, 20, 30), S_OK);
    ASSERT_EQ(m_dm->FetchProjectFileInfo(upper, &out, VARIANT_FALSE), S_OK);
    EXPECT_EQ(out.number1, 1);
    EXPECT_EQ(out.number2, 20);
    EXPECT_EQ(out.number3, 30);
    EXPECT_EQ(out.text1, "MVP-8400");
    // The password is kept only as its salted digest.
    EXPECT_EQ(out.text3, "");
    EXPECT_TRUE(out.passwordDigest.Matches("Job"));
    EXPECT_FALSE(out.passwordDigest.Matches("job"));
    record.text2 = "Other";
    ASSERT_EQ(m_dm->StoreProjectFileInfo(path, record), S_OK);  // replaces the earlier one
    ASSERT_EQ(m_dm->FetchProjectFileInfo(path, &out, VARIANT_TRUE), S_OK);
    EXPECT_EQ(out.text2, "Other");
    EXPECT_EQ(out.number2, 2);
    EXPECT_EQ(m_dm->FetchProjectFileInfo(path, &out, VARIANT_TRUE), S_FALSE);  // removed
    EXPECT_EQ(m_dm->UpdateProjectFileInfo(path, 1, 1), S_FALSE);
    EXPECT_EQ(m_dm->FetchProjectFileInfo(path, nullptr, VARIANT_FALSE), E_INVALIDARG);
    EXPECT_EQ(m_dm->FetchProjectFileInfo("", &out, VARIANT_FALSE), E_INVALIDARG);
    EXPECT_EQ(m_dm->UpdateProjectFileInfo("", 1, 1), E_INVALIDARG);
}

TEST(DocManagerAssignResults, TextsOfTheCodes)
{
    // A few texts as the power-assign dialog shows them, at both ends of the
    // range and in its middle.
    const struct {
        std::int32_t code;
        const char* text;
    } samples[] = {
        {0, "Success"},
        {3, "Unexpected exception"},
        {7, "You must have one or more buttons selected on an active design view"},
        {11, "Undefined error"},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.code);
        VARIANT text;
        EXPECT_EQ(GetAssignResultText(sample.code, &text), S_OK);
        EXPECT_EQ(text, VARIANT::Bstr(sample.text));
    }
    // Every code of the range has a text of its own.
    std::set<std::string> seen;
    for (std::int32_t code = 0; code <= 11; ++code) {
        SCOPED_TRACE(code);
        VARIANT text;
        ASSERT_EQ(GetAssignResultText(code, &text), S_OK);
        ASSERT_EQ(text.vt(), VT_BSTR);
        EXPECT_FALSE(text.bstrVal().empty());
        EXPECT_TRUE(seen.insert(text.bstrVal()).second);
    }
    // Codes outside the range give an empty text and E_INVALIDARG.
    for (std::int32_t code : {12, -1, 1000}) {
        VARIANT text = VARIANT::I4(1);
        EXPECT_EQ(GetAssignResultText(code, &text), E_INVALIDARG);
        EXPECT_EQ(text, VARIANT::Bstr(""));
    }
    EXPECT_EQ(GetAssignResultText(0, nullptr), E_INVALIDARG);
}

TEST_F(GetPropertyTest, ExternalButtons)
{
    // The template (holder 1002) with buttons 7 and 3, in that order; the
    // map of page 1 (holder 1003) with button 7.
    auto templateMap = std::make_unique<CQ7ExternalButtonMap>(nullptr, 0, "");
    for (std::int32_t id : {7, 3}) {
        std::unique_ptr<CQ7Button> button = MakeButton(1);
        button->SetID(id);
        ASSERT_EQ(templateMap->AddButton(button.release()), S_OK);
    }
    ASSERT_EQ(m_panel->AddExternalButtonMap(std::move(templateMap)), S_OK);
    auto pageMap = std::make_unique<CQ7ExternalButtonMap>(nullptr, 1, "Main");
    std::unique_ptr<CQ7Button> button = MakeButton(1);
    button->SetID(7);
    ASSERT_EQ(pageMap->AddButton(button.release()), S_OK);
    ASSERT_EQ(m_panel->AddExternalButtonMap(std::move(pageMap)), S_OK);

    struct Row {
        const char* what;
        std::int32_t id, page, button, state;
        HRESULT result;
        VARIANT value;
    };
    const std::vector<Row> rows = {
        {"template button", 0x302, 1002, 7, 0, S_OK, VARIANT::I4(7)},
        {"page map button", 0x302, 1003, 7, 0, S_OK, VARIANT::I4(7)},
        {"missing external button", 0x302, 1003, 3, 0, S_FALSE, VARIANT()},
        // External-button states are not resolved.
        {"external-button state", 0x41c, 1002, 7, 1, S_OK, VARIANT()},
        {"the panel answers past the holder", 0x117, 1002, 7, 1, S_OK, VARIANT::Bstr("Office")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VARIANT out;
        EXPECT_EQ(Get(row.id, &out, row.page, row.button, row.state), row.result);
        EXPECT_EQ(out, row.value);
    }

    VARIANT_BOOL flag = 0;
    EXPECT_EQ(m_dm->HasExternalButtons(m_panelId, &flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    VARIANT ids;
    ASSERT_EQ(m_dm->GetButtonIdArray(m_panelId, 1002, &ids), S_OK);
    ASSERT_EQ(ids.vt(), VT_ARRAY | VT_I4);
    ASSERT_EQ(ids.parray()->ElementCount(), 2u);
    EXPECT_EQ(ids.parray()->At(0).lVal(), 7);  // list order
    EXPECT_EQ(ids.parray()->At(1).lVal(), 3);
    EXPECT_EQ(m_dm->GetButtonIdArray(m_panelId, 1009, &ids), S_FALSE);  // no map of page 7

    CQ7DataModelItem item(0x101);
    EXPECT_EQ(m_dm->WriteObjectData(&item, m_panelId, 1002, 7, 0), S_OK);
    EXPECT_GT(item.ChildCount(), 0);
    EXPECT_EQ(m_dm->WriteObjectData(&item, m_panelId, 1002, 7, 1), E_INVALIDARG);
}

TEST_F(GetPropertyTest, AppWindowParameters)
{
    CQ7DataModelItem item(0x201);
    EXPECT_EQ(m_dm->GetAppWindowParameters(&item, m_panelId, 1), S_OK);  // a page: nothing to do
    EXPECT_EQ(m_dm->GetAppWindowParameters(&item, m_panelId, 502), S_OK);  // a plain popup
    EXPECT_EQ(item.ChildCount(), 0);
    EXPECT_EQ(m_dm->GetAppWindowParameters(nullptr, m_panelId, 502), E_INVALIDARG);
    EXPECT_EQ(m_dm->GetAppWindowParameters(&item, 0, 502), E_INVALIDARG);
    EXPECT_EQ(m_dm->GetAppWindowParameters(&item, m_panelId, 503), S_FALSE);  // not loaded

    CQ7PopupPage* popup = nullptr;
    ASSERT_EQ(m_panel->GetPopupPage(502, &popup), S_OK);
    ASSERT_EQ(popup->SetPopupType(VARIANT::I2(3)), S_OK);
    CQ7DataModelItem parameters(0x226);
    VARIANT name = VARIANT::Bstr("volume");
    parameters.AddChild(new CQ7DataModelItem(0x227, &name));
    ASSERT_EQ(popup->SetAppParams(&parameters), S_OK);
    EXPECT_TRUE(m_dm->IsAppWindow(m_panelId, 502));
    EXPECT_EQ(m_dm->GetAppWindowParameters(&item, m_panelId, 502), S_OK);
    ASSERT_EQ(item.ChildCount(), 1);
    EXPECT_EQ(item.ChildAt(0)->PropertyId(), 0x226);
    EXPECT_EQ(item.ChildAt(0)->ChildCount(), 1);
}
