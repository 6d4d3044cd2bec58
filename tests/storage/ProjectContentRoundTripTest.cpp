// A project holding one of every kind of thing a designer adds — images and
// sounds referenced by buttons, a private font, drop-target groups,
// external-button maps with a page's own override, sub-page sets — saved,
// closed and opened again through Execute and the real storage: every
// member comes back equal, the resource files come back byte for byte, and
// the reopened project written again gives the same archive.
#include "ProjectStorageFixture.h"
#include "XmlDomReference.h"

#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "model/panel/CQ8DropGroupContainer.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQXFont.h"
#include "storage/CTransportOptions.h"
#include "storage/xml/CXmlTransport.h"
#include "support-libs/fggraphics/CGfPrivateFontLoader.h"
#include "support/ImageFileFixtures.h"
#include "../model/panel/PageMemberFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ProjectStorageTest;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::int32_t kOverride = 0x306;

// A panel type whose resolution names a template of external buttons.
const char* const kKeysPanelType =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ppfRoot><panelEntry><type>Keys 5</type><deviceClass>panel</deviceClass>"
    "<resolution><resolutionEntry><width>800</width><height>480</height>"
    "<externalButtons>keys480.xml</externalButtons></resolutionEntry></resolution>"
    "</panelEntry></ppfRoot>\n";
const char* const kKeysTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><externalButtons><page><pageID>0</pageID>"
    "<name>Keys</name><button type=\"external\"><buttonID>1</buttonID><name>Key 1</name></button>"
    "<button type=\"external\"><buttonID>2</buttonID><name>Key 2</name></button></page></externalButtons></root>\n";

// The sections of a map member from the image map on (the code sections
// depend on how the panel type was set, not on the storage).
std::string ResourceSections(const std::string& map)
{
    const std::size_t from = map.find("<bm>");
    return from == std::string::npos ? std::string() : map.substr(from);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string("<missing>");
}

class ProjectContentRoundTripTest : public ProjectStorageFixture {
protected:
    void SetUp() override
    {
        ProjectStorageFixture::SetUp();
        CQ7PanelFonts::SetPrivateFontLoader(&loader);
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/Keys.xml", kKeysPanelType));
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/keys480.xml", kKeysTemplate));
        ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Keys.xml")));
    }
    void TearDown() override
    {
        ProjectStorageFixture::TearDown();
        CQ7PanelFonts::SetPrivateFontLoader(nullptr);
    }
    std::string Path(const std::string& name) { return projects + "/" + name; }

    // The bytes of one member of a project file, taken out through a
    // controller of its own.
    std::string MemberBytes(const std::string& path, const std::string& member)
    {
        for (CQ7Panel* open : OpenPanels())
            if (open->ArchiveHandle() != -1) controller.CloseDocument(open->ArchiveHandle());
        CTransportController reader;
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        if (reader.RegisterDocument(&record, true, &key) != S_OK) return "<no archive>";
        const std::string folder = tmp.File("out-" + std::to_string(++m_extracts));
        ::mkdir(folder.c_str(), 0700);
        const HRESULT hr = reader.ExtractToFolder(key, member, folder, nullptr);
        reader.UnregisterDocument(key);
        return hr == S_OK ? FileBytes(folder + "/" + member) : "<not extracted>";
    }
    int m_extracts = 0;

    CQ7Button* NewKey(CQ7Panel& owner, std::int32_t id)
    {
        auto b = std::make_unique<CQ7Button>(owner.ButtonServices());
        EXPECT_EQ(S_OK, b->ChangeType(VARIANT::I2(12)));
        b->CQ7DMBase::SetID(id);
        b->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        b->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 * id)));
        b->SetProperty(0x30c, VARIANT::I2(30));
        b->SetProperty(0x30d, VARIANT::I2(20));
        return b.release();
    }

    // Pages "Main" and "Lights", popup pages "Menu" and "Clock", and one of
    // every other kind of content.
    CQ7Panel* FullProject()
    {
        CQ7Panel* panel = NewProject();
        if (!panel) return nullptr;
        panel->SetPanelType(VARIANT::Bstr("Keys 5"));
        panel->SetScreenWidth(VARIANT::I2(800));
        panel->SetScreenHeight(VARIANT::I2(480));
        const std::int32_t main = AddPage(panel, "Main", 3);
        AddPage(panel, "Lights", 2);
        const std::int32_t menu = AddPage(panel, "Menu", 2, true);
        const std::int32_t clock = AddPage(panel, "Clock", 1, true);

        // Event actions on the page and on a button, and its states' values.
        CQ7Page* mainPage = nullptr;
        EXPECT_EQ(S_OK, panel->GetPage(main, &mainPage));
        if (mainPage) {
            PageMember::AddAction(*mainPage->GetActionContainer(), 0x710, "shown");
            CQ7Button* first = nullptr;
            EXPECT_EQ(S_OK, mainPage->GetButton(1, &first));
            if (first && first->GetActionContainer())
            {
                PageMember::AddAction(*first->GetActionContainer(), PageMember::FirstEvent(first->GetTypeValue()),
                                      "press");
                // Filed in the code maps as the page reader files them.
                first->GetActionContainer()->ResolveActionTargets();
            }
            for (std::int32_t n = 1; first && n <= first->StateCapacity(); ++n) {
                CQ7State* state = nullptr;
                if (first->GetState(n, &state) != S_OK || !state) continue;
                state->SetColorFill(VARIANT::Bstr("#10203040"));
                state->SetText(VARIANT::Bstr("State " + std::to_string(n)));
            }
        }

        // Images and sounds in the resource folder, referenced by buttons.
        const std::string folder = panel->ResourceFolder();
        EXPECT_TRUE(ImageFileFixtures::WritePng(folder + "/logo.png", 4, 3, 3, std::vector<std::uint8_t>(36, 200)));
        EXPECT_TRUE(ImageFileFixtures::WritePng(folder + "/plain.png", 2, 2, 1, std::vector<std::uint8_t>(4, 9)));
        CQ7ColImageMap& images = *panel->ImageCollection();
        for (const char* name : {"logo.png", "plain.png"}) {
            images.InsertImage(CQ7Image(name, 1, 1, 1, 24, panel));
            images.SetImageChanged(name, VARIANT_TRUE);
        }
        EXPECT_EQ(S_OK, images.AddImageReference("logo.png", 0, main, 1, 1, "Main", "Main button 1", 1));
        EXPECT_EQ(S_OK, images.AddImageReference("plain.png", 0, menu, 2, 1, "Menu", "Menu button 2", 1));
        EXPECT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/beep.wav", "RIFF-beep"));
        CQ7ColSoundMap& sounds = *panel->SoundCollection();
        sounds.InsertSound(CQ7Sound("beep.wav", 1, panel));
        sounds.SetSoundChanged("beep.wav", VARIANT_TRUE);
        EXPECT_EQ(S_OK, sounds.AddSoundReference("beep.wav", main, 2, 1, "Main", "Main button 2"));

        // A private font in use by two states.
        auto font = std::make_unique<CQXFont>("DejaVu Sans", "dejavusans.ttf");
        font->SetPanel(&panel->Fonts());
        font->SetUsageCount(VARIANT::I4(2));
        EXPECT_FALSE(font->FontsFolder().empty());
        std::filesystem::copy_file(kDejaVu, font->FontsFolder() + "dejavusans.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(S_OK, panel->Fonts().Register(std::move(font)));

        // Drop-target groups, one with a target.
        EXPECT_EQ(S_OK, panel->DropGroups()->CreateGroup("Cards", 0));
        EXPECT_EQ(S_OK, panel->DropGroups()->CreateGroup("Bins", 0));
        std::int32_t index = 0;
        EXPECT_EQ(S_OK, panel->DropGroups()->AddTarget(1, main, 3, "Main", "Main button 3", &index));

        // External buttons: the panel type's template, copied for each page
        // as it was made; Main's copy overrides a key.
        EXPECT_TRUE(panel->HasExternalButtons());
        CQ7Button* own = nullptr;
        EXPECT_EQ(S_OK, panel->GetExternalButton(main, 2, &own));
        if (own) {
            EXPECT_EQ(S_OK, own->SetProperty(kOverride, VARIANT::Bool(true)));
            EXPECT_EQ(S_OK, own->SetProperty(0x307, VARIANT::Bstr("Main's own key")));
        }

        // A dynamic image, and a data source with one mapping.
        const std::int32_t cam = Dynamic(*panel, CT_DynamicImage, CA_Create, 0, kPropDynamicName, VARIANT::Bstr("Cam"));
        Dynamic(*panel, CT_DynamicImage, CA_SetValue, cam, kPropDynamicHost, VARIANT::Bstr("cams.example"));
        const std::int32_t weather =
            Dynamic(*panel, CT_DynamicData, CA_Create, 0, kPropDynamicName, VARIANT::Bstr("Weather"));
        Dynamic(*panel, CT_DataMapping, CA_Create, weather, kPropDynamicDynDataMappingName, VARIANT::Bstr("Days"),
                true);

        // Sub-page sets holding the popup pages.
        CQ7PanelSubPageSets& sets = panel->SubPageSets();
        EXPECT_EQ(S_OK, sets.CreateSubPageSet("Rooms", 0));
        EXPECT_EQ(S_OK, sets.CreateSubPageSet("Empty", 0));
        CQ7SubPageSet* rooms = nullptr;
        EXPECT_EQ(S_OK, sets.FindSubPageSetByName("Rooms", &rooms));
        if (rooms) {
            for (std::int32_t page : {clock, menu}) {
                std::int32_t at = 0;
                EXPECT_EQ(S_OK, sets.AddPageToSubPageSet(rooms->ID(), VARIANT::I4(page), &at));
            }
        }
        return panel;
    }

    // Runs one not undoable dynamic-resource command; the resource's id.
    std::int32_t Dynamic(CQ7Panel& panel, std::int32_t type, std::int32_t action, std::int32_t id,
                         std::int32_t propertyId, const VARIANT& value, bool mappingType = false)
    {
        CQ8Command c;
        c.SetType(type);
        c.SetAction(action);
        c.SetPanelID(panel.GetPanelID());
        c.SetUndoable(VARIANT_FALSE);
        c.SetDynamicResourceID(id);
        VARIANT v = value;
        auto item = std::make_unique<CQ7DataModelItem>(propertyId, &v);
        if (mappingType) {
            VARIANT kind = VARIANT::I2(1);
            item->AddChild(new CQ7DataModelItem(kPropDynamicDynDataMappingType, &kind));
        }
        c.SetDataItem(std::move(item));
        EXPECT_EQ(S_OK, manager->Execute(&c));
        std::int32_t result = 0;
        c.GetResult(&result);
        EXPECT_EQ(S_OK, result) << type << "/" << action;
        std::int32_t made = 0;
        c.GetDynamicResourceID(&made);
        return made;
    }

    CGfPrivateFontLoader loader;
};

void ExpectSameMembers(const MemberTexts& expected, const MemberTexts& actual)
{
    std::vector<std::string> a, b;
    for (const auto& [k, v] : expected) a.push_back(k);
    for (const auto& [k, v] : actual) b.push_back(k);
    EXPECT_EQ(a, b);
    for (const auto& [k, v] : expected)
        if (actual.count(k) && v != actual.at(k)) {
            // Where they part, so that a long member's difference shows.
            const std::string& w = actual.at(k);
            std::size_t at = 0;
            while (at < v.size() && at < w.size() && v[at] == w[at]) ++at;
            const std::size_t from = at > 80 ? at - 80 : 0;
            ADD_FAILURE() << k << " differs at " << at << ":\n  expected ..." << v.substr(from, 300)
                          << "\n  actual   ..." << w.substr(from, 300);
        }
}

}  // namespace

TEST_F(ProjectContentRoundTripTest, EveryKindOfContentComesBackFromASaveAndAReopen)
{
    CQ7Panel* panel = FullProject();
    ASSERT_NE(nullptr, panel);
    const std::string folder = panel->ResourceFolder();
    const std::string logo = FileBytes(folder + "/logo.png");
    const std::string plain = FileBytes(folder + "/plain.png");

    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("full.ZU5")));
    const MemberTexts saved = Written(panel);
    CQ7DataModelItem map;
    ASSERT_EQ(S_OK, panel->WriteMapData(&map, 36, VARIANT_FALSE, 100, 100));
    const std::string savedMap = Text(&map);

    // The archive holds every member and resource file.
    const MemberTexts members = Members(Path("full.ZU5"));
    for (const char* name : {"prj.xma", "map.xma", "external.xma", "logo.png", "plain.png", "beep.wav", "dejavusans.ttf"})
        EXPECT_TRUE(members.count(name)) << name;
    EXPECT_EQ(logo, MemberBytes(Path("full.ZU5"), "logo.png"));
    EXPECT_EQ(FileBytes(kDejaVu), MemberBytes(Path("full.ZU5"), "dejavusans.ttf"));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));

    std::int32_t openedId = 0;
    ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path("full.ZU5"), &openedId));
    CQ7Panel* opened = Panel(openedId);
    ASSERT_NE(nullptr, opened);
    ExpectSameMembers(saved, Written(opened));
    CQ7DataModelItem reopenedMap;
    ASSERT_EQ(S_OK, opened->WriteMapData(&reopenedMap, 36, VARIANT_FALSE, 100, 100));
    EXPECT_EQ(ResourceSections(savedMap), ResourceSections(Text(&reopenedMap)));
    // The string action's record names its button, also when made while
    // the page was read.
    EXPECT_NE(std::string::npos, savedMap.find("<bn>Main button 1</bn><ev>pr</ev>")) << savedMap;

    // The objects themselves, not only their text.
    EXPECT_EQ(2, opened->SubPageSets().Count());
    CQ7SubPageSet* rooms = nullptr;
    ASSERT_EQ(S_OK, opened->SubPageSets().FindSubPageSetByName("Rooms", &rooms));
    EXPECT_EQ(2, rooms->GetCount());
    Q8DataModel::CQ8DropTargetGroup* cards = nullptr;
    ASSERT_EQ(S_OK, opened->DropGroups()->FindGroupByName("Cards", &cards));
    EXPECT_EQ(1, cards->GetCount());
    Q8DataModel::CQ8DropTargetGroup* bins = nullptr;
    EXPECT_EQ(S_OK, opened->DropGroups()->FindGroupByName("Bins", &bins));
    EXPECT_TRUE(opened->HasExternalButtons());
    CQ7Button* own = nullptr;
    std::string name;
    const std::int32_t mainId = [&] {
        std::vector<CPageFileList> entries;
        opened->GetPageFileEntries(&entries);
        for (const CPageFileList& e : entries)
            if (e.EntryName() == "Main") return e.EntryPageID();
        return 0;
    }();
    ASSERT_EQ(S_OK, opened->GetExternalButton(mainId, 2, &own));
    own->GetNameText(&name);
    EXPECT_EQ("Main's own key", name);
    ASSERT_NE(nullptr, opened->Fonts().FindByFile("dejavusans.ttf"));
    CQ7DynamicImage* cam = nullptr;
    ASSERT_EQ(S_OK, opened->FindDynamicImage("Cam", &cam));
    CQ8DynamicData* weather = nullptr;
    ASSERT_EQ(S_OK, opened->FindDynamicDataByName("Weather", &weather));
    std::int32_t mappings = 0;
    EXPECT_EQ(S_OK, opened->GetDynamicDataMappingCount(weather->ID(), 1, &mappings));
    EXPECT_EQ(1, mappings);

    // The resource files come out of the archive byte for byte.
    const std::string again = opened->ResourceFolder();
    EXPECT_EQ(logo, FileBytes(again + "/logo.png"));
    EXPECT_EQ(plain, FileBytes(again + "/plain.png"));
    EXPECT_EQ("RIFF-beep", FileBytes(again + "/beep.wav"));
    const CQ7Image* image = opened->ImageCollection()->FindImage("logo.png");
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4, image->Width());
    EXPECT_EQ(3, image->Height());

    // Written again, the reopened project gives the same archive.
    ASSERT_EQ(S_OK, storage->WriteProject(VARIANT::Bstr(Path("again.ZU5")), opened));
    ExpectSameMembers(MembersBesideName(Path("full.ZU5")), MembersBesideName(Path("again.ZU5")));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, openedId));
    EXPECT_EQ(3, NextFreeKey());
}

// Every XML member of the saved project, read by the transport, formats to
// the bytes the Xerces document object model serialises for the same tree
// (short names and long), and the DOM reads the stored text into the same
// tree.
TEST_F(ProjectContentRoundTripTest, EveryMemberKindFormatsAndReadsAsTheDomRoadDoes)
{
    CQ7Panel* panel = FullProject();
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("full.ZU5")));
    const MemberTexts members = Members(Path("full.ZU5"));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));

    CXmlDomReference reference;
    CXmlTransport transport;
    int xml = 0;
    for (const auto& [name, text] : members) {
        if (text.rfind("<?xml", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++xml;
        std::unique_ptr<CQ7DataModelItem> tree;
        ASSERT_EQ(S_OK, transport.ParseText(VARIANT::Bstr(text), &tree, nullptr));
        std::unique_ptr<CQ7DataModelItem> fromDom;
        ASSERT_EQ(S_OK, reference.Parse(text.data(), text.size(), &fromDom));
        // A catalogue copied in has no rows of its own.
        ASSERT_EQ(!fromDom, !tree);
        if (!tree) continue;
        EXPECT_EQ(PageMember::Dump(*fromDom), PageMember::Dump(*tree));
        for (bool verbose : {false, true}) {
            CQ7DataModelItem forDom(*tree);
            CQ7DataModelItem forTransport(*tree);
            std::string expected;
            ASSERT_EQ(S_OK, reference.Format(&forDom, verbose, &expected));
            CTransportOptions options;
            options.Add("verbose", VARIANT::Bool(verbose));
            VARIANT formatted;
            ASSERT_EQ(S_OK, transport.FormatText(&formatted, &forTransport, &options));
            EXPECT_EQ(expected, formatted.bstrVal());
        }
    }
    EXPECT_GE(xml, 6);
}

TEST_F(ProjectContentRoundTripTest, ASaveInPlaceAfterAnEditKeepsTheResourcesOfTheFile)
{
    CQ7Panel* panel = FullProject();
    ASSERT_NE(nullptr, panel);
    const std::string logo = FileBytes(panel->ResourceFolder() + "/logo.png");
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), Path("p.ZU5")));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));

    // Opened, one page added, saved in place: the images the reopened
    // project never wrote out again are still in the file.
    std::int32_t id = 0;
    ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path("p.ZU5"), &id));
    AddPage(Panel(id), "Later", 1);
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, id, Path("p.ZU5")));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, id));
    const MemberTexts members = Members(Path("p.ZU5"));
    for (const char* name : {"logo.png", "plain.png", "beep.wav", "dejavusans.ttf"}) EXPECT_TRUE(members.count(name)) << name;
    EXPECT_EQ(logo, MemberBytes(Path("p.ZU5"), "logo.png"));

    ASSERT_EQ(S_OK, PanelCommand(CA_Open, 0, Path("p.ZU5"), &id));
    CQ7Panel* reopened = Panel(id);
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(5, static_cast<int>([&] {
                  std::vector<CPageFileList> e;
                  reopened->GetPageFileEntries(&e);
                  std::vector<CPageFileList> p;
                  reopened->GetPopupPageFileEntries(&p, VARIANT_FALSE, VARIANT_FALSE);
                  return e.size() + p.size();
              }()));
    EXPECT_EQ(2, reopened->SubPageSets().Count());
    EXPECT_EQ(logo, FileBytes(reopened->ResourceFolder() + "/logo.png"));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, id));
}

TEST_F(ProjectContentRoundTripTest, SystemPagesOpenLockedAndOnlyOnce)
{
    // A panel type whose resolution names its system pages.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(
        support + "PPFs/Setup.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ppfRoot><panelEntry><type>Setup 7</type>"
        "<deviceClass>panel</deviceClass><resolution><resolutionEntry><width>800</width><height>480</height>"
        "<setupPages>setup800.ZU5</setupPages></resolutionEntry></resolution></panelEntry></ppfRoot>\n"));
    ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Setup.xml")));
    ASSERT_EQ(0, ::mkdir((support + "__system/pages").c_str(), 0700));

    // The system pages are a project of their own in the support files.
    CQ7Panel* pages = NewProject("Setup");
    pages->SetPanelType(VARIANT::Bstr("Setup 7"));
    pages->SetScreenWidth(VARIANT::I2(800));
    pages->SetScreenHeight(VARIANT::I2(480));
    AddPage(pages, "Config", 2);
    const std::string file = support + "__system/pages/setup800.ZU5";
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, pages->GetPanelID(), file));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, pages->GetPanelID()));

    CQ7Panel* designer = NewProject("Lobby");
    designer->SetPanelType(VARIANT::Bstr("Setup 7"));
    designer->SetScreenWidth(VARIANT::I2(800));
    designer->SetScreenHeight(VARIANT::I2(480));
    std::int32_t openedId = 0;
    ASSERT_EQ(S_OK, PanelCommand(CA_OpenSystemPages, designer->GetPanelID(), "", &openedId));
    CQ7Panel* opened = Panel(openedId);
    ASSERT_NE(nullptr, opened);
    ASSERT_NE(designer, opened);
    EXPECT_EQ(VARIANT_TRUE, opened->GetLockEditsFlag());
    EXPECT_NE(-1, opened->ArchiveHandle());
    std::vector<CPageFileList> entries;
    opened->GetPageFileEntries(&entries);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Config", entries[0].EntryName());

    // Asked again, the open panel is named and no second one is made.
    const std::int32_t before = manager->GetPanelCount();
    std::int32_t again = 0;
    EXPECT_EQ(MakeHResult(0xF0000847u), PanelCommand(CA_OpenSystemPages, designer->GetPanelID(), "", &again));
    EXPECT_EQ(openedId, again);
    EXPECT_EQ(before, manager->GetPanelCount());
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, openedId));
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, designer->GetPanelID()));
}
