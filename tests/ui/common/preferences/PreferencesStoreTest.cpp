// The preferences store over a settings file of the test's own: the
// defaults of an empty file, what loading takes and refuses, the writers,
// the external editor lists, the resets and the folder operations.
#include "PreferencesTestSupport.h"

#include "model/resources/CQ7DynamicResource.h"
#include "platform/Trace.h"
#include "platform/file/CFileFaults.h"
#include "platform/settings/CSettingsKey.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CViewControllerPreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Id = CPreferences::Id;
using PreferencesTest::FakeSystem;
using RavlinTestSupport::ScopedTempFolder;

constexpr const char* kKey = CPreferences::kKey;

bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

std::string Text(const CSettingsStore& store, const std::string& key, const std::string& name)
{
    std::string text;
    return store.GetText(SettingsHive::CurrentUser, key, name, &text) == S_OK ? text : std::string("<none>");
}

// The fixture gives each test its own folder, system and settings file. The folder is declared
// first because the system and the store take their paths from it, and it is destroyed last, after
// both.
class PreferencesStoreTest : public ::testing::Test {
protected:
    PreferencesStoreTest() : system(folder), store(folder.File("settings")) {}
    // The replacement values belong to the class CQ7DynamicResource and outlive a test, so they
    // are reset here to keep one test from changing the next.
    ~PreferencesStoreTest() override { CQ7DynamicResource::ResetReplacementValues(); }

    // Each call reads the preferences afresh from the fixture's store, so a test can write values
    // with Put first and see what loading makes of them.
    std::unique_ptr<CPreferences> Load() { return std::make_unique<CPreferences>(store, system, nullptr); }
    // The store the file holds, read again.
    std::unique_ptr<CSettingsStore> Reread() { return std::make_unique<CSettingsStore>(store.FilePath()); }
    // Writes a raw value beside the preferences' own writers, so a test can store types and
    // numbers which those writers would not produce.
    void Put(const std::string& name, const CSettingValue& value)
    {
        ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, kKey, name, value), S_OK);
    }
    // Stores one external editor the way the file holds it: five texts in a key of its own.
    // PutEditor(2, ...) writes below "\\Editors\\editor2", and the numbers start at 1.
    void PutEditor(int number, const std::string& path, int type, bool isDefault = false)
    {
        const std::string key = std::string(kKey) + "\\Editors\\editor" + std::to_string(number);
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"name", path.substr(path.rfind('/') + 1)},
                 {"path", path},
                 {"display", ""},
                 {"type", std::to_string(type)},
                 {"default", isDefault ? "1" : "0"}})
            ASSERT_EQ(store.SetText(SettingsHive::CurrentUser, key, name, value), S_OK);
    }

    ScopedTempFolder folder;
    FakeSystem system;
    CSettingsStore store;
};

// The display text differs from the name, so a round trip that mixed up the two would be noticed.
CResourceEditor Editor(const std::string& path, std::int32_t kind, bool isDefault = false)
{
    CResourceEditor e;
    e.m_path = path;
    e.m_name = path.substr(path.rfind('/') + 1);
    e.m_display = "shown " + e.m_name;
    e.m_type = kind;
    e.m_default = isDefault;
    return e;
}

}  // namespace

TEST_F(PreferencesStoreTest, AnEmptyFileGivesTheDefaultsMakesTheFoldersAndWritesTheTwoDefaultFolders)
{
    const auto p = Load();
    struct Row {
        Id id;
        std::int32_t number;
    };
    const std::vector<Row> numbers = {
        {Id::Reload, 0},           {Id::FlushPagesOnSave, 1},   {Id::ExpandWorkspace, 1},
        {Id::UseSGFN, 0},          {Id::CreateBackup, 1},       {Id::ShowFunctionCodes, 0},
        {Id::RetainTool, 1},       {Id::DefaultNamesOnCopies, 1}, {Id::UndoSelectionChange, 0},
        {Id::ArchiveResources, 1}, {Id::ShowDrawingToolbar, 1}, {Id::ImagesListStyle, 2},
        {Id::DynamicImagesListStyle, 1}, {Id::IconsListStyle, 2}, {Id::SoundsListStyle, 1},
        {Id::DynamicSoundsListStyle, 1}, {Id::UndoEnabled, 1},  {Id::NoRedo, 0},
        {Id::UndoStackSize, 500},  {Id::ImageSortAscending, 1}, {Id::InUseWarning, 1},
        {Id::ImageCacheSize, 8388608}, {Id::WindowAutoStack, 1}, {Id::WindowZoom, 100},
        {Id::MonitorSize, 0},      {Id::QuickInputMode, 2},     {Id::GridStyle, 1},
        {Id::GridSize, 8},         {Id::GridSnapTolerance, 8},  {Id::GridColor, 0x808080},
        {Id::CheckerboardSize, 12}, {Id::CheckerboardColors, 0}, {Id::CheckerboardBackground, 0xFFFFFF},
        {Id::CheckerboardForeground, 0x10F0E0}, {Id::DefaultButtonFontSizeOff, 10},
        {Id::ListviewFontSize1, 10}, {Id::DialogOptions, 0},  {Id::DefaultPageFontSize, 10},
        {Id::PopupPageLeft, 0},    {Id::PopupPageWidth, 320},   {Id::PopupPageHeight, 240},
        {Id::PopupPageType, 1},    {Id::DefaultPopupFontSize, 10},
    };
    // The trace names the preference, since the numbers alone would not tell which row failed.
    for (const Row& r : numbers) {
        SCOPED_TRACE(CPreferences::Info(r.id).name);
        EXPECT_EQ(p->Number(r.id), r.number);
    }
    const std::vector<std::pair<Id, std::string>> texts = {
        {Id::DefaultPageColor, "#ccccccff"},       {Id::DefaultButtonBorderColor, "#ff0000ff"},
        {Id::DefaultButtonFillColor, "#0000dfff"}, {Id::DefaultButtonTextColorOn, "#000000ff"},
        {Id::DefaultSubPageLayoutColor, "White"},  {Id::DefaultButtonType, "general"},
        {Id::DefaultButtonBorderStyle, ""},        {Id::DefaultButtonFontOn, "Arial"},
        {Id::ListviewFont1, "Arial Italic"},       {Id::DefaultPopupBorder, "Line Single"},
        {Id::AddPageTextColor, "#000000ff"},       {Id::ImportDirectory, ""},
    };
    for (const auto& [id, text] : texts) {
        SCOPED_TRACE(CPreferences::Info(id).name);
        EXPECT_EQ(p->Text(id), text);
    }
    // The backups go below the application data and the panels below the documents, two separate
    // roots of the system.
    const std::string backup = system.appData + "/Ravlin5/BackupFiles", panels = system.documents + "/Panels";
    EXPECT_EQ(p->GetDefaultBackupDirectory(), backup);
    EXPECT_EQ(p->GetDefaultPanelDirectory(), panels);
    EXPECT_EQ(p->GetBackupDirectory(), backup);
    EXPECT_EQ(p->GetPanelDirectory(), panels);
    EXPECT_EQ(p->GetCurrentDirectory(), panels);
    EXPECT_EQ(p->GetTempDirectory(), system.temp);
    EXPECT_EQ(p->GetProgramDirectory(), system.program);
    // The folder above the backups has to be made first, because CreateFolder makes one level at a
    // time.
    EXPECT_TRUE(IsFolder(system.appData + "/Ravlin5"));
    EXPECT_TRUE(IsFolder(backup));
    EXPECT_TRUE(IsFolder(panels));
    // Nothing was persisted by the test, so the two folder texts in the file were written by
    // loading itself.
    const auto file = Reread();
    EXPECT_EQ(Text(*file, kKey, "Default backup directory"), backup);
    EXPECT_EQ(Text(*file, kKey, "Default panel directory"), panels);
    EXPECT_TRUE(p->GetImageEditors().IsEmpty());
    EXPECT_TRUE(p->GetSoundEditors().IsEmpty());
}

TEST_F(PreferencesStoreTest, WithoutUserFoldersTheDefaultFoldersLieInTheProgramFolder)
{
    system.documents.clear();
    system.appData.clear();
    const auto p = Load();
    // Each default folder falls back on the program folder when its own root is not known, and it
    // is still created there.
    EXPECT_EQ(p->GetDefaultBackupDirectory(), system.program + "/BackupFiles");
    EXPECT_EQ(p->GetDefaultPanelDirectory(), system.program + "/Panels");
    EXPECT_TRUE(IsFolder(system.program + "/Panels"));
}

TEST_F(PreferencesStoreTest, LoadingTakesOnlyWellFormedValuesAndHoldsZoomAndGridToTheirLimits)
{
    // Builds a text value whose bytes lack the closing zero. Such a value is refused as a whole
    // and not read up to its last byte.
    const auto unterminated = [](const std::string& text) {
        CSettingValue v;
        v.type = REG_SZ;
        v.data.assign(text.begin(), text.end());
        return v;
    };
    // One stored value and what loading must make of it. A row fills in either the number or the
    // text, and the empty one is not checked.
    struct Row {
        const char* what;
        const char* name;
        CSettingValue stored;
        Id id;
        std::optional<std::int32_t> number;
        std::optional<std::string> text;
    };
    // Two ways of refusing stand side by side. Zoom and grid size are moved to the nearest limit,
    // so 10 becomes 25 and 500 becomes 400. Undo depth, cache size and texts that are too long
    // fall back on their defaults. A zoom of -5 is stored as 0xFFFFFFFB, is no known mode, and
    // ends at 400 and not at 25.
    const std::vector<Row> rows = {
        {"zoom below 25", "Window Zoom", CSettingValue::Dword(10), Id::WindowZoom, 25, {}},
        {"zoom above 400", "Window Zoom", CSettingValue::Dword(500), Id::WindowZoom, 400, {}},
        {"fit width", "Window Zoom", CSettingValue::Dword(static_cast<std::uint32_t>(-2)), Id::WindowZoom, -2, {}},
        {"actual size", "Window Zoom", CSettingValue::Dword(static_cast<std::uint32_t>(-4)), Id::WindowZoom, -4, {}},
        {"no zoom mode", "Window Zoom", CSettingValue::Dword(static_cast<std::uint32_t>(-5)), Id::WindowZoom, 400, {}},
        {"zoom as text", "Window Zoom", CSettingValue::Text("150"), Id::WindowZoom, 100, {}},
        {"grid 0", "Grid Size", CSettingValue::Dword(0), Id::GridSize, 2, {}},
        {"grid 1", "Grid Size", CSettingValue::Dword(1), Id::GridSize, 2, {}},
        {"grid 2", "Grid Size", CSettingValue::Dword(2), Id::GridSize, 2, {}},
        {"a 64-bit number", "Undo Stack Size", CSettingValue::Qword(7), Id::UndoStackSize, 500, {}},
        {"a huge depth", "Undo Stack Size", CSettingValue::Dword(0xFFFFFFF0u), Id::UndoStackSize, 500, {}},
        {"the deepest", "Undo Stack Size", CSettingValue::Dword(10000), Id::UndoStackSize, 10000, {}},
        {"a switch as text", "Reload", CSettingValue::Text("1"), Id::Reload, 0, {}},
        {"any nonzero switch", "Reload", CSettingValue::Dword(0x80000000u), Id::Reload, 1, {}},
        {"a negative cache", "Image Cache Size", CSettingValue::Dword(0xFFFFFFFFu), Id::ImageCacheSize, 8388608, {}},
        {"a colour of 63", "Default Button Fill Color", CSettingValue::Text(std::string(63, 'c')),
         Id::DefaultButtonFillColor, {}, std::string(63, 'c')},
        {"a colour of 64", "Default Button Fill Color", CSettingValue::Text(std::string(64, 'c')),
         Id::DefaultButtonFillColor, {}, "#0000dfff"},
        {"an expandable text", "Default button font on state", CSettingValue::Text("Tahoma", REG_EXPAND_SZ),
         Id::DefaultButtonFontOn, {}, "Tahoma"},
        {"an unterminated text", "Default button font off state", unterminated("Tahoma"), Id::DefaultButtonFontOff,
         {}, "Arial"},
        {"a number for a text", "Default Button Type", CSettingValue::Dword(3), Id::DefaultButtonType, {}, "general"},
        {"binary for a text", "Default popuppage font", CSettingValue::Binary({'V', 'e', 0}), Id::DefaultPopupFont,
         {}, "Arial"},
        {"an empty text", "Default page font", CSettingValue::Text(""), Id::DefaultPageFont, {}, ""},
        {"a folder of 234", "Import directory", CSettingValue::Text(std::string(234, 'f')), Id::ImportDirectory,
         {}, std::string(234, 'f')},
        {"a folder of 235", "Import directory", CSettingValue::Text(std::string(235, 'f')), Id::ImportDirectory,
         {}, ""},
        {"a huge text", "Export directory", CSettingValue::Text(std::string(500000, 'x')), Id::ExportDirectory,
         {}, ""},
    };
    // Each row stores its value, loads, compares and deletes the value again, so that the next row
    // starts from an empty setting.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Put(r.name, r.stored);
        const auto p = Load();
        if (r.number) EXPECT_EQ(p->Number(r.id), *r.number);
        if (r.text) EXPECT_EQ(p->Text(r.id), *r.text);
        // Nothing of the stored value is lost by loading it.
        CSettingValue kept;
        // Limits apply to the loaded copy alone. A stored zoom of 10 loads as 25, but the file
        // still holds 10.
        ASSERT_EQ(store.QueryValue(SettingsHive::CurrentUser, kKey, r.name, &kept), S_OK);
        EXPECT_EQ(kept, r.stored);
        ASSERT_EQ(store.DeleteValue(SettingsHive::CurrentUser, kKey, r.name), S_OK);
    }
}

TEST_F(PreferencesStoreTest, ADamagedFileGivesTheDefaultsAndIsKeptBesideTheNextSave)
{
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder.File("damaged"), "\x01\x02 not settings \xff\n[[[["));
    CSettingsStore damaged(folder.File("damaged"));
    // The store reports the damage but can still be used; the preferences built on it start from
    // the defaults.
    ASSERT_NE(damaged.LoadResult(), S_OK);
    CPreferences p(damaged, system, nullptr);
    EXPECT_EQ(p.GetUndoStackSize(), 500);
    EXPECT_EQ(p.GetDefaultButtonFillColor(), "#0000dfff");
    p.SetReload(true);
    // Saving succeeds although the old file could not be read. Its bytes move to a file with
    // ".damaged" added to the name, so nothing the user had is overwritten.
    EXPECT_EQ(p.Persist(), S_OK);
    EXPECT_TRUE(RavlinTestSupport::FileExists(folder.File("damaged.damaged"))) << "the damaged file is kept";
    // A second store on the same path proves that the new file is well formed and holds the
    // changed switch.
    CSettingsStore reread(folder.File("damaged"));
    EXPECT_EQ(reread.LoadResult(), S_OK);
    EXPECT_TRUE(CPreferences(reread, system, nullptr).GetReload());
}

TEST_F(PreferencesStoreTest, TheWritersStoreTheirGroupsAndALaterLoadGivesTheSameValues)
{
    {
        // The block ends the life of these preferences before the file is read, so the later
        // checks cannot be met from their memory.
        const auto p = Load();
        p->SetReload(true);
        p->SetUndoStackSize(42);
        p->SetNoRedo(true);
        p->SetImportDirectory("/srv/import");
        p->SetStatusBarMode(3);
        p->SetWindowZoom(-4);
        p->SetMonitorSize(170);
        p->SetGridColor(0x00FF00);
        // The order is square size, scheme, background, foreground. The getter further down
        // returns them in the same order.
        p->SetCheckerboardSettings(24, 3, 0x123456, 0x654321);
        p->SetDefaultButtonFillColor("#11223344");
        p->SetListviewFont("Courier", 1);
        p->SetListviewFontSize(14, 1);
        p->SetDialogOption(3, true);
        p->SetPopupPageWidth(400);
        p->SetDefaultPageFont("Verdana");
        p->SetDefaultPopupBorder("Line Double");
        p->SetBackupDirectory(folder.Path());
        // Written once for all groups.
        CSettingsBatch batch(store);
        EXPECT_EQ(p->Persist(), S_OK);
        EXPECT_EQ(p->PersistDesignView(), S_OK);
        EXPECT_EQ(p->PersistButtonDefaults(), S_OK);
        EXPECT_EQ(p->PersistPageDefaults(), S_OK);
        EXPECT_EQ(p->PersistPopupPageDefaults(), S_OK);
        EXPECT_EQ(p->PersistDirectories(), S_OK);
        // End does the saving and reports its result. The writers before it can return S_OK while
        // the file on disk is still the old one.
        EXPECT_EQ(batch.End(), S_OK);
    }
    // Opens the file by its path and not through the fixture's store, so only what reached the
    // disk counts.
    CSettingsStore file(store.FilePath());
    const CPreferences p(file, system, nullptr);
    EXPECT_TRUE(p.GetReload());
    EXPECT_EQ(p.GetUndoStackSize(), 42);
    EXPECT_TRUE(p.GetNoRedo());
    EXPECT_EQ(p.GetImportDirectory(), "/srv/import");
    EXPECT_EQ(p.GetStatusBarMode(), 3);
    EXPECT_EQ(p.GetWindowZoom(), -4);
    EXPECT_EQ(p.GetMonitorSize(), 170);
    EXPECT_EQ(p.GetGridColor(), 0x00FF00);
    std::int32_t size = 0, scheme = 0;
    std::uint32_t bg = 0, fg = 0;
    p.GetCheckerboardSettings(&size, &scheme, &bg, &fg);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(scheme, 3);
    EXPECT_EQ(bg, 0x123456u);
    EXPECT_EQ(fg, 0x654321u);
    EXPECT_EQ(p.GetDefaultButtonFillColor(), "#11223344");
    EXPECT_EQ(p.GetListviewFont(1), "Courier");
    // Only font 1 was changed; font 0 keeps its default, so the two are stored apart.
    EXPECT_EQ(p.GetListviewFont(0), "Arial");
    EXPECT_EQ(p.GetListviewFontSize(1), 14);
    EXPECT_EQ(p.GetDialogOption(3), 1);
    // Option n is bit n - 1 of the number: option 3 is 1 << 2 = 0x04.
    EXPECT_EQ(p.GetDialogOptions(), 0x04);
    EXPECT_EQ(p.GetPopupPageWidth(), 400);
    EXPECT_EQ(p.GetDefaultPageFont(), "Verdana");
    EXPECT_EQ(p.GetDefaultPopupBorder(), "Line Double");
    EXPECT_EQ(p.GetBackupDirectory(), folder.Path());
    // The values kept for reading only are never written.
    for (const char* never : {"Setup Page Designer", "Allow All SAPT", "Default page background color for New Panel",
                              "Default text color for New Panel"}) {
        SCOPED_TRACE(never);
        // The names in this loop must be absent from the file, not just stored with a default,
        // hence the check for the error code.
        CSettingValue v;
        EXPECT_EQ(file.QueryValue(SettingsHive::CurrentUser, kKey, never, &v), E_FILE_NOT_FOUND);
    }
}

TEST_F(PreferencesStoreTest, AWriterWhoseKeyIsGoneWritesNothingAndSaysSo)
{
    const auto p = Load();
    // Loading has already written to the key, so it is deleted after Load; otherwise loading would
    // bring it back.
    ASSERT_EQ(store.DeleteKey(SettingsHive::CurrentUser, kKey), S_OK);
    EXPECT_EQ(p->Persist(), CPreferences::kWriteFailed);
    // The trace names the value that could not be written, which tells a failed group from a
    // failed single setting.
    EXPECT_STREQ(LastTraceText(), "ERROR: CPreferences::Persist could not write Status Bar Mode preference\n");
    EXPECT_EQ(p->PersistDesignView(), CPreferences::kWriteFailed);
    EXPECT_EQ(p->PersistButtonDefaults(), CPreferences::kWriteFailed);
    EXPECT_EQ(p->PersistDirectories(), CPreferences::kWriteFailed);
    // A writer that made the key again would bring back settings that were deleted while the
    // program was running.
    EXPECT_FALSE(store.KeyExists(SettingsHive::CurrentUser, kKey)) << "the writers never make the key";
}

TEST_F(PreferencesStoreTest, TheEditorListsShareOneNumberingAndComeBackAsTheyWere)
{
    // Stored: 1 image, 2 sound, 3 image: the images stop at the first sound
    // and the sounds at the next image.
    PutEditor(1, "/usr/bin/gimp", 0, true);
    PutEditor(2, "/usr/bin/audacity", 1);
    PutEditor(3, "/usr/bin/krita", 0);
    {
        const auto p = Load();
        EXPECT_EQ(p->GetImageEditors().GetCount(), 1u);
        EXPECT_TRUE(p->GetImageEditors().IsDefaultEditor("/usr/bin/gimp", nullptr));
        EXPECT_EQ(p->GetSoundEditors().GetCount(), 1u);
        EXPECT_TRUE(p->GetSoundEditors().Contains("/usr/bin/audacity"));
        // The third entry stands behind a sound, where the image list has already ended, and it is
        // no sound either. It therefore shows up in neither list, which is why the writer must
        // keep the kinds together.
        EXPECT_FALSE(p->GetImageEditors().Contains("/usr/bin/krita"));
    }
    // An earlier, longer list leaves entries that the next write removes.
    for (int n = 4; n <= 6; ++n) PutEditor(n, "/old/" + std::to_string(n), 1);
    CEditorCol images, sounds;
    images.SetEditor("/usr/bin/gimp", Editor("/usr/bin/gimp", 0, true));
    images.SetEditor("/usr/bin/krita", Editor("/usr/bin/krita", 0));
    sounds.SetEditor("/usr/bin/audacity", Editor("/usr/bin/audacity", 1, true));
    {
        // Loading first fills the lists from the file, and the setters then replace them whole.
        // None of the old entries may survive the save.
        const auto p = Load();
        p->SetImageEditors(images);
        p->SetSoundEditors(sounds);
        EXPECT_EQ(p->PersistDirectories(), S_OK);
    }
    const auto file = Reread();
    const std::string editors = std::string(kKey) + "\\Editors";
    std::vector<std::string> keys;
    ASSERT_EQ(file->EnumSubKeys(SettingsHive::CurrentUser, editors, &keys), S_OK);
    // Six entries were stored and three are written. Were editor4 to editor6 left behind, the next
    // load would read them as further sounds.
    EXPECT_EQ(keys, (std::vector<std::string>{"editor1", "editor2", "editor3"}));
    // The images take 1 and 2 in the collection's order, the sound 3.
    const std::vector<CResourceEditor> order = images.Editors();
    EXPECT_EQ(Text(*file, editors + "\\editor1", "path"), order[0].m_path);
    EXPECT_EQ(Text(*file, editors + "\\editor2", "path"), order[1].m_path);
    EXPECT_EQ(Text(*file, editors + "\\editor3", "path"), "/usr/bin/audacity");
    EXPECT_EQ(Text(*file, editors + "\\editor3", "type"), "1");
    EXPECT_EQ(Text(*file, editors + "\\editor3", "default"), "1");
    EXPECT_EQ(Text(*file, editors + "\\editor3", "display"), "shown audacity");
    const CPreferences again(*file, system, nullptr);
    // Equality covers the whole collection, so the display texts and default marks must have come
    // back as well as the paths.
    EXPECT_TRUE(again.GetImageEditors() == images);
    EXPECT_TRUE(again.GetSoundEditors() == sounds);
}

TEST_F(PreferencesStoreTest, AFailedSaveOfTheEditorListsKeepsTheOldListsInTheFile)
{
    CEditorCol before;
    before.SetEditor("/usr/bin/gimp", Editor("/usr/bin/gimp", 0, true));
    before.SetEditor("/usr/bin/krita", Editor("/usr/bin/krita", 0));
    const auto p = Load();
    p->SetImageEditors(before);
    // The first lists are saved with no fault armed, so the file holds a known state for the
    // failing saves to preserve.
    ASSERT_EQ(p->PersistDirectories(), S_OK);

    CEditorCol after;
    after.SetEditor("/opt/paint", Editor("/opt/paint", 0, true));
    p->SetImageEditors(after);
    // Every write of the file layer fails in turn, then the save succeeds.
    for (std::uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        // The n-th write from here on fails. Counting n up from 1 strikes each write of a save
        // once.
        CFileFaults::Arm(CFileFaults::write, n);
        const HRESULT hr = p->PersistDirectories();
        // Whether the fault struck is noted before disarming, and disarming comes before the file
        // is read again, so the check itself runs without a fault.
        const bool fired = CFileFaults::Fired();
        CFileFaults::Disarm();
        const auto file = Reread();
        const CPreferences reread(*file, system, nullptr);
        // The fault did not strike, so the save needed fewer than n writes. Every one of them has
        // been tried by now, and this save must have stored the new lists.
        if (!fired) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(reread.GetImageEditors() == after);
            EXPECT_GT(n, 1u) << "the save writes at least once";
            break;
        }
        EXPECT_EQ(hr, CPreferences::kWriteFailed);
        // A save is whole or not at all: no failed write may leave a mixture of the two lists, or
        // an empty one.
        EXPECT_TRUE(reread.GetImageEditors() == before) << "the file keeps the lists it had";
        // Stops the loop if the fault keeps striking; a save is expected to need far fewer writes.
        ASSERT_LT(n, 50u);
    }
}

TEST_F(PreferencesStoreTest, ManyOrBrokenEditorKeysLoadWithoutHarm)
{
    // An entry without its values counts as an image editor without a
    // program and is skipped; 10,000 entries load.
    const std::string editors = std::string(kKey) + "\\Editors";
    // Makes the key with no values in it. The numbering must go on past it to editor2.
    ASSERT_EQ(store.CreateKey(SettingsHive::CurrentUser, editors + "\\editor1"), S_OK);
    // Collects the 20,000 texts into one save; a save for each would make the test very slow.
    store.BeginBatch();
    for (int n = 2; n <= 10001; ++n) {
        const std::string key = editors + "\\editor" + std::to_string(n);
        store.SetText(SettingsHive::CurrentUser, key, "path", "/bin/e" + std::to_string(n));
        // The odd numbers get a type that is no number. It counts as 0, an image editor, so it
        // does not end the image list.
        store.SetText(SettingsHive::CurrentUser, key, "type", n % 2 == 0 ? "0" : "zero");
    }
    ASSERT_EQ(store.EndBatch(), S_OK);
    const auto p = Load();
    // Entries 2 to 10001 are 10,000 editors; the empty entry 1 is not among them.
    EXPECT_EQ(p->GetImageEditors().GetCount(), 10000u);
    EXPECT_TRUE(p->GetSoundEditors().IsEmpty());
}

TEST_F(PreferencesStoreTest, ResetsTouchOnlyTheirGroupAndAReloadBringsTheStoredValuesBack)
{
    const auto p = Load();
    p->SetReload(true);
    p->SetImageCacheSize(1048576);
    p->SetUndoStackSize(9);
    p->SetNoRedo(true);
    p->SetUndoSelectionChange(true);
    // Sets back the reload switch, the cache size and the switch for undoing selection changes.
    // That last one belongs to this group in spite of its name, while the stack size and the redo
    // switch do not.
    p->ResetApplicationDefaults();
    EXPECT_FALSE(p->GetReload());
    EXPECT_EQ(p->GetImageCacheSize(), 8388608);
    EXPECT_FALSE(p->GetUndoSelectionChange());
    EXPECT_EQ(p->GetUndoStackSize(), 9) << "the undo values stay";
    EXPECT_TRUE(p->GetNoRedo());
    p->SetShowAffectedPagesOnUndo(true);
    p->SetUndoEnabled(false);
    p->SetReload(true);
    // The other way round: the undo group goes back to its defaults and the reload switch set just
    // before must stay on.
    p->ResetUndoDefaults();
    EXPECT_EQ(p->GetUndoStackSize(), 500);
    EXPECT_FALSE(p->GetNoRedo());
    EXPECT_TRUE(p->GetUndoEnabled());
    EXPECT_FALSE(p->GetShowAffectedPagesOnUndo());
    EXPECT_TRUE(p->GetReload()) << "the application values stay";

    p->SetGridVisible(true);
    p->SetQuickInputMode(0);
    p->SetGridSize(40);
    p->SetWindowZoom(-4);
    // The system colour changes after loading. The reset has to ask the system again, so the
    // background becomes 0x111111 and not the white found at loading.
    system.window = 0x111111;
    p->ResetDesignViewDefaults();
    EXPECT_EQ(p->GetGridSize(), 8);
    EXPECT_EQ(p->GetWindowZoom(), 100);
    EXPECT_EQ(p->GetCheckerboardBackground(), 0x111111);
    // The grid's visibility and the quick input mode are not part of this reset and keep the
    // values set above.
    EXPECT_TRUE(p->GetGridVisible());
    EXPECT_EQ(p->GetQuickInputMode(), 0);

    p->SetPanelDirectory("/elsewhere");
    p->SetTempDirectory("/elsewhere/tmp");
    p->ResetDirectories();
    // The panel folder goes back to the default found at loading, the temporary folder to the one
    // the system names.
    EXPECT_EQ(p->GetPanelDirectory(), p->GetDefaultPanelDirectory());
    EXPECT_EQ(p->GetTempDirectory(), system.temp);

    // Nothing was written: a reload gives the file's values.
    p->SetGridSize(40);
    // Reads the store again and drops changes that were not persisted. For a value that was never
    // stored this means its default, so the grid size goes from 40 back to 8.
    p->ReloadFromRegistry();
    EXPECT_EQ(p->GetGridSize(), 8);
    EXPECT_FALSE(p->GetReload());
    EXPECT_EQ(p->GetUndoStackSize(), 500);
}

TEST_F(PreferencesStoreTest, SmallAccessorsHoldTheirIndexesAndRanges)
{
    const auto p = Load();
    // The options are numbered 1 to 5. For 0 and 6 reading gives 0 and writing changes nothing, so
    // no neighbouring bit is hit.
    EXPECT_EQ(p->GetDialogOption(0), 0);
    EXPECT_EQ(p->GetDialogOption(6), 0);
    p->SetDialogOption(6, true);
    p->SetDialogOption(0, true);
    EXPECT_EQ(p->GetDialogOptions(), 0);
    p->SetDialogOption(1, true);
    p->SetDialogOption(5, true);
    // Options 1 and 5 are 0x01 and 0x10, together 0x11. Clearing option 1 leaves 0x10.
    EXPECT_EQ(p->GetDialogOptions(), 0x11);
    p->SetDialogOption(1, false);
    EXPECT_EQ(p->GetDialogOptions(), 0x10);
    p->SetListviewFont("Lucida", 7);
    // A list view font index out of range means font 0, so the setter writes there instead of past
    // the end.
    EXPECT_EQ(p->GetListviewFont(0), "Lucida");
    p->SetImageCacheSize(-1);
    // A negative cache size gives the default of 8388608, not 0.
    EXPECT_EQ(p->GetImageCacheSize(), 8388608);
    p->SetLastActivePrefPage(-3);
    EXPECT_EQ(p->GetLastActivePrefPage(), 0);
    p->SetPrefPageCount(5);
    p->SetPrefPageCount(0);
    // A page count of 0 is ignored and the earlier 5 stays, whereas a negative page index above
    // was raised to 0.
    EXPECT_EQ(p->GetPrefPageCount(), 5);
    // Checkerboard schemes: light and the two darker ones, never below 0.
    system.window = 0xFFFFFF;
    system.face = 0x10F020;
    std::uint32_t a = 0, b = 0;
    // Scheme 1 takes 0x20 from each channel by itself, without borrowing from the next. For
    // 0x10F020 that is 10 to 00, held at 0, F0 to D0 and 20 to 00, so 0x00D000.
    p->GetCheckerboardColours(1, &a, &b);
    EXPECT_EQ(a, 0xDFDFDFu);
    EXPECT_EQ(b, 0x00D000u);
    // Scheme 2 takes 0x40 from each channel: FF becomes BF and F0 becomes B0, while 10 and 20 stop
    // at 0.
    p->GetCheckerboardColours(2, &a, &b);
    EXPECT_EQ(a, 0xBFBFBFu);
    EXPECT_EQ(b, 0x00B000u);
}

TEST_F(PreferencesStoreTest, TheViewControllerReadsThroughTheStore)
{
    const auto p = Load();
    // The view controller looks into these preferences and keeps no copy: the changes made below
    // show up without making it again, so the preferences must outlive it.
    CViewControllerPreferences view(*p);
    EXPECT_TRUE(view.IsFlushPagesOnSaveOn());
    EXPECT_TRUE(view.IsRetainToolOn());
    p->SetUndoSelectionChange(true);
    p->SetShowAffectedPagesOnUndo(true);
    p->SetFlushPagesOnSave(false);
    EXPECT_TRUE(view.IsUndoSelectionChangeOn());
    EXPECT_TRUE(view.IsShowAffectedPagesOn());
    EXPECT_FALSE(view.IsFlushPagesOnSaveOn());
    p->SetCheckerboardSettings(18, 3, 0x0000FF, 0x00FF00);
    p->SetGridColor(0x336699);
    // The settings come back as one set, with the checkerboard's own colours and the grid colour
    // set just before.
    const CViewDisplaySettings s = view.ReadDisplaySettings();
    EXPECT_EQ(s.checkerboardSize, 18);
    EXPECT_EQ(s.checkerboardBackground, 0x0000FFu);
    EXPECT_EQ(s.checkerboardForeground, 0x00FF00u);
    EXPECT_EQ(s.gridColour, 0x336699u);
    std::int32_t value = -7;
    // False means that no answer has been stored yet, which differs from a stored answer of 0.
    EXPECT_FALSE(view.ReadApplyToAll(&value));
    view.WriteApplyToAll(1);
    EXPECT_TRUE(view.ReadApplyToAll(&value));
    EXPECT_EQ(value, 1);
}

TEST_F(PreferencesStoreTest, StoredReplacementValuesReplaceValuesOfTheirOwnTypeOnly)
{
    // Reads the value in use now, built-in or replaced, so the same check serves before and after
    // a load.
    const auto value = [](std::int32_t index) {
        VARIANT v;
        CQ7DynamicResource::GetDynamicImageDefault(index, &v);
        return v;
    };
    struct Row {
        std::int32_t index;
        std::string text;
    };
    // A stored text is taken only if it can become the type of the built-in value. 70000 is a
    // number but is over 32767, the largest value of a VT_I2, and so changes nothing.
    const std::vector<Row> rows = {
        {0, "2020"},                  // VT_I4 1010 -> 2020
        {1, "not a number"},          // stays 1
        {3, "Lobby"},                 // text
        {8, "70000"},                 // VT_I2 overflows: stays 100
        {6, "640"},                   // no built-in value: not read
        {10, std::string(256, 'b')},  // over the limit: stays "Button 1"
    };
    for (const Row& r : rows) Put("Dynamic Resource RV" + std::to_string(r.index), CSettingValue::Text(r.text));
    // The values are shared by the whole program, so they are reset before loading; what is found
    // afterwards can come only from the file.
    CQ7DynamicResource::ResetReplacementValues();
    auto p = Load();
    EXPECT_EQ(value(0).lVal(), 2020);
    EXPECT_EQ(value(1).lVal(), 1);
    EXPECT_EQ(value(3).bstrVal(), "Lobby");
    EXPECT_EQ(value(8).iVal(), 100);
    // Index 6 has no built-in value and so no type to convert to; its stored text is passed over.
    EXPECT_TRUE(value(6).IsEmpty());
    EXPECT_EQ(value(10).bstrVal(), "Button 1");
    // Written back as texts with the general group.
    CQ7DynamicResource::SetDynamicImageDefault(9, VARIANT::I2(33));
    ASSERT_EQ(p->Persist(), S_OK);
    EXPECT_EQ(Text(*Reread(), kKey, "Dynamic Resource RV9"), "33");
    // Resetting again drops the 33 from memory, so finding it below proves that it was saved and
    // loaded.
    CQ7DynamicResource::ResetReplacementValues();
    CSettingsStore file(store.FilePath());
    const CPreferences again(file, system, nullptr);
    EXPECT_EQ(value(0).lVal(), 2020);
    EXPECT_EQ(value(9).iVal(), 33);
}

TEST(PreferencesFoldersTest, ResolvePathAndCreateFolderKeepTheWorkingFolder)
{
    ScopedTempFolder folder;
    // Remembered to show at the end that neither the successful nor the failing calls moved the
    // working folder.
    const std::string cwd = std::filesystem::current_path().string();
    std::string out;
    EXPECT_TRUE(CPreferences::ResolvePath(folder.Path(), &out));
    EXPECT_EQ(out, folder.Path());
    // The answer is false for a folder that does not exist, yet the out value still gets its
    // absolute path, here built on the working folder.
    EXPECT_FALSE(CPreferences::ResolvePath("no-such-folder-here", &out));
    EXPECT_EQ(out, cwd + "/no-such-folder-here");
    EXPECT_FALSE(CPreferences::ResolvePath(folder.File("gone"), &out));
    EXPECT_EQ(out, folder.File("gone"));
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);

    EXPECT_FALSE(CPreferences::CreateFolder(""));
    EXPECT_FALSE(CPreferences::CreateFolder(folder.File("bad\nname")));
    // Only the last level is made. The folder "two" does not exist, so the call fails and does not
    // create it on the way.
    EXPECT_FALSE(CPreferences::CreateFolder(folder.File("two/levels")));
    EXPECT_TRUE(CPreferences::CreateFolder(folder.File("one")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("one")));
    // True means newly made. A caller that only needs the folder to exist must not take false for
    // a failure without checking.
    EXPECT_FALSE(CPreferences::CreateFolder(folder.File("one"))) << "already there";
}
