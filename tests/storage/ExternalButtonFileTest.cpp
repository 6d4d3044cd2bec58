// The external-button member and the panel type's templates: the member of
// the template map and an overriding page map through a temporary archive
// and back, the holder snapshot, a member button updating the button of its
// id, the frame checks of templates in a panel-type folder made here (frame
// images written with libpng), and the template reloaded through the project
// storage when the screen height changes: undone and redone, the maps and
// page overrides carried over, and a member that cannot be read leaving the
// external buttons as they were.
#include "PanelInfoFixture.h"

#include "../model/panel/PageMemberFixture.h"
#include "../model/panel/TestCommands.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/CNotificationTarget.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CProjectStorage.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <list>
#include <unistd.h>

using namespace PanelInfo;
using PageMember::Child;
using PageMember::ChildIds;

namespace {

// Button property that makes a page's copy override the template. It is set as a Bool on a button
// and read back through GetOverride.
constexpr std::int32_t kOverride = 0x306;
// Panel property that holds the result of the frame checks as an I4. GetExternalButtonsValidation
// gives the same value, and the frame test compares both ways of reading it.
constexpr std::int32_t kValidation = 0x16f;

// A panel type with screen heights at the width 800: two with their own
// template of external buttons, one without a template, one whose template
// has no buttons, one naming its template outside the folder and one whose
// template does not parse.
const char* const kKeysPanelType =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ppfRoot><panelEntry><type>Keys 5</type><deviceClass>panel</deviceClass>"
    "<resolution><resolutionEntry><width>800</width><height>480</height>"
    "<externalButtons>keys480.xml</externalButtons></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>600</height>"
    "<externalButtons>keys600.xml</externalButtons></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>720</height></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>768</height>"
    "<externalButtons>none768.xml</externalButtons></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>800</height>"
    "<externalButtons>../PPFs/keys600.xml</externalButtons></resolutionEntry>"
    "<resolutionEntry><width>800</width><height>900</height>"
    "<externalButtons>damaged900.xml</externalButtons></resolutionEntry></resolution>"
    "</panelEntry></ppfRoot>\n";

// The rectangle is kept as text, not numbers, so that a case can put a word such as "left" into a
// field or leave the field empty to drop its element.
struct TemplateButton {
    std::int32_t id;
    std::string left, top, width, height;
    // Buttons are merged by class; "undefined" ones never.
    std::string buttonClass = "general";
};

// A template file's text: the frame (image, page place, frame size) and
// buttons with their rectangles; an empty field is left out.
std::string TemplateText(const std::string& image, const std::string& left, const std::string& top,
                         const std::string& width, const std::string& height,
                         const std::vector<TemplateButton>& buttons)
{
    // An empty value gives an empty string, so the element is missing rather than present without
    // text. Values go in unescaped and must not hold characters that XML reserves.
    auto field = [](const char* name, const std::string& value) {
        return value.empty() ? std::string() : "<" + std::string(name) + ">" + value + "</" + name + ">";
    };
    // The page id is fixed at 0, so the buttons of a template written here are found in map 0,
    // where the tests look them up.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><externalButtons><page>"
                       "<pageID>0</pageID><name>Keys</name>" +
                       field("frameImage", image) + field("left", left) + field("top", top) +
                       field("width", width) + field("height", height);
    // Button n is named "Key n". A test can therefore tell a name that came from a template file
    // from one set afterwards, such as "Home".
    for (const TemplateButton& b : buttons)
        text += "<button type=\"external\">" + field("class", b.buttonClass) + "<buttonID>" + std::to_string(b.id) +
                "</buttonID><name>Key " +
                std::to_string(b.id) + "</name>" + field("left", b.left) + field("top", b.top) +
                field("width", b.width) + field("height", b.height) + "</button>";
    return text + "</page></externalButtons></root>\n";
}

// The progress notices the document manager sends: text and first position.
class ProgressLog : public CNotificationTarget {
public:
    // Joins text and position into one string, for example "Writing External Button Data...@0", so
    // that a test compares the whole sequence of notices with one list.
    std::int32_t Notify(ModelNotification* n) override
    {
        notices.push_back(n->text + "@" + std::to_string(n->firstPosition));
        return 0;
    }
    std::vector<std::string> notices;
};

// Fixture for the member and template tests. The manager, the controller and the temporary folders
// come from PanelInfoFixture; this class adds the archive host and the project storage and
// registers both before the first panel is made, because a change of the screen height loads its
// template through that storage.
class ExternalButtonFileTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since the storage and NewPanel below work on its manager and
        // controller.
        PanelInfoFixture::SetUp();
        SetPanelArchiveHost(&archiveHost);
        storage = std::make_unique<CProjectStorage>(*manager, controller);
        SetProjectStorage(storage.get());
        panel = NewPanel();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // Both registrations are cleared before anything is destroyed, so no registered pointer
        // outlives its object. The panel pointer must not be used once the manager has been reset.
        SetProjectStorage(nullptr);
        SetPanelArchiveHost(nullptr);
        manager.reset();
        storage.reset();
        PanelInfoFixture::TearDown();
    }

    // Makes a key that belongs to no map yet. The pointer comes out of a unique_ptr by release, so
    // the caller has to hand it on at once, as the tests do with AddButton.
    CQ7Button* NewKey(CQ7Panel& owner, std::int32_t id, const std::string& name)
    {
        auto b = std::make_unique<CQ7Button>(owner.ButtonServices());
        EXPECT_EQ(S_OK, b->ChangeType(VARIANT::I2(12)));
        // The qualified call picks the SetID of CQ7DMBase, whatever the button class itself
        // declares under that name.
        b->CQ7DMBase::SetID(id);
        b->SetProperty(0x307, VARIANT::Bstr(name));
        // The value differs by key: ids 1, 2 and 3 give 10, 20 and 30. It has to fit 16 bits, so
        // an id above 3276 would overflow the cast. Property 0x30b is left unset here.
        b->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 * id)));
        b->SetProperty(0x30c, VARIANT::I2(30));
        b->SetProperty(0x30d, VARIANT::I2(20));
        return b.release();
    }
    // Map 0 with keys 1 to 3; map 5 its copy, key 2 overriding.
    void AddMaps(CQ7Panel& owner)
    {
        // The template map is filled before the panel takes it, and the copy for map 5 is made
        // after that, so the copy already has key 2 when it is looked up below.
        auto map = std::make_unique<CQ7ExternalButtonMap>(owner.ButtonServices(), 0, "Keys");
        for (std::int32_t id : {1, 2, 3}) ASSERT_EQ(S_OK, map->AddButton(NewKey(owner, id, "Key " + std::to_string(id))));
        ASSERT_EQ(S_OK, owner.AddExternalButtonMap(std::move(map)));
        ASSERT_EQ(S_OK, owner.CopyExternalButtonTemplate(5, "Five"));
        CQ7Button* own = nullptr;
        // After these steps key 2 is the one button of map 5 that the member has to list; keys 1
        // and 3 there still follow the template.
        ASSERT_EQ(S_OK, owner.GetExternalButton(5, 2, &own));
        ASSERT_EQ(S_OK, own->SetProperty(kOverride, VARIANT::Bool(true)));
        ASSERT_EQ(S_OK, own->SetProperty(0x307, VARIANT::Bstr("Five's own")));
    }
    // The written pages: pageID -> the ids of the button elements' children.
    static std::map<std::int64_t, std::vector<std::vector<std::int32_t>>> Pages(const CQ7DataModelItem& root)
    {
        // Without a section the result is empty. A page without buttons still gets an entry,
        // because the index operator creates it. Two pages with the same id would share one entry,
        // so the size of the result counts distinct ids.
        std::map<std::int64_t, std::vector<std::vector<std::int32_t>>> pages;
        const CQ7DataModelItem* section = Child(root, 0x165);
        for (std::int32_t p = 0; section && p < section->ChildCount(); ++p) {
            const CQ7DataModelItem* page = section->ChildAt(p);
            auto& buttons = pages[PageMember::Number(Child(*page, 0x202))];
            // The loop ends at the first index for which Child finds no further button element.
            for (std::int32_t n = 0; const CQ7DataModelItem* b = Child(*page, 0x301, n); ++n)
                buttons.push_back(ChildIds(*b));
        }
        return pages;
    }
    static bool Has(const std::vector<std::int32_t>& ids, std::int32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // A missing button and a button with an empty name both give an empty string. The reload test
    // relies on this to show that key 3 is gone.
    std::string NameOf(CQ7Panel& owner, std::int32_t map, std::int32_t id)
    {
        CQ7Button* b = nullptr;
        std::string name;
        if (owner.GetExternalButton(map, id, &b) == S_OK) b->GetNameText(&name);
        return name;
    }
    // Writes a plain image with three bytes a pixel into the panel-type folder. The buffer must
    // match the size given: 840 by 500 takes 1260000 bytes.
    void WriteFrame(const std::string& name, int width, int height)
    {
        ASSERT_TRUE(ImageFileFixtures::WritePng(support + "PPFs/" + name, width, height, 3,
                                                std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 90)));
    }
    // Sets the type first and then the width 800, but leaves the height alone. The tests set the
    // height (0x132) themselves, since that change loads the template and the template files must
    // be in the folder by then.
    void UseKeysPanelType(CQ7Panel& owner)
    {
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/Keys.xml", kKeysPanelType));
        ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Keys.xml")));
        for (const auto& [id, value] : std::vector<std::pair<std::int32_t, VARIANT>>{
                 {0x113, VARIANT::Bstr("Keys 5")}, {0x131, VARIANT::I2(800)}})
            ASSERT_EQ(S_OK, Set(owner, id, value));
    }
    // Gives back the result stored in the command, not the return value of Execute, so a refused
    // value shows up in the caller's assertion.
    HRESULT Set(CQ7Panel& owner, std::int32_t id, const VARIANT& value)
    {
        auto c = PanelTest::MakeCommand(CT_Panel, CA_SetValue, owner.ID(), 0, 0, 0, id, value);
        manager->Execute(c.get());
        return PanelTest::Result(*c);
    }
    // Runs an undo or redo for the panel. The command is marked as not undoable so that it does
    // not become a step to undo itself.
    HRESULT Step(CQ7Panel& owner, std::int32_t action)
    {
        auto c = PanelTest::MakeCommand(CT_Panel, action, owner.ID());
        c->SetUndoable(VARIANT_FALSE);
        return manager->Execute(c.get());
    }
    // Gives -1 when the panel has no I4 value. This cannot be mistaken for a passed check, which
    // is 0, nor for one of the codes the frame test expects.
    std::int32_t Validation(CQ7Panel& owner)
    {
        VARIANT v;
        owner.GetExternalButtonsValidation(&v);
        return v.vt() == VT_I4 ? v.lVal() : -1;
    }

    // Built on the base fixture's controller. As a member it lives past TearDown, which has
    // already unregistered it by then.
    CPanelArchiveHost archiveHost{controller};
    std::unique_ptr<CProjectStorage> storage;
    // Plain pointer from NewPanel; this class never deletes it.
    CQ7Panel* panel = nullptr;
};

TEST_F(ExternalButtonFileTest, MemberListsTheTemplateAndTheOverridingButtonsAndReadsBackEqual)
{
    // Without maps the member is an empty root.
    CQ7DataModelItem empty;
    // A panel without maps is no error: the call succeeds and still sets the root's property id.
    ASSERT_EQ(S_OK, panel->WriteExternalButtons(&empty, 0, 0, 0));
    EXPECT_EQ(0x101, empty.PropertyId());
    EXPECT_EQ(0, empty.ChildCount());
    EXPECT_EQ(E_INVALIDARG, panel->WriteExternalButtons(nullptr, 0, 0, 0));

    AddMaps(*panel);
    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, panel->WriteExternalButtons(&root, 0, 0, 0));
    const auto pages = Pages(root);
    ASSERT_EQ(2u, pages.size());
    // The template page lists its three buttons whether they override or not, while page 5 lists
    // just its overriding key 2.
    EXPECT_EQ(3u, pages.at(0).size());
    EXPECT_EQ(1u, pages.at(5).size());
    for (const auto& [id, buttons] : pages)
        for (const auto& fields : buttons) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Has(fields, 0x304));  // the type
            EXPECT_TRUE(Has(fields, 0x307));  // the name
            // NewKey did set three of these four, so their absence shows that the member leaves
            // places and sizes out. A panel that reads the member must therefore have its template
            // first.
            for (std::int32_t geometry : {0x30a, 0x30b, 0x30c, 0x30d}) EXPECT_FALSE(Has(fields, geometry));
        }

    // Through a temporary archive into a panel that has only the template.
    const std::string archive = tmp.File("keys.TP5");
    // The first panel writes and closes the archive before the second one opens the same file.
    ASSERT_EQ(S_OK, panel->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, false));
    ASSERT_EQ(S_OK, controller.DoWrite(panel->ArchiveHandle(), "external.xma", &root, nullptr));
    panel->CloseArchive();
    CQ7Panel* reopened = NewPanel();
    ASSERT_EQ(S_OK, reopened->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
    // Map 5 is deliberately not made here, so the reader has to create it from the template. The
    // keys are all named "Old", so that a "Key 1" found later must have come from the member.
    auto map = std::make_unique<CQ7ExternalButtonMap>(reopened->ButtonServices(), 0, "Keys");
    for (std::int32_t id : {1, 2, 3}) ASSERT_EQ(S_OK, map->AddButton(NewKey(*reopened, id, "Old")));
    ASSERT_EQ(S_OK, reopened->AddExternalButtonMap(std::move(map)));
    std::unique_ptr<CQ7DataModelItem> member;
    ASSERT_EQ(S_OK, controller.DoOpenAndParse(reopened->ArchiveHandle(), "external.xma", &member, nullptr));
    ASSERT_EQ(S_OK, reopened->ReadExternalButtons(member.get(), 0, 0, 0, 0));
    // The template's buttons were updated by id, not added again.
    CQ7ExternalButtonMap* keys = nullptr;
    ASSERT_EQ(S_OK, reopened->GetExternalButtonMap(0, &keys));
    std::list<CQ7ExternalButtonObj> entries;
    keys->GetButtonList(entries);
    // Had the reader added buttons instead of matching ids, the list would hold six entries.
    EXPECT_EQ(3u, entries.size());
    EXPECT_EQ("Key 1", NameOf(*reopened, 0, 1));
    EXPECT_EQ("Five's own", NameOf(*reopened, 5, 2));
    // Key 3 of page 5 is not in the member, so its name shows that the page's copy follows the
    // updated template.
    EXPECT_EQ("Key 3", NameOf(*reopened, 5, 3));
    CQ7DataModelItem again;
    ASSERT_EQ(S_OK, reopened->WriteExternalButtons(&again, 0, 0, 0));
    // Comparing the text of both trees also covers the order of the pages and buttons, which the
    // single checks above do not.
    EXPECT_EQ(Text(&root), Text(&again));
}

TEST_F(ExternalButtonFileTest, ProgressOnlyWhereTheCallerAsksForIt)
{
    AddMaps(*panel);
    ProgressLog log;
    ASSERT_EQ(S_OK, manager->AddProgressTarget(&log));
    CQ7DataModelItem root;
    // Other tests pass three zeros and get no progress. With these arguments one notice comes at
    // 0, followed by two at 50 and 100; the panel has two maps here.
    ASSERT_EQ(S_OK, panel->WriteExternalButtons(&root, 100, 3, 100));
    EXPECT_EQ((std::vector<std::string>{"Writing External Button Data...@0", "Writing External Button Information...@50",
                                        "Writing External Button Information...@100"}),
              log.notices);
    log.notices.clear();
    // The same root is read back into the panel that wrote it, which is accepted. With zeros for
    // the progress arguments the reader sends no notice.
    ASSERT_EQ(S_OK, panel->ReadExternalButtons(&root, 0, 0, 0, 0));
    EXPECT_TRUE(log.notices.empty());
    ASSERT_EQ(S_OK, panel->ReadExternalButtons(&root, 0, 100, 4, 100));
    EXPECT_EQ((std::vector<std::string>{"Reading External Button Information...@0"}), log.notices);
    // The log is a local object and the manager lives on until TearDown, so it has to be taken off
    // the target list before the test returns.
    manager->RemoveProgressTarget(&log);
}

TEST_F(ExternalButtonFileTest, HolderSnapshotCarriesTheFrameAndTheButtonsPlaces)
{
    CQ7DataModelItem item;
    EXPECT_EQ(E_INVALIDARG, panel->WriteExternalButtonHolder(&item, 0));  // no maps yet
    AddMaps(*panel);
    EXPECT_EQ(E_INVALIDARG, panel->WriteExternalButtonHolder(nullptr, 0));
    EXPECT_EQ(E_INVALIDARG, panel->WriteExternalButtonHolder(&item, -1));
    // Image and width are set on the panel, not on a map, and have to turn up among the leading
    // children of the holder.
    ASSERT_EQ(S_OK, panel->SetExtButtonFrameImage(VARIANT::Bstr("frame.png")));
    ASSERT_EQ(S_OK, panel->SetExtButtonFrameWidth(VARIANT::I2(900)));

    // The document manager's writer of a whole holder (holder id 1007).
    CQ7DataModelItem holder;
    // Holder id 1007 stands for the map with id 5, so the snapshot is that of the copied page and
    // not of the template.
    ASSERT_EQ(S_OK, manager->WriteObjectData(&holder, panel->ID(), 1007, 0, 0));
    EXPECT_EQ(0x201, holder.PropertyId());
    const std::vector<std::int32_t> frame = {0x207, 0x20a, 0x20b, 0x208, 0x209};
    auto ids = ChildIds(holder);
    // Guards the range built from the first five children in the next check, which would run past
    // the end of a shorter list.
    ASSERT_GE(ids.size(), frame.size());
    EXPECT_EQ(frame, std::vector<std::int32_t>(ids.begin(), ids.begin() + 5));
    // Unlike the member, the snapshot lists all three keys of the page, although only key 2
    // overrides the template.
    EXPECT_EQ(3, std::count(ids.begin(), ids.end(), 0x301));
    EXPECT_EQ(VARIANT::I2(900), Child(holder, 0x20a)->Value());
    const auto fields = ChildIds(*Child(holder, 0x301));
    // The snapshot does carry the geometry the member leaves out. Property 0x30b is not checked
    // because NewKey never sets it.
    for (std::int32_t geometry : {0x30a, 0x30c, 0x30d}) EXPECT_TRUE(Has(fields, geometry)) << geometry;

    // A map id no map has: the frame only.
    CQ7DataModelItem frameOnly;
    // An unknown map id succeeds, while a negative one was refused above.
    ASSERT_EQ(S_OK, panel->WriteExternalButtonHolder(&frameOnly, 9));
    EXPECT_EQ(frame, ChildIds(frameOnly));
}

TEST_F(ExternalButtonFileTest, TemplateFrameChecks)
{
    UseKeysPanelType(*panel);
    WriteFrame("frame.png", 840, 500);
    WriteFrame("narrow.png", 810, 500);
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/broken.png", "not a picture"));
    // A link in the folder to a frame image outside it.
    ASSERT_TRUE(ImageFileFixtures::WritePng(tmp.File("outside.png"), 840, 500, 3,
                                            std::vector<std::uint8_t>(840 * 500 * 3, 90)));
    // The link's own name is plain and its target is a sound image of the right size, so the place
    // of the target is the one reason to refuse it.
    ASSERT_EQ(0, ::symlink(tmp.File("outside.png").c_str(), (support + "PPFs/link.png").c_str()));
    // The second button ends exactly on the frame's edges, 820 + 20 = 840 and 480 + 20 = 500,
    // which still counts as inside.
    const std::vector<TemplateButton> inside = {{1, "2", "3", "16", "16"}, {2, "820", "480", "20", "20"}};
    struct Row {
        const char* what;
        std::string text;
        HRESULT code;
    };
    // Some rows would fail more than one check, so the expected codes also fix which one is
    // reported. With narrow.png the second button ends at 840, beyond 810, yet the page-width code
    // is expected. With the size 800 the page would need 820, yet the size code comes first. In
    // the row for a button beyond the frame, 830 + 16 = 846 passes the width 840.
    const std::vector<Row> rows = {
        {"sound", TemplateText("frame.png", "20", "10", "840", "500", inside), S_OK},
        {"no frame image", TemplateText("", "20", "10", "840", "500", inside), MakeHResult(0xF000082Au)},
        {"frame image missing", TemplateText("gone.png", "20", "10", "840", "500", inside), MakeHResult(0xF000082Bu)},
        {"frame image outside the folder", TemplateText("../frame.png", "20", "10", "840", "500", inside),
         MakeHResult(0xF000082Bu)},
        {"frame image linked from outside the folder", TemplateText("link.png", "20", "10", "840", "500", inside),
         MakeHResult(0xF000082Bu)},
        {"not an image", TemplateText("broken.png", "20", "10", "840", "500", inside), MakeHResult(0xF000082Cu)},
        {"size differs from the frame's", TemplateText("frame.png", "20", "10", "800", "500", inside),
         MakeHResult(0xF000082Cu)},
        {"button left as text", TemplateText("frame.png", "20", "10", "840", "500", {{1, "left", "3", "16", "16"}}),
         MakeHResult(0xF000082Du)},
        // 810 is 10 pixels short of the page's left 20 plus its width 800.
        {"frame too narrow for the page", TemplateText("narrow.png", "20", "10", "810", "500", inside),
         MakeHResult(0xF000082Eu)},
        {"button beyond the frame", TemplateText("frame.png", "20", "10", "840", "500", {{1, "830", "3", "16", "16"}}),
         MakeHResult(0xF000082Fu)},
        {"button at a negative place", TemplateText("frame.png", "20", "10", "840", "500", {{1, "-1", "3", "16", "16"}}),
         MakeHResult(0xF000082Fu)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/case.xml", row.text));
        // A new panel for each row keeps the maps and the validation value of one case from
        // reaching the next.
        CQ7Panel* fresh = NewPanel();
        UseKeysPanelType(*fresh);
        // The read succeeds even when a frame check fails; the finding is left in the validation
        // value alone.
        ASSERT_EQ(S_OK, fresh->ReadExternalButtonTemplate("case.xml", 0, 0));
        EXPECT_EQ(static_cast<std::int32_t>(row.code), Validation(*fresh));
        VARIANT stored;
        ASSERT_EQ(S_OK, fresh->GetPanelProperty(kValidation, &stored));
        EXPECT_EQ(VARIANT::I4(static_cast<std::int32_t>(row.code)), stored);
        // The check never keeps the buttons from being read.
        EXPECT_EQ("Key 1", NameOf(*fresh, 0, 1));
    }
    EXPECT_EQ(E_INVALIDARG, panel->ReadExternalButtonTemplate("", 0, 0));
    // The path leads to the case.xml just written in the same folder, so it is the form of the
    // name that is refused and not a missing file.
    EXPECT_EQ(E_ACCESSDENIED, panel->ReadExternalButtonTemplate("../PPFs/case.xml", 0, 0));
    EXPECT_NE(S_OK, panel->ReadExternalButtonTemplate("absent.xml", 0, 0));
}

TEST_F(ExternalButtonFileTest, ScreenHeightChangeReloadsTheTemplateOfTheNewResolution)
{
    // The undo and redo steps at the end need undo switched on, redo allowed and room on the
    // stack.
    manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
    manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
    manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    WriteFrame("frame480.png", 840, 500);
    WriteFrame("frame600.png", 840, 620);
    // The two templates differ in the key's top (100 and 300) and in the frame height (500 and
    // 620), so each pair of values shows which template is loaded.
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(
        support + "PPFs/keys480.xml",
        TemplateText("frame480.png", "20", "10", "840", "500", {{1, "2", "100", "16", "16"}})));
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(
        support + "PPFs/keys600.xml",
        TemplateText("frame600.png", "20", "10", "840", "620", {{1, "2", "300", "16", "16"}})));
    CQ7Panel* keys = NewPanel();
    UseKeysPanelType(*keys);
    // Gives -1 when the key or its top cannot be read, a value neither template uses.
    auto top = [&]() {
        CQ7Button* b = nullptr;
        VARIANT v;
        if (keys->GetExternalButton(0, 1, &b) != S_OK || b->GetProperty(0x30b, &v, 0) != S_OK) return -1;
        return static_cast<int>(v.iVal());
    };
    auto frameHeight = [&]() {
        VARIANT v;
        keys->GetExtButtonFrameHeight(&v);
        return static_cast<int>(v.iVal());
    };
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(480)));
    EXPECT_EQ(100, top());
    EXPECT_EQ(500, frameHeight());
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(600)));
    EXPECT_EQ(300, top());
    EXPECT_EQ(620, frameHeight());
    EXPECT_EQ(0, Validation(*keys));
    // Undoes just the last height change, so the panel returns to the template at 480. The key's
    // place and the frame values have to come back together.
    ASSERT_EQ(S_OK, Step(*keys, CA_Undo));
    EXPECT_EQ(100, top());
    EXPECT_EQ(500, frameHeight());
    ASSERT_EQ(S_OK, Step(*keys, CA_Redo));
    EXPECT_EQ(300, top());
    EXPECT_EQ(620, frameHeight());
}

// Templates at 480 (keys 1 and 2) and 600 (keys 1 to 3, lower down), one
// without buttons and one that does not parse; the panel at 480 with the
// template's key 1 renamed, its copies for pages 5 and 7, and key 2 of page
// 5 overriding the template under its own name.
class TemplateReloadTest : public ExternalButtonFileTest {
protected:
    void SetUp() override
    {
        ExternalButtonFileTest::SetUp();
        // Undo is set up before the first height change, so the changes made by the tests can be
        // stepped back.
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
        WriteFrame("frame480.png", 840, 500);
        WriteFrame("frame600.png", 840, 620);
        Write("keys480.xml", TemplateText("frame480.png", "20", "10", "840", "500",
                                          {{1, "2", "100", "16", "16"}, {2, "2", "140", "16", "16"}}));
        Write("keys600.xml", TemplateText("frame600.png", "20", "10", "840", "620",
                                          {{1, "2", "300", "16", "16"}, {2, "2", "340", "16", "16"},
                                           {3, "2", "380", "16", "16"}}));
        // Parses well and names a frame but has no buttons, which the panel must treat differently
        // from a template it cannot read.
        Write("none768.xml", TemplateText("frame600.png", "20", "10", "840", "620", {}));
        // The text stops inside the page element, so parsing fails.
        Write("damaged900.xml", "<?xml version=\"1.0\"?>\n<root><externalButtons><page><pageID>0</pageID>");
        keys = NewPanel();
        UseKeysPanelType(*keys);
        // Loads keys480.xml, so the file has to be written before this step and the keys looked up
        // after it.
        ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(480)));
        CQ7Button* home = nullptr;
        ASSERT_EQ(S_OK, keys->GetExternalButton(0, 1, &home));
        // Renamed before the page copies are made. The changed name is a setting of the template
        // that no file holds, so it survives a reload only if it is carried over.
        ASSERT_EQ(S_OK, home->SetProperty(0x307, VARIANT::Bstr("Home")));
        // A copy can be asked for by holder id or by map id: 1007 gives map 5, as the lookup below
        // shows, and 7 gives map 7. In the same way 1002 stands for map 0.
        ASSERT_EQ(S_OK, keys->CopyExternalButtonTemplate(1007, "Five"));
        ASSERT_EQ(S_OK, keys->CopyExternalButtonTemplate(7, "Seven"));
        CQ7Button* own = nullptr;
        ASSERT_EQ(S_OK, keys->GetExternalButton(5, 2, &own));
        ASSERT_EQ(S_OK, own->SetProperty(kOverride, VARIANT::Bool(true)));
        ASSERT_EQ(S_OK, own->SetProperty(0x307, VARIANT::Bstr("Five's own")));
    }
    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/" + name, text));
    }
    // Gives -1 for a missing key, which State then records as "@-1".
    int Top(std::int32_t map, std::int32_t id)
    {
        CQ7Button* b = nullptr;
        VARIANT v;
        if (keys->GetExternalButton(map, id, &b) != S_OK || b->GetProperty(0x30b, &v, 0) != S_OK) return -1;
        return v.iVal();
    }
    // A missing button counts as not overriding, as does a value that is not a true Bool.
    bool Overriding(std::int32_t map, std::int32_t id)
    {
        CQ7Button* b = nullptr;
        VARIANT v;
        return keys->GetExternalButton(map, id, &b) == S_OK && b->GetOverride(&v, 0) == S_OK &&
               v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE;
    }
    // The maps, as many as the member writes pages.
    std::int32_t MapCount()
    {
        // Works because a map gets its page even when none of its buttons override: map 7 has
        // none, yet the count with maps 0, 5 and 7 is 3.
        CQ7DataModelItem root;
        EXPECT_EQ(S_OK, keys->WriteExternalButtons(&root, 0, 0, 0));
        const CQ7DataModelItem* section = Child(root, 0x165);
        return section ? section->ChildCount() : 0;
    }
    // Everything the external buttons are: the member text (every template
    // button, the overriding page buttons), the maps in order with their
    // names and buttons, the frame and the validation value.
    std::string State()
    {
        // The member alone would not be enough, as it holds no places and no buttons that merely
        // follow the template. Those are added below by map and key.
        CQ7DataModelItem root;
        EXPECT_EQ(S_OK, keys->WriteExternalButtons(&root, 0, 0, 0));
        std::string s = Text(&root);
        for (std::int32_t map : {0, 5, 7}) {
            CQ7ExternalButtonMap* m = nullptr;
            // A lost map leaves its part out of the text, so the comparison fails for it as well.
            if (keys->GetExternalButtonMap(map, &m) != S_OK) continue;
            s += "|" + std::to_string(map) + " " + m->GetName() + ":";
            // Id 3 is the highest in any template here. At 480 it is missing and adds an empty
            // name with "@-1".
            for (std::int32_t id = 1; id <= 3; ++id) s += " " + NameOf(*keys, map, id) + "@" + std::to_string(Top(map, id));
        }
        VARIANT image, left, top, width, height;
        keys->GetExtButtonFrameImage(&image);
        keys->GetExtButtonFrameLeft(&left);
        keys->GetExtButtonFrameTop(&top);
        keys->GetExtButtonFrameWidth(&width);
        keys->GetExtButtonFrameHeight(&height);
        return s + "|" + image.bstrVal() + " " + std::to_string(left.iVal()) + " " + std::to_string(top.iVal()) +
               " " + std::to_string(width.iVal()) + " " + std::to_string(height.iVal()) + " " +
               std::to_string(Validation(*keys));
    }

    // The panel the helpers and tests of this class work on; the base's own panel plays no part in
    // them.
    CQ7Panel* keys = nullptr;
};

TEST_F(TemplateReloadTest, NewTemplateKeepsTheTemplatesSettingsAndThePagesOverrides)
{
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(600)));
    // The new template's keys in their new places, the template's own
    // settings (the name) carried over, its new key added.
    EXPECT_EQ(300, Top(0, 1));
    EXPECT_EQ("Home", NameOf(*keys, 0, 1));
    EXPECT_EQ("Key 3", NameOf(*keys, 0, 3));
    EXPECT_EQ(0, Validation(*keys));
    // Each page has a copy of the new template under its name; its buttons
    // follow the template unless they override it.
    for (const auto& [map, name] : std::vector<std::pair<std::int32_t, std::string>>{{5, "Five"}, {7, "Seven"}}) {
        SCOPED_TRACE(name);
        CQ7ExternalButtonMap* m = nullptr;
        ASSERT_EQ(S_OK, keys->GetExternalButtonMap(map, &m));
        EXPECT_EQ(name, m->GetName());
        EXPECT_EQ("Home", NameOf(*keys, map, 1));
        EXPECT_EQ(300, Top(map, 1));
        // The copies had no key 3 before, so they must have been made anew from the template at
        // 600.
        EXPECT_EQ(380, Top(map, 3));
    }
    EXPECT_EQ("Five's own", NameOf(*keys, 5, 2));
    EXPECT_TRUE(Overriding(5, 2));
    // Overriding protects the key's own name but not its place, which moves from 140 to 340 with
    // the template.
    EXPECT_EQ(340, Top(5, 2));
    EXPECT_EQ("Key 2", NameOf(*keys, 7, 2));
    EXPECT_FALSE(Overriding(7, 2));
    EXPECT_EQ(3, MapCount());
    // A template property set still reaches the copies that follow it.
    auto set = PanelTest::MakeCommand(CT_Button, CA_SetValue, keys->ID(), 1002, 2, 0, 0x307, VARIANT::Bstr("Back"));
    // Holder 1002 is the template. Key 2 of page 7 still takes the new name while page 5 keeps its
    // own, so the links between template and copies survived the reload.
    ASSERT_EQ(S_OK, manager->Execute(set.get()));
    EXPECT_EQ("Back", NameOf(*keys, 7, 2));
    EXPECT_EQ("Five's own", NameOf(*keys, 5, 2));

    // Back to 480: its template again, the same settings kept.
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(480)));
    EXPECT_EQ(100, Top(0, 1));
    EXPECT_EQ(100, Top(7, 1));
    EXPECT_EQ("Home", NameOf(*keys, 0, 1));
    // The template at 480 has two keys, so the key added at 600 goes again.
    EXPECT_EQ("", NameOf(*keys, 0, 3));
    EXPECT_EQ("Five's own", NameOf(*keys, 5, 2));
    EXPECT_EQ(3, MapCount());
    // And undone: 600 once more.
    ASSERT_EQ(S_OK, Step(*keys, CA_Undo));
    EXPECT_EQ(300, Top(5, 1));
    EXPECT_EQ("Five's own", NameOf(*keys, 5, 2));
}

TEST_F(TemplateReloadTest, TemplateThatCannotBeReadLeavesTheExternalButtonsAsTheyWere)
{
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(600)));
    // Taken at 600 and compared after each failed reload, so names, places, frame and validation
    // value must all stay those of that size.
    const std::string before = State();
    struct Row {
        const char* what;
        std::int16_t height;
    };
    const std::vector<Row> rows = {
        {"the size names no template", 720},
        {"a template name that is not a plain name", 800},
        {"a template that does not parse", 900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts each case from a template that loads, since the row before left the panel at a
        // height without one.
        ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(600)));
        ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(row.height)));
        VARIANT height;
        keys->GetScreenHeight(&height);
        EXPECT_EQ(row.height, height.iVal());  // the height itself is taken
        // The command succeeds and the height moves on, while the external buttons stay those of
        // 600.
        EXPECT_EQ(before, State());
    }
    // The template file gone from the folder.
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(600)));
    // The template at 480 loaded during set-up, so removing the file also shows that the panel
    // does not fall back on what it read then.
    ASSERT_EQ(0, ::unlink((support + "PPFs/keys480.xml").c_str()));
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(480)));
    EXPECT_EQ(before, State());

    // A template without buttons: the size has no external buttons.
    ASSERT_EQ(S_OK, Set(*keys, 0x132, VARIANT::I2(768)));
    EXPECT_FALSE(keys->HasExternalButtons());
}

}  // namespace
