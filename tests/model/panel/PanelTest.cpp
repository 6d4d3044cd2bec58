/*
 * Checks a panel's own bookkeeping: its defaults, generated file names, format upgrade, feature
 * counts, id lists, and the notifications it sends while loading and closing. Pages and popups
 * each live in two parallel stores, a collection of objects and a list of file entries, tied
 * together by a shared id. The helpers build objects and hand them to the panel through a pointer
 * to the owning unique_ptr. Tests of closing put the panel in an inner block, so that its
 * destructor runs while the log is still registered with the document manager.
 */
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonMaps.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/resources/CQXCodeMap.h"

#include "TestProjectStorage.h"
#include "model/core/CNotificationTarget.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

using namespace PanelTest;
using RavlinTestSupport::ScopedTempFolder;

namespace {

// Shared by pages and popups, and by objects and file entries: the answer both when no free id is
// left and when a forced id lies outside its range.
constexpr HRESULT kTooManyPages = MakeHResult(0xF0000805u);

// Keeps a record of each notification by value, so the entries can be examined after the panel
// that caused them is gone.
class CProgressLog : public CNotificationTarget {
public:
    // The field order must match the braces in Notify: a and b are the first position and range, c
    // and d the second position and range. The tests read c as the overall progress and a as the
    // object's index.
    struct Entry {
        std::int32_t a, b, c, d;
        std::string text;
    };
    std::int32_t Notify(ModelNotification* n) override
    {
        log.push_back({n->firstPosition, n->firstRange, n->secondPosition, n->secondRange, n->text});
        return 0;
    }
    // Matches the whole text exactly and keeps the order of arrival, so the index into the result
    // is the order in which that stage sent its notifications.
    std::vector<Entry> WithText(const std::string& text) const
    {
        std::vector<Entry> out;
        for (const Entry& e : log)
            if (e.text == text) out.push_back(e);
        return out;
    }
    // Open to the tests, which clear it just before the panel closes so that earlier notifications
    // do not mix with those of the release.
    std::vector<Entry> log;
};

// The page knows its panel but is not yet in the collection and the caller owns it until AddPage
// is called.
std::unique_ptr<CQ7Page> NewPage(CQ7Panel& panel, const std::string& name = "Page")
{
    auto page = std::make_unique<CQ7Page>(&panel);
    page->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
    return page;
}

// The type decides how the panel treats the popup: 1 is a plain popup, 2 a sub-page that counts
// towards GetSubPageCount, 3 an application window.
std::unique_ptr<CQ7PopupPage> NewPopup(CQ7Panel& panel, const std::string& name, std::int16_t type = 1)
{
    auto popup = std::make_unique<CQ7PopupPage>(&panel);
    popup->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
    popup->SetPopupType(VARIANT::I2(type));
    return popup;
}

// Adds a page and its list entry under the same id, as the page commands do.
std::int32_t AddPageWithEntry(CQ7Panel& panel, const std::string& name)
{
    // The entry goes first because it picks the id. Forcing that id on the page keeps both stores
    // in step, whereas passing 0 to AddPage would let the collection choose for itself.
    const std::int32_t id = AddPageEntry(panel, name);
    auto page = NewPage(panel, name);
    EXPECT_EQ(S_OK, panel.AddPage(&page, id));
    return id;
}

}  // namespace

// A null document manager is allowed, so most tests here can build a panel without settings or
// files.
TEST(PanelObject, NewPanelWithoutDocumentManager)
{
    CQ7Panel panel(nullptr);
    EXPECT_EQ(640, panel.Width());
    EXPECT_EQ(480, panel.Height());
    VARIANT v;
    panel.GetGraphicsVersion(&v);
    EXPECT_EQ(VARIANT::I2(1), v);
    panel.GetQ8appsVersion(&v);
    EXPECT_EQ(VARIANT::I2(12), v);
    panel.GetColorFile(&v);
    EXPECT_EQ("Palette 1", v.bstrVal());
    EXPECT_EQ(1, panel.ActivePalette());
    EXPECT_EQ(nullptr, panel.GetTransport());
    EXPECT_EQ(50, panel.PageCollectionCapacity());
    EXPECT_EQ(50, panel.PageListCapacity());
    EXPECT_EQ(50, panel.PopupCollectionCapacity());
    EXPECT_EQ(50, panel.PopupListCapacity());
    // Page ids start at 1 and popup ids at 502. The id 501 between them belongs to neither range,
    // and a later test sees it refused for both.
    std::int32_t id = 0;
    panel.GetNextFreePageID(&id);
    EXPECT_EQ(1, id);
    panel.GetNextFreePopupPageID(&id);
    EXPECT_EQ(502, id);
    // Starts as true so that the check proves the getter wrote to it. The clean state is reported
    // twice, as S_FALSE and as the value.
    VARIANT_BOOL dirty = VARIANT_TRUE;
    EXPECT_EQ(S_FALSE, panel.GetDirty(&dirty));
    EXPECT_EQ(VARIANT_FALSE, dirty);
}

// The default is built from the panel id and creation date as "3 - 2012-05-04". Once it is there,
// a second call leaves it alone even though the date has changed, so the id stays stable for the
// life of the panel.
TEST(PanelObject, DefaultUniqueIdIsSetOnce)
{
    CQ7Panel panel(nullptr);
    panel.SetPanelID(VARIANT::I4(3));
    panel.SetCreationDate(VARIANT::Bstr("2012-05-04"));
    panel.SetDefaultUniqueID();
    EXPECT_EQ("3 - 2012-05-04", panel.UniqueIDText());
    panel.SetCreationDate(VARIANT::Bstr("2013-01-01"));
    panel.SetDefaultUniqueID();
    EXPECT_EQ("3 - 2012-05-04", panel.UniqueIDText());
}

// The name joins dealer, job, sales order, revision and designer with commas and leaves out empty
// parts together with their comma: "D1", "My Job" and "2" give "D1,My Job,2.ZU5". Characters such
// as | * ? " and : become underscores. The stem is cut at 59 characters, so 70 letters end up as
// 63 with the extension.
TEST(PanelObject, GeneratedFileName)
{
    struct Row {
        std::string dealer, job, sales, revision, designer, expected;
    };
    const std::vector<Row> rows = {
        {"D1", "My Job", "", "2", "", "D1,My Job,2.ZU5"},
        {"a|b", "cd", "e*f", "g?h", "i\"j", "a_b,cd,e_f,g_h,i_j.ZU5"},
        {"D:1", "Job", "", "", "", "D_1,Job.ZU5"},
        {"", std::string(70, 'x'), "", "", "", std::string(59, 'x') + ".ZU5"},
        {"", "Job", "", "", "", "Job.ZU5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // A new panel for each row, so that an empty field really is unset and not left over from
        // the row before.
        CQ7Panel panel(nullptr);
        panel.SetDealerId(VARIANT::Bstr(row.dealer));
        panel.SetName(VARIANT::Bstr(row.job), VARIANT_FALSE);
        panel.SetSalesOrder(VARIANT::Bstr(row.sales));
        panel.SetFileRevision(VARIANT::Bstr(row.revision));
        panel.SetDesignerId(VARIANT::Bstr(row.designer));
        EXPECT_EQ(S_OK, panel.GenerateFileName());
        EXPECT_EQ(row.expected, panel.FileNameText());
    }
    // With generated names on, every accepted dealer id regenerates it; off,
    // the file name is the job name.
    CQ7Panel panel(nullptr);
    panel.SetName(VARIANT::Bstr("Lobby"), VARIANT_FALSE);
    EXPECT_EQ(S_OK, panel.SetGeneratedFilenames(VARIANT::Bool(true)));
    panel.SetDealerId(VARIANT::Bstr("D"));
    EXPECT_EQ("D,Lobby.ZU5", panel.FileNameText());
    EXPECT_EQ(S_OK, panel.SetGeneratedFilenames(VARIANT::Bool(false)));
    EXPECT_EQ("Lobby.ZU5", panel.FileNameText());
}

// Covers three cases: a version above the current one (29) and one too old (20) are refused with
// different codes, and 24 is raised to 28.
TEST(PanelObject, FormatUpgrade)
{
    // Never handed to the panel, yet it counts the page reads the panel makes, so it has to be
    // alive while the panel loads.
    CTestProjectStorage storage;
    CQ7Panel panel(nullptr);
    AddPageEntry(panel, "Main");
    AddPopupEntry(panel, "Pop");

    panel.SetFormatVersion(VARIANT::I2(29));
    EXPECT_EQ(MakeHResult(0xF0000848u), panel.UpgradeProjectFormat());
    EXPECT_EQ(29, panel.FormatVersion());
    panel.SetFormatVersion(VARIANT::I2(20));
    EXPECT_EQ(E_UNEXPECTED, panel.UpgradeProjectFormat());
    // Both refusals come before any page is read, so a failed upgrade costs nothing and leaves the
    // project as it was.
    EXPECT_EQ(0, storage.pageReads);

    panel.SetFormatVersion(VARIANT::I2(24));
    EXPECT_EQ(S_OK, panel.UpgradeProjectFormat());
    EXPECT_EQ(28, panel.FormatVersion());
    EXPECT_TRUE(panel.IsDirty());
    // One read for the page and one for the popup. Only file entries were added above, so the
    // upgrade itself must have loaded both objects into their collections.
    EXPECT_EQ(2, storage.pageReads);
    EXPECT_EQ(1, panel.PageCollectionCount());
    EXPECT_EQ(1, panel.PopupCollectionCount());
}

// Counts go up and down by the given amount: 2 added and 1 removed leaves 1. Removing 5 from a
// count of 1 takes the feature off the used list instead of leaving a negative count there.
TEST(PanelObject, FeatureCounting)
{
    CQ7Panel panel(nullptr);
    panel.AddFeatureUse(CQ7Panel::FeaturePowerUpPopups, 2);
    panel.AddFeatureUse(CQ7Panel::FeatureInactivityPageFlip, 1);
    panel.RemoveFeatureUse(CQ7Panel::FeaturePowerUpPopups, 1);
    EXPECT_EQ(1, panel.GetFeatureUseCount(CQ7Panel::FeaturePowerUpPopups));
    panel.RemoveFeatureUse(CQ7Panel::FeatureInactivityPageFlip, 5);
    std::vector<std::int32_t> used;
    EXPECT_EQ(S_OK, panel.GetUsedFeatures(&used));
    EXPECT_EQ(std::vector<std::int32_t>{CQ7Panel::FeaturePowerUpPopups}, used);
    EXPECT_EQ(E_INVALIDARG, panel.GetUsedFeatures(nullptr));
    // While counting is off nothing changes.
    panel.SetFeatureCounting(VARIANT_FALSE);
    panel.AddFeatureUse(CQ7Panel::FeatureScriblet, 1);
    EXPECT_EQ(0, panel.GetFeatureUseCount(CQ7Panel::FeatureScriblet));
}

// Each entry not yet in memory is read once, pages and popups alike, under one text. With 3 pages
// and 2 popups each object is worth 100 / 5 = 20, and the position is sent before its share is
// added, which gives 0, 20, 40, 60, 80.
TEST(PanelObject, DemandLoadingSendsProgress)
{
    ScopedTempFolder tmp;
    CSettingsStore store(tmp.File("settings"));
    CQ7DocManager manager(store);
    CProgressLog log;
    manager.AddProgressTarget(&log);
    CTestProjectStorage storage;
    {
        CQ7Panel panel(&manager);
        AddPageEntry(panel, "A");
        AddPageEntry(panel, "B");
        AddPageEntry(panel, "C");
        AddPopupEntry(panel, "P");
        AddPopupEntry(panel, "Q");
        EXPECT_EQ(S_OK, panel.DemandLoadPages());
        std::vector<std::int32_t> positions;
        for (const auto& e : log.WithText("Demand Loading Pages...")) positions.push_back(e.c);
        EXPECT_EQ((std::vector<std::int32_t>{0, 20, 40, 60, 80}), positions);
        EXPECT_EQ(5, storage.pageReads);
        CQ7Page* page = nullptr;
        // The entries were given ids 1, 2 and 3 in the order they were added, so id 2 must be the
        // page loaded for "B".
        ASSERT_EQ(S_OK, panel.GetPage(2, &page));
        EXPECT_EQ("B", page->Name());
        // A second walk finds everything in memory.
        panel.DemandLoadPages();
        EXPECT_EQ(5, storage.pageReads);
        // Cleared as the last step in the block, so what follows in the log comes from the panel's
        // destructor.
        log.log.clear();
    }
    // Closing the panel releases its pages in order with the close texts.
    EXPECT_EQ(3u, log.WithText("Releasing Pages...").size());
    EXPECT_EQ(2u, log.WithText("Releasing Popup Pages...").size());
    ASSERT_FALSE(log.log.empty());
    EXPECT_EQ("Panel Closed", log.log.back().text);
    // The log is declared after the manager and is therefore destroyed before it. Taking it off
    // the list first keeps the manager from holding a dangling pointer.
    manager.RemoveProgressTarget(&log);
}

// A document manager whose progress notifications are logged, for the
// panel's release on close.
class PanelRelease : public ::testing::Test {
protected:
    // Registering in the constructor means the log is in place before a test body creates its
    // panel.
    PanelRelease() { manager.AddProgressTarget(&log); }
    ~PanelRelease() override { manager.RemoveProgressTarget(&log); }
    // The order of these members matters: the store needs the folder and the manager needs the
    // store. They are destroyed in reverse, after the destructor body has taken the log off the
    // manager.
    ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    CProgressLog log;
};

// For pages the first position is the slot, which starts at 1, and the first range is the capacity
// of 50 and not the 3 pages present. Both differ from the sub-page sets in the next test, which
// count from 0 and send the real size.
TEST_F(PanelRelease, ReleaseSendsSlotIndexesAndCapacity)
{
    {
        CQ7Panel panel(&manager);
        AddPageWithEntry(panel, "One");
        AddPageWithEntry(panel, "Two");
        AddPageWithEntry(panel, "Three");
    }
    const auto pages = log.WithText("Releasing Pages...");
    ASSERT_EQ(3u, pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(i + 1), pages[i].a);
        EXPECT_EQ(50, pages[i].b);
        EXPECT_EQ(0, pages[i].c);
    }
    const auto temp = log.WithText("Releasing Temporary Files...");
    ASSERT_EQ(1u, temp.size());
    // The position of this stage is fixed: it is 136 here, with three pages and nothing else, and
    // also in the fuller panel of the next test.
    EXPECT_EQ(136, temp[0].c);
}

// Fills nearly every kind of store the panel owns, closes it, and compares the whole sequence of
// stages, so moving, dropping or renaming a stage shows up as a difference.
TEST_F(PanelRelease, ReleaseRunsEveryStageInOrderWithItsTextAndPosition)
{
    {
        CQ7Panel panel(&manager);
        const std::int32_t page = AddPageWithEntry(panel, "One");
        AddPageWithEntry(panel, "Two");
        // Two entries in each code map.
        for (std::int32_t kind : {CQ7PanelCodeMaps::CodeMapChannel, CQ7PanelCodeMaps::CodeMapAddress,
                                  CQ7PanelCodeMaps::CodeMapLevel, CQ7PanelCodeMaps::CodeMapStringOutput,
                                  CQ7PanelCodeMaps::CodeMapCommandString})
            for (std::int32_t button : {1, 2}) {
                // Buttons 1 and 2 get the second argument 11 and 12, so the two entries of a map
                // differ in both values.
                auto entry = std::make_unique<CQXCodeMap>(1, 10 + button, nullptr, page, button, "One", "B",
                                                          VARIANT_FALSE, 0, CQXCodeMap::kNoEvent, 0);
                ASSERT_EQ(S_OK, panel.InsertCodeMap(kind, std::move(entry)));
            }
        ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("G1")));
        ASSERT_EQ(S_OK, panel.CreatePopupGroup(VARIANT::Bstr("G2")));
        // Three sets, where the other stores have one or two, so the size checked below cannot be
        // mistaken for another collection's.
        for (const char* name : {"S1", "S2", "S3"}) ASSERT_EQ(S_OK, panel.SubPageSets().CreateSubPageSet(name, 0));
        CQ7PanelButtonMaps& maps = panel.ButtonServiceObject()->ButtonMaps();
        ASSERT_EQ(S_OK, maps.AddSubPageViewButtonMap(1, page, 1));
        ASSERT_EQ(S_OK, maps.AddDynDataButtonMap(1, "Feed", "Map", page, 2));
        ASSERT_EQ(S_OK, maps.AddButtonDropTargetMap(page, 3, "One", "Target"));
        ASSERT_EQ(S_OK, maps.AddButtonDropGroupMap(1, "Pads", page, "One", 4, "Drag"));
        // Joins the same group as the line above with another button. The release then sends two
        // notifications, one for each button and not one for the group.
        ASSERT_EQ(S_OK, maps.AddButtonDropGroupMap(1, "Pads", page, "One", 5, "Drag 2"));
        log.log.clear();
    }
    // The texts in the order they first come, each stage's position with it.
    std::vector<std::pair<std::string, std::int32_t>> stages;
    // Runs of the same text shrink to one stage with the position of its first notification. A
    // text that came back after another stage would be added again and fail the comparison.
    for (const auto& e : log.log)
        if (stages.empty() || stages.back().first != e.text) stages.emplace_back(e.text, e.c);
    // Positions belong to the stages and do not close up when one is skipped, hence the jumps from
    // 48 to 80 and from 120 to 136. The last notification goes back to 100, so positions do not
    // simply rise to the end.
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"Releasing Pages...", 0},
        {"Releasing Channel Data...", 16},
        {"Releasing Address Data...", 24},
        {"Releasing Level Data...", 32},
        {"Releasing String Outputs...", 40},
        {"Releasing Command Strings...", 48},
        {"Releasing Popup Groups...", 80},
        {"Releasing SubPage Sets...", 88},
        {"Releasing Sub-Page View Buttons...", 96},
        {"Releasing Dyn. Data Source Button Maps...", 104},
        {"Releasing Drop Target Button Maps...", 112},
        {"Releasing Draggable Button Maps...", 120},
        {"Releasing Temporary Files...", 136},
        {"Panel Closed", 100},
    };
    EXPECT_EQ(stages, expected);
    // One notification per object with its index and the collection's size.
    const auto sets = log.WithText("Releasing SubPage Sets...");
    ASSERT_EQ(3u, sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(static_cast<std::int32_t>(i), sets[i].a);
        EXPECT_EQ(3, sets[i].b);
        EXPECT_EQ(100, sets[i].d);
    }
    EXPECT_EQ(2u, log.WithText("Releasing Level Data...").size());
    EXPECT_EQ(2u, log.WithText("Releasing Draggable Button Maps...").size());
    EXPECT_EQ(1u, log.WithText("Releasing Sub-Page View Buttons...").size());
    // A stage with nothing to release sends nothing.
    EXPECT_TRUE(log.WithText("Releasing Popup Pages...").empty());
    EXPECT_TRUE(log.WithText("Releasing Undo / Redo Stack...").empty());
}

// The entry "Bad" is read from the member "Bad.xma", which the storage is told to fail. The error
// reaches the caller and no half-loaded page is left in the collection.
TEST(PanelObject, DemandLoadingOfAMissingMemberFails)
{
    CTestProjectStorage storage;
    storage.broken.insert("Bad.xma");
    CQ7Panel panel(nullptr);
    AddPageEntry(panel, "Bad");
    EXPECT_EQ(E_FAIL, panel.DemandLoadPages());
    EXPECT_EQ(0, panel.PageCollectionCount());
}

// A new entry is valid, not in the archive, and has id 0. Flags are 16-bit numbers with -1 for
// true, so comparing them with 1 would fail.
TEST(PageFileEntry, ConstructionAndSetters)
{
    CPageFileList entry;
    std::int16_t flag = 0;
    entry.GetIsValid(&flag);
    EXPECT_EQ(-1, flag);
    entry.GetInArchive(&flag);
    EXPECT_EQ(0, flag);
    std::int32_t id = -5;
    entry.GetPageID(&id);
    EXPECT_EQ(0, id);
    EXPECT_EQ(0, entry.TakesEvents());
    EXPECT_EQ(S_FALSE, entry.GetName(nullptr));

    // The longest accepted name has 259 characters. One more is refused with S_FALSE, and the
    // earlier name stays, neither cut nor cleared.
    EXPECT_EQ(S_OK, entry.SetName(VARIANT::Bstr(std::string(259, 'n'))));
    EXPECT_EQ(S_FALSE, entry.SetName(VARIANT::Bstr(std::string(260, 'm'))));
    EXPECT_EQ(std::string(259, 'n'), entry.EntryName());
    EXPECT_EQ(S_FALSE, entry.SetName(VARIANT::I4(3)));
    EXPECT_EQ(S_FALSE, entry.SetPageID(-1));

    // The constructor argument ends up in the in-archive flag, which is 0 for an entry built
    // without it.
    CPageFileList fromReader(static_cast<std::int16_t>(-1));
    fromReader.GetInArchive(&flag);
    EXPECT_EQ(-1, flag);
}

// Changing an entry's type also keeps the panel's count right: going from 1 to 2 raises it to 1,
// and going back to 1 lowers it to 0.
TEST(PageFileEntry, PopupTypeKeepsTheSubPageCount)
{
    CQ7Panel panel(nullptr);
    const std::int32_t id = AddPopupEntry(panel, "Sub", 1);
    CPageFileList* entry = nullptr;
    ASSERT_EQ(S_OK, panel.GetPopupPageFileEntry(id, &entry));
    std::int32_t count = -1;
    entry->SetPopupType(VARIANT::I2(2));
    panel.GetSubPageCount(&count);
    EXPECT_EQ(1, count);
    entry->SetPopupType(VARIANT::I2(1));
    panel.GetSubPageCount(&count);
    EXPECT_EQ(0, count);
    // An application window keeps its type.
    entry->SetPopupType(VARIANT::I2(3));
    EXPECT_EQ(S_FALSE, entry->SetPopupType(VARIANT::I2(1)));
    EXPECT_EQ(S_FALSE, entry->SetPopupType(VARIANT::I2(4)));
}

// Both stores start with 50 slots and grow as ids need them: the 51st page takes them to 100.
TEST(IdLists, FirstIdsAndGrowth)
{
    CQ7Panel panel(nullptr);
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(i, AddPageWithEntry(panel, "P" + std::to_string(i)));
    EXPECT_EQ(51, AddPageWithEntry(panel, "P51"));
    EXPECT_EQ(100, panel.PageCollectionCapacity());
    EXPECT_EQ(100, panel.PageListCapacity());

    CQ7Panel other(nullptr);
    // A forced id far past the end grows the list straight to 300, without filling the slots
    // between.
    EXPECT_EQ(300, AddPageEntry(other, "Far", 300));
    EXPECT_EQ(300, other.PageListCapacity());
    CPageFileList* entry = nullptr;
    EXPECT_EQ(S_OK, other.GetPageFileEntry(300, &entry));

    auto popup = NewPopup(other, "Pop");
    // AddPopupPage takes the object out of the unique_ptr, so the plain pointer has to be fetched
    // first. An id of 0 asks the panel to choose, and the first popup id is 502.
    CQ7PopupPage* raw = popup.get();
    EXPECT_EQ(S_OK, other.AddPopupPage(&popup, 0));
    EXPECT_EQ(502, raw->ID());
}

// With 60 pages, id 10 is a gap well inside the list and the next id at the end would be 61.
// Getting 10 back shows that the gap is found, whether or not the hint was kept during the
// removal.
TEST(IdLists, DeletedIdIsGivenAgain)
{
    for (VARIANT_BOOL keepHint : {VARIANT_FALSE, VARIANT_TRUE}) {
        SCOPED_TRACE(keepHint);
        CQ7Panel panel(nullptr);
        for (int i = 1; i <= 60; ++i) AddPageWithEntry(panel, "P" + std::to_string(i));
        panel.SetKeepIdHint(keepHint);
        CQ7Page* page = nullptr;
        CPageFileList* entry = nullptr;
        ASSERT_EQ(S_OK, panel.GetPage(10, &page));
        ASSERT_EQ(S_OK, panel.GetPageFileEntry(10, &entry));
        std::int32_t removed = 0;
        // Page and entry are removed separately, and both must go: if page 10 stayed, the entry
        // would get id 10 again but AddPage would refuse it as taken.
        EXPECT_EQ(S_OK, panel.RemovePage(page, &removed));
        EXPECT_EQ(1, removed);
        EXPECT_EQ(S_OK, panel.RemovePageFileEntry(entry, &removed));
        panel.SetKeepIdHint(VARIANT_FALSE);
        EXPECT_EQ(10, AddPageWithEntry(panel, "P10"));
        EXPECT_TRUE(panel.RemovedPageFileList().empty());  // the file name came back
    }
}

// A taken id is refused for both kinds, but with different codes: E_INVALIDARG for pages and
// S_FALSE for popups. SUCCEEDED treats S_FALSE as success, so callers must compare with S_OK. The
// caller's pointer is null afterwards, so a refused object cannot be tried again under another id.
TEST(IdLists, ForcedIdThatExistsIsRefused)
{
    CQ7Panel panel(nullptr);
    for (int i = 1; i <= 7; ++i) AddPageWithEntry(panel, "P" + std::to_string(i));
    auto page = NewPage(panel);
    EXPECT_EQ(E_INVALIDARG, panel.AddPage(&page, 7));
    EXPECT_EQ(nullptr, page);
    EXPECT_EQ(7, panel.PageCollectionCount());

    auto popup = NewPopup(panel, "A");
    EXPECT_EQ(S_OK, panel.AddPopupPage(&popup, 600));
    auto again = NewPopup(panel, "B");
    EXPECT_EQ(S_FALSE, panel.AddPopupPage(&again, 600));
    EXPECT_EQ(nullptr, again);

    auto entry = std::make_unique<CPageFileList>();
    EXPECT_EQ(E_INVALIDARG, panel.AddPageFileEntry(&entry, 7));
    EXPECT_EQ(nullptr, entry);
}

TEST(IdLists, LimitsAndOutOfRangeIds)
{
    CQ7Panel panel(nullptr);
    // Fills the range for pages completely, 1 to 500, with id and loop counter in step. After
    // that, asking for a free id with 0 has nothing left to give.
    for (int i = 1; i <= 500; ++i) ASSERT_EQ(i, AddPageWithEntry(panel, "P" + std::to_string(i)));
    EXPECT_EQ(500, panel.PageCollectionCapacity());
    auto page = NewPage(panel);
    EXPECT_EQ(kTooManyPages, panel.AddPage(&page, 0));
    EXPECT_EQ(nullptr, page);
    auto entry = std::make_unique<CPageFileList>();
    EXPECT_EQ(kTooManyPages, panel.AddPageFileEntry(&entry, 0));

    // Ids outside their range, as a damaged project file may carry them, are
    // refused before they name a slot.
    struct Row {
        std::int32_t id;
        bool popup;
    };
    // The values just outside each range are here: 501 for pages, 501 and 1002 for popups. The
    // very large ones would ask for a huge array if the check came after the growth.
    const std::vector<Row> rows = {{501, false}, {600, false}, {1 << 30, false}, {1002, true},
                                   {501, true},  {5000, true}, {1 << 30, true}};
    CQ7Panel fresh(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        if (row.popup) {
            auto p = NewPopup(fresh, "X");
            EXPECT_EQ(kTooManyPages, fresh.AddPopupPage(&p, row.id));
            EXPECT_EQ(nullptr, p);
            auto e = std::make_unique<CPageFileList>();
            EXPECT_EQ(kTooManyPages, fresh.AddPopupPageFileEntry(&e, row.id));
        } else {
            auto p = NewPage(fresh);
            EXPECT_EQ(kTooManyPages, fresh.AddPage(&p, row.id));
            auto e = std::make_unique<CPageFileList>();
            EXPECT_EQ(kTooManyPages, fresh.AddPageFileEntry(&e, row.id));
        }
    }
    // Still the starting size, which proves that the refused ids never caused the stores to grow.
    EXPECT_EQ(50, fresh.PageCollectionCapacity());
    EXPECT_EQ(50, fresh.PopupListCapacity());
}

TEST(IdLists, LookupsAndNames)
{
    CQ7Panel panel(nullptr);
    CQ7Page* page = nullptr;
    CQ7PopupPage* popup = nullptr;
    // Both ids are one below the first valid one. They are asked for again once objects exist,
    // when the slots are allocated and an off-by-one would find something.
    EXPECT_EQ(S_FALSE, panel.GetPage(0, &page));
    EXPECT_EQ(S_FALSE, panel.GetPopupPage(501, &popup));
    const std::int32_t pageId = AddPageWithEntry(panel, "Main");
    AddPopupEntry(panel, "Main");
    auto made = NewPopup(panel, "Main");
    ASSERT_EQ(S_OK, panel.AddPopupPage(&made, 502));
    EXPECT_EQ(S_FALSE, panel.GetPage(0, &page));
    EXPECT_EQ(S_FALSE, panel.GetPopupPage(501, &popup));
    EXPECT_EQ(S_FALSE, panel.GetPage(-3, &page));

    const VARIANT upper = VARIANT::Bstr("MAIN");
    // Upper and lower case are treated differently: among the objects "MAIN" finds the page "Main"
    // but not the popup, and among the file entries it is the other way round.
    EXPECT_EQ(S_OK, panel.FindPageByName(upper, &page));
    EXPECT_EQ(pageId, page->ID());
    EXPECT_EQ(S_FALSE, panel.FindPopupPageByName(upper, &popup));
    CPageFileList* entry = nullptr;
    EXPECT_EQ(S_OK, panel.FindPopupPageFileEntry("MAIN", &entry));
    EXPECT_EQ(S_FALSE, panel.FindPageFileEntry("MAIN", &entry));
    EXPECT_EQ(E_INVALIDARG, panel.FindPageByName(VARIANT::I4(1), &page));

    // The index starts at 1, so with one page 2 is already past the end.
    EXPECT_EQ(S_OK, panel.GetPageByIndex(1, &page));
    EXPECT_EQ(S_FALSE, panel.GetPageByIndex(2, &page));
    std::string name;
    std::int32_t id = 0;
    std::int16_t valid = 0;
    EXPECT_EQ(S_OK, panel.GetPageFileInfo(pageId, &name, &id, &valid));
    EXPECT_EQ("Main", name);
    EXPECT_EQ(-1, valid);
    // The list holds names in lower case, so a search in it must use lower case too.
    EXPECT_EQ(std::vector<std::string>{"main"}, panel.PageNameList());
}

TEST(IdLists, SubPagesAndPopupCopies)
{
    CQ7Panel panel(nullptr);
    auto sub = NewPopup(panel, "Sub", 2);
    CQ7PopupPage* subRaw = sub.get();
    ASSERT_EQ(S_OK, panel.AddPopupPage(&sub, 0));
    auto plain = NewPopup(panel, "Plain", 1);
    CQ7PopupPage* plainRaw = plain.get();
    ASSERT_EQ(S_OK, panel.AddPopupPage(&plain, 600));
    panel.AdjustSubPageCount(1);  // the sub-page was counted when its type was set
    std::int32_t count = 0;
    std::int32_t removed = 0;
    // Removing the plain popup leaves the count at 1, and removing the sub-page takes it to 0, so
    // the panel looks at the type on removal.
    panel.RemovePopupPage(plainRaw, &removed);
    panel.GetSubPageCount(&count);
    EXPECT_EQ(1, count);
    panel.RemovePopupPage(subRaw, &removed);
    panel.GetSubPageCount(&count);
    EXPECT_EQ(0, count);

    AddPopupEntry(panel, "S", 2);
    AddPopupEntry(panel, "W", 3);
    // Starts with one stale element to show that the call empties the list even when it returns
    // S_FALSE.
    std::vector<CPageFileList> list(1);
    // Each flag leaves out a kind of entry: with both set neither the sub-page nor the window
    // remains, and with both clear the two are returned.
    EXPECT_EQ(S_FALSE, panel.GetPopupPageFileEntries(&list, VARIANT_TRUE, VARIANT_TRUE));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(S_OK, panel.GetPopupPageFileEntries(&list, VARIANT_FALSE, VARIANT_FALSE));
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(S_OK, panel.GetAppWindowFileEntries(&list));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("W", list[0].EntryName());
}
