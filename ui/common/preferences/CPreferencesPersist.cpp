// The writers of the preferences, the group resets, the re-read and the two
// folder operations of the preference pages.
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicResource.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsKey.h"
#include "transfer/CTransferManager.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/IPreferenceSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

using Id = CPreferences::Id;
using Kind = CPreferences::Kind;

// Tells whether a text holds a byte below 0x20 or the byte 0x7F. CreateFolder uses it to refuse
// such names before they reach the file system. An empty text gives false, so the caller tests for
// emptiness itself.
bool HasControlCharacters(const std::string& text)
{
    // The byte is compared unsigned because char may be signed. A UTF-8 lead byte such as 0xC3
    // would then be -61, fall below 0x20 and make every accented name look like one with control
    // characters.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Lists what Persist writes, in writing order, each id with the message traced when its write
// fails. The value name and type are not repeated here, since WriteValues takes them from
// Info(id). A new general preference is saved only once it has a row here. The PopupPage position,
// size and type rows are in PopupWrites as well, so either writer saves them.
const std::vector<std::pair<Id, const char*>>& GeneralWrites()
{
    // Built on the first call and kept for the rest of the run, so callers may hold the reference.
    // The messages are string literals and outlive the list too.
    static const std::vector<std::pair<Id, const char*>> writes = {
        {Id::Reload, "ERROR: CPreferences::Persist could not write Reload preference\n"},
        {Id::FlushPagesOnSave, "ERROR: CPreferences::Persist could not write Flush On Save preference\n"},
        {Id::ExpandWorkspace, "ERROR: CPreferences::Persist could not write ExpandTree preference\n"},
        {Id::UseSGFN, "ERROR: CPreferences::Persist could not write Use SGFN preference\n"},
        {Id::CreateBackup, "ERROR: CPreferences::Persist could not write Create Backup preference\n"},
        {Id::ShowFunctionCodes, "ERROR: CPreferences::Persist could not write ShowFnCodes preference\n"},
        {Id::RetainTool, "ERROR: CPreferences::Persist could not write Retain tool preference\n"},
        {Id::DefaultNamesOnCopies, "ERROR: CPreferences::Persist could not write Default names on copies preference\n"},
        {Id::UndoSelectionChange, "ERROR: CPreferences::Persist could not write Undo Selection preference\n"},
        {Id::ArchiveResources, "ERROR: CPreferences::Persist could not write Archive libraries preference\n"},
        {Id::ShowDrawingToolbar, "ERROR: CPreferences::Persist could not write show drawing toolbar preference\n"},
        {Id::ImagesListStyle, "ERROR: CPreferences::Persist could not last list style\n"},
        {Id::DynamicImagesListStyle, "ERROR: CPreferences::Persist could not last list style\n"},
        {Id::IconsListStyle, "ERROR: CPreferences::Persist could not last list style\n"},
        {Id::SoundsListStyle, "ERROR: CPreferences::Persist could not last list style\n"},
        {Id::DynamicSoundsListStyle, "ERROR: CPreferences::Persist could not last list style\n"},
        {Id::ResourceOverwriteMode,
         "ERROR: CPreferences::Persist could not write Resource Manager Icon Slot Overwrite preference\n"},
        {Id::ImportOverwriteMode,
         "ERROR: CPreferences::Persist could not write Resource Manager Import Overwrite preference\n"},
        {Id::UndoStackSize, "ERROR: CPreferences::Persist could not store undo stack size\n"},
        {Id::NoRedo, "ERROR: CPreferences::Persist could not store the no redo flag\n"},
        {Id::UndoEnabled, "ERROR: CPreferences::Persist could not store the no undo flag\n"},
        {Id::PopupPageLeft, "ERROR: CPreferences::Persist could not store the default popup page left value\n"},
        {Id::PopupPageTop, "ERROR: CPreferences::Persist could not store the default popup page top value\n"},
        {Id::PopupPageWidth, "ERROR: CPreferences::Persist could not store the default popup page width value\n"},
        {Id::PopupPageHeight, "ERROR: CPreferences::Persist could not store the default popup page height value\n"},
        {Id::PopupPageType, "ERROR: CPreferences::Persist could not store the default popup page Type value\n"},
        {Id::ImageSortColumn, "ERROR: CPreferences::Persist could not write resource image sort column preference\n"},
        {Id::DynamicImageSortColumn,
         "ERROR: CPreferences::Persist could not write resource image sort column preference\n"},
        {Id::SoundSortColumn, "ERROR: CPreferences::Persist could not write resource sound sort column preference\n"},
        {Id::DynamicSoundSortColumn,
         "ERROR: CPreferences::Persist could not write resource sound sort column preference\n"},
        {Id::ImageSortAscending,
         "ERROR: CPreferences::Persist could not write resource image sort ascending preference\n"},
        {Id::DynamicImageSortAscending,
         "ERROR: CPreferences::Persist could not write resource image sort ascending preference\n"},
        {Id::SoundSortAscending,
         "ERROR: CPreferences::Persist could not write resource sound sort ascending preference\n"},
        {Id::DynamicSoundSortAscending,
         "ERROR: CPreferences::Persist could not write resource sound sort ascending preference\n"},
        {Id::InUseWarning, "ERROR: CPreferences::Persist could not write resource in-use warning preference\n"},
        {Id::ImageCacheSize, "ERROR: CPreferences::Persist could not store image cache size\n"},
        {Id::ImportDirectory, "ERROR: CPreferences::Persist could not write Import directory preference\n"},
        {Id::ExportDirectory, "ERROR: CPreferences::Persist could not write Export directory preference\n"},
        {Id::EditorDirectory, "ERROR: CPreferences::Persist could not write Editor directory preference\n"},
        {Id::ShowAffectedPagesOnUndo,
         "ERROR: CPreferences::Persist could not write Show affected pages(s) on Undo preference\n"},
        {Id::CloseTransferStatus,
         "ERROR: CPreferences::Persist could not write Close Transfer Status on Empty preference\n"},
        {Id::StatusBarMode, "ERROR: CPreferences::Persist could not write Status Bar Mode preference\n"},
    };
    return writes;
}

// Lists what PersistButtonDefaults writes. Besides the button looks it carries the two list-view
// fonts with their sizes and the dialog options, so saving the button defaults also saves whatever
// those hold in memory.
const std::vector<std::pair<Id, const char*>>& ButtonWrites()
{
    static const std::vector<std::pair<Id, const char*>> writes = {
        {Id::DefaultPageColor, "ERROR: CPreferences::Persist could not write Background color preference\n"},
        {Id::DefaultButtonBorderColor, "ERROR: CPreferences::Persist could not write Button border color preference\n"},
        {Id::DefaultButtonFillColor, "ERROR: CPreferences::Persist could not write Button fill color preference\n"},
        {Id::DefaultButtonTextColor, "ERROR: CPreferences::Persist could not write Button text color preference\n"},
        {Id::DefaultButtonBorderColorOn,
         "ERROR: CPreferences::Persist could not write Button border color preference\n"},
        {Id::DefaultButtonFillColorOn, "ERROR: CPreferences::Persist could not write Button fill color preference\n"},
        {Id::DefaultButtonTextColorOn, "ERROR: CPreferences::Persist could not write Button text color preference\n"},
        {Id::DefaultSubPageLayoutColor,
         "ERROR: CPreferences::Persist could not write sub-page layout color preference\n"},
        {Id::DefaultButtonType, "ERROR: CPreferences::Persist could not write Button type preference\n"},
        {Id::DefaultButtonBorderStyle,
         "ERROR: CPreferences::Persist could not write Button border Style color preference\n"},
        {Id::DefaultButtonFontOff, "ERROR: CPreferences::Persist could not write Button font preference\n"},
        {Id::DefaultButtonFontOn, "ERROR: CPreferences::Persist could not write Button font preference\n"},
        {Id::DefaultButtonFontSizeOff, "ERROR: CPreferences::Persist could not write Button font size preference\n"},
        {Id::DefaultButtonFontSizeOn, "ERROR: CPreferences::Persist could not write Button font size preference\n"},
        {Id::ListviewFont0, "ERROR: CPreferences::Persist could not write List-view font preference\n"},
        {Id::ListviewFontSize0, "ERROR: CPreferences::Persist could not write List-view font size preference\n"},
        {Id::ListviewFont1, "ERROR: CPreferences::Persist could not write List-view font preference\n"},
        {Id::ListviewFontSize1, "ERROR: CPreferences::Persist could not write List-view font size preference\n"},
        {Id::DialogOptions, "ERROR: CPreferences::Persist could not write List colors preference\n"},
    };
    return writes;
}

// Lists what PersistDesignView writes. The checkerboard takes four rows: the scheme number in
// CheckerboardColors and the custom background and foreground are separate values, so the custom
// colours are kept even while another scheme is chosen.
const std::vector<std::pair<Id, const char*>>& DesignViewWrites()
{
    static const std::vector<std::pair<Id, const char*>> writes = {
        {Id::WindowAutoStack, "ERROR: CPreferences::Persist could not write Auto-Stack preference\n"},
        {Id::WindowZoom, "ERROR: CPreferences::Persist could not write Zoom preference\n"},
        {Id::MonitorSize, "ERROR: CPreferences::Persist could not write Monitor Size preference\n"},
        {Id::QuickInputMode, "ERROR: CPreferences::Persist could not write Quick Input Mode preference\n"},
        {Id::GutterColor, "ERROR: CPreferences::Persist could not write Gutter Color preference\n"},
        {Id::GridStyle, "ERROR: CPreferences::Persist could not write Grid Style preference\n"},
        {Id::GridSize, "ERROR: CPreferences::Persist could not write Grid Size preference\n"},
        {Id::GridSnapTolerance, "ERROR: CPreferences::Persist could not write Grid Snap Tolerance preference\n"},
        {Id::GridColor, "ERROR: CPreferences::Persist could not write Grid Color preference\n"},
        {Id::GridVisible, "ERROR: CPreferences::Persist could not write Grid Visible preference\n"},
        {Id::SnapToGrid, "ERROR: CPreferences::Persist could not write Snap To Grid preference\n"},
        {Id::CheckerboardSize, "ERROR: CPreferences::Persist could not write Checkerboard Size preference\n"},
        {Id::CheckerboardColors, "ERROR: CPreferences::Persist could not write Checkerboard Colors preference\n"},
        {Id::CheckerboardBackground, "ERROR: CPreferences::Persist could not write Checkerboard BG preference\n"},
        {Id::CheckerboardForeground, "ERROR: CPreferences::Persist could not write Checkerboard FG preference\n"},
    };
    return writes;
}

// Lists what PersistPageDefaults writes. Each of the two page colours has a second row, an AddPage
// id, stored under its own id and not derived from the default colour.
const std::vector<std::pair<Id, const char*>>& PageWrites()
{
    static const std::vector<std::pair<Id, const char*>> writes = {
        {Id::DefaultPageBackgroundColor, "ERROR: CPreferences::Persist could not write Background color preference\n"},
        {Id::AddPageBackgroundColor, "ERROR: CPreferences::Persist could not write Background color preference\n"},
        {Id::DefaultPageTextColor, "ERROR: CPreferences::Persist could not write Text color preference\n"},
        {Id::AddPageTextColor, "ERROR: CPreferences::Persist could not write Text color preference\n"},
        {Id::DefaultPageFont, "ERROR: CPreferences::Persist could not write font preference\n"},
        {Id::DefaultPageFontSize, "ERROR: CPreferences::Persist could not write Page font size preference\n"},
    };
    return writes;
}

// Lists what PersistPopupPageDefaults writes. The five PopupPage rows for position, size and type
// are the same ids that GeneralWrites holds, only with other messages, so both writers store the
// same current number for them.
const std::vector<std::pair<Id, const char*>>& PopupWrites()
{
    static const std::vector<std::pair<Id, const char*>> writes = {
        {Id::DefaultPopupBackgroundColor,
         "ERROR: CPreferences::Persist could not write Popuppage Background color preference\n"},
        {Id::DefaultPopupTextColor, "ERROR: CPreferences::Persist could not write Popuppage  Text color preference\n"},
        {Id::DefaultPopupBorder, "ERROR: CPreferences::Persist could not write border preference\n"},
        {Id::DefaultPopupBorderColor, "ERROR: CPreferences::Persist could not write border color preference\n"},
        {Id::DefaultPopupFont, "ERROR: CPreferences::Persist could not write Popuppage font preference\n"},
        {Id::PopupPageLeft, "ERROR: CPreferences::Persist could not write Popuppage default left preference\n"},
        {Id::PopupPageTop, "ERROR: CPreferences::Persist could not write Popuppage default top preference\n"},
        {Id::PopupPageWidth, "ERROR: CPreferences::Persist could not write Popuppage default width preference\n"},
        {Id::PopupPageHeight, "ERROR: CPreferences::Persist could not write Popuppage default height preference\n"},
        {Id::PopupPageType, "ERROR: CPreferences::Persist could not write Popuppage default type preference\n"},
        {Id::DefaultPopupFontSize, "ERROR: CPreferences::Persist could not write PopupPage font size preference\n"},
    };
    return writes;
}

// Traces one failed write in two parts, a prefix and then the message.
void TraceFailure(const char* message)
{
    TraceMessage("%s(%i) : ", "Preferences", __LINE__);
    // The message goes through "%s" and is never the format itself, so a percent sign in a message
    // is printed as it stands.
    TraceMessage("%s", message);
}

}  // namespace

// Shared body of the group writers: opens the preferences key, writes each listed value from
// memory, then the replacement values if asked for, and ends the batch. The result starts from the
// opening of the key and can only get worse, so one bad value among forty still gives kWriteFailed
// while the others are attempted. Because 259 is a positive HRESULT, FAILED() does not catch it,
// and callers have to compare with S_OK.
HRESULT CPreferences::WriteValues(const std::vector<std::pair<Id, const char*>>& values, bool replacementValues)
{
    CSettingsKey key;
    const HRESULT opened = key.Open(SettingsHive::CurrentUser, kKey, &m_store);
    // A failed opening is recorded here but does not return early: the loop below still goes
    // through all values.
    HRESULT result = opened == S_OK ? S_OK : kWriteFailed;
    // One save for the whole group when no batch is open already.
    CSettingsBatch batch(m_store);
    // Binds each row's id and message by reference. The rows are written in list order, and
    // nothing in the loop leaves it early.
    for (const auto& [id, message] : values) {
        const ValueInfo& info = Info(id);
        // Text values are written as texts, while switches and numbers share the 32-bit form. The
        // cast keeps the bits of a negative number: a zoom of -4 is stored as 4294967292 and
        // becomes -4 again when read back as a signed number.
        const HRESULT hr = info.kind == Kind::Text ? key.SetText(info.name, Text(id))
                                                   : key.SetDword(info.name, static_cast<std::uint32_t>(Number(id)));
        if (hr != S_OK) {
            TraceFailure(message);
            result = kWriteFailed;
        }
    }
    // Only Persist asks for this part. The replacement values do not come from this object's
    // numbers or texts but from the static defaults of CQ7DynamicResource, so they have no Id and
    // no row in the lists. Unlike the loop above, this part is skipped when the key did not open.
    if (replacementValues && key.IsOpen()) {
        // Neither traced nor counted.
        for (std::int32_t index = 0; index < CQ7DynamicResource::kTokenCount; ++index) {
            VARIANT current;
            CQ7DynamicResource::GetDynamicImageDefault(index, &current);
            // An empty default is passed over, not written as an empty text. Nothing is deleted
            // for it either, so a value stored earlier under that index stays in the store.
            if (current.IsEmpty()) continue;
            VARIANT text;
            // The default may be of another type, while the store takes a text, so it is converted
            // first. One that has no text form is left out, and the next index goes on. Index 3,
            // for example, is stored as "Dynamic Resource RV3".
            if (FAILED(VariantChangeType(&text, &current, 0, VT_BSTR))) continue;
            (void)key.SetText("Dynamic Resource RV" + std::to_string(index), text.bstrVal());
        }
    }
    // The batch is ended explicitly so that the outcome of the save can be seen. Even when every
    // single value was accepted, a failed save turns the result into kWriteFailed.
    if (FAILED(batch.End())) result = kWriteFailed;
    return result;
}

// The one writer that also stores the replacement values of the dynamic resources.
HRESULT CPreferences::Persist() { return WriteValues(GeneralWrites(), true); }
HRESULT CPreferences::PersistButtonDefaults() { return WriteValues(ButtonWrites(), false); }
HRESULT CPreferences::PersistDesignView() { return WriteValues(DesignViewWrites(), false); }
HRESULT CPreferences::PersistPageDefaults() { return WriteValues(PageWrites(), false); }
HRESULT CPreferences::PersistPopupPageDefaults() { return WriteValues(PopupWrites(), false); }
// Writes a single value of the button group, so a dialog can save its list colours without also
// saving button defaults that were changed in memory but not yet persisted.
HRESULT CPreferences::PersistDialogOptions()
{
    return WriteValues({{Id::DialogOptions, "ERROR: CPreferences::Persist could not write List colors preference\n"}},
                       false);
}

// Writes one collection as numbered subkeys below the editors key and adds the name of each subkey
// it could create to the written list. The counter belongs to the caller and runs on from one
// collection to the next: two image editors and one sound editor become editor1, editor2 and
// editor3. Gives false if any subkey or value failed, but still tries the remaining editors.
bool CPreferences::WriteEditors(CSettingsKey& editors, const CEditorCol& collection, std::int32_t* counter,
                                std::vector<std::string>* written)
{
    bool ok = true;
    // The loop has no step of its own: GetNextEditor moves the position on, and 0 marks the end.
    // An empty collection starts at 0, writes nothing and gives true.
    for (CEditorCol::POSITION position = collection.GetStartPosition(); position != 0;) {
        std::string key;
        CResourceEditor editor;
        // The collection key is read because the call hands it out, but it is not stored. An
        // editor's subkey is named by its place in the run, so the same editor may get another
        // number after the lists change.
        collection.GetNextEditor(position, &key, &editor);
        char name[32];
        // 32 characters are ample: "editor" takes 6, the longest 32-bit number 11 and the end mark
        // 1.
        std::snprintf(name, sizeof name, kEditorKeyFormat, *counter);
        CSettingsKey entry;
        // Every editor takes its own number, even when its key fails.
        ++*counter;
        // The subkey is made if it is missing and reused if it is there, so a saved list can be
        // written over in place. On failure the name is not put in the written list, and the false
        // result keeps the caller from deleting anything.
        if (entry.Create(SettingsHive::CurrentUser, editors.Path() + "\\" + name, &m_store) != S_OK) {
            ok = false;
            continue;
        }
        written->push_back(name);
        // The write stands before "&& ok" in each of these lines. Turned round, the first failure
        // would short-circuit the rest and leave the entry with a mix of new and old values.
        ok = entry.SetText("name", editor.m_name) == S_OK && ok;
        ok = entry.SetText("path", editor.m_path) == S_OK && ok;
        ok = entry.SetText("display", editor.m_display) == S_OK && ok;
        // The number and the flag are stored as texts like the other three values, so a default
        // editor of type 1 gets "1" for both.
        ok = entry.SetText("type", std::to_string(editor.m_type)) == S_OK && ok;
        ok = entry.SetText("default", editor.m_default ? "1" : "0") == S_OK && ok;
    }
    return ok;
}

// Saves the folders first and then the editor lists, each part attempted whatever became of the
// other. The Import, Export and Editor directories are not among these folders, since Persist
// writes them.
HRESULT CPreferences::PersistDirectories()
{
    // Opened before both parts so that the folders, the editor entries and the removal of
    // leftovers fall into one batch, ended at the bottom.
    CSettingsBatch batch(m_store);
    HRESULT result = S_OK;
    {
        // The block ends this key's life before the editors key is opened.
        CSettingsKey key;
        if (key.Open(SettingsHive::CurrentUser, kKey, &m_store) != S_OK) result = kWriteFailed;
        // This list is local because it is written here directly and not through WriteValues. All
        // four values are texts, so no choice by kind is needed.
        const std::pair<Id, const char*> folders[] = {
            {Id::ImageDirectory, "ERROR: CPreferences::Persist could not write Bitmap directory preference\n"},
            {Id::BackupDirectory, "ERROR: CPreferences::Persist could not write Backup directory preference\n"},
            {Id::PanelDirectory, "ERROR: CPreferences::Persist could not write Panel directory preference\n"},
            {Id::TempDirectory, "ERROR: CPreferences::Persist could not write Temp directory preference\n"},
        };
        for (const auto& [id, message] : folders)
            if (key.SetText(Info(id).name, Text(id)) != S_OK) {
                // Folder failures are traced one by one with their own message, whereas the
                // editors below share a single message for the whole run.
                TraceFailure(message);
                result = kWriteFailed;
            }
    }
    // The editor lists: the new entries are written over the old ones first;
    // the entries left over from a longer list go only once all of them
    // were written, so a failure never leaves the lists lost.
    CSettingsKey editors;
    // The existence test comes first so that creating the Editors subkey cannot be what brings the
    // user-preferences key into being. Only the subkey itself may be made here.
    if (m_store.KeyExists(SettingsHive::CurrentUser, kKey) &&
        editors.Create(SettingsHive::CurrentUser, std::string(kKey) + "\\" + kEditorsKey, &m_store) == S_OK) {
        // Numbering starts at 1 and is shared by both calls below, with the images first.
        // Restarting it for the sounds would write them over the image entries.
        std::int32_t counter = 1;
        std::vector<std::string> written;
        bool ok = WriteEditors(editors, m_imageEditors, &counter, &written);
        // The call stands before "&& ok" so that the sound editors are written even when an image
        // editor failed.
        ok = WriteEditors(editors, m_soundEditors, &counter, &written) && ok;
        if (ok) {
            // The names are gathered in full before anything is deleted, so the deletions cannot
            // disturb the enumeration. If five entries were stored and three were written now,
            // editor4 and editor5 go. With both collections empty nothing was written, and every
            // entry goes.
            std::vector<std::string> present;
            (void)editors.EnumSubKeys(&present);
            // Compares names without regard to case, so that an entry stored as "Editor1" counts
            // as the editor1 just written and is not deleted. The sizes are compared first because
            // std::equal reads as many characters from b as a has.
            const auto same = [](const std::string& a, const std::string& b) {
                return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                           // std::tolower is defined only for unsigned char values and EOF, hence
                           // the cast of a char that may be negative.
                           return std::tolower(static_cast<unsigned char>(x)) ==
                                  std::tolower(static_cast<unsigned char>(y));
                       });
            };
            // Walks the names found in the store and deletes those that this run did not write.
            // The outcome of a deletion is ignored: an entry that could not be removed does not
            // change the result.
            for (const std::string& name : present)
                if (std::none_of(written.begin(), written.end(), [&](const std::string& w) { return same(w, name); }))
                    (void)m_store.DeleteKey(SettingsHive::CurrentUser, editors.Path() + "\\" + name);
        } else {
            TraceFailure("ERROR: CPreferences::Persist could not write the external editors\n");
            result = kWriteFailed;
        }
    } else {
        result = kWriteFailed;
    }
    if (FAILED(batch.End())) result = kWriteFailed;
    return result;
}

// Puts the general switches and the image cache size back through Store, so mirrored values reach
// the model at once. The settings store stays as it was until Persist is called.
void CPreferences::ResetApplicationDefaults()
{
    for (Id id : {Id::Reload, Id::FlushPagesOnSave, Id::ExpandWorkspace, Id::UseSGFN, Id::CreateBackup,
                  Id::ShowFunctionCodes, Id::RetainTool, Id::UndoSelectionChange, Id::ArchiveResources})
        Store(id, Info(id).number);
    // Without the model mirror.
    m_numbers[static_cast<std::size_t>(Id::DefaultNamesOnCopies)] = Info(Id::DefaultNamesOnCopies).number;
    // The cache size comes from the class constant and not from the values list like the others.
    Store(Id::ImageCacheSize, kDefaultImageCacheSize);
}

// Resets through Store like the general group. UndoSelectionChange belongs to both resets, so
// either one puts it back.
void CPreferences::ResetUndoDefaults()
{
    for (Id id : {Id::UndoEnabled, Id::NoRedo, Id::UndoStackSize, Id::ShowAffectedPagesOnUndo,
                  Id::UndoSelectionChange})
        Store(id, Info(id).number);
}

// Resets the listed values from the values list and the two custom checkerboard colours from the
// system. QuickInputMode, GridVisible and SnapToGrid are not in the list and keep their current
// values, although PersistDesignView writes them.
void CPreferences::ResetDesignViewDefaults()
{
    for (Id id : {Id::WindowAutoStack, Id::GutterColor, Id::GridStyle, Id::GridSize, Id::GridSnapTolerance,
                  Id::GridColor, Id::CheckerboardSize, Id::CheckerboardColors, Id::WindowZoom, Id::MonitorSize})
        Store(id, Info(id).number);
    // These two defaults depend on the user's desktop colours, so they are asked for at the moment
    // of the reset. The cast only changes the type to the signed one in which all numbers are
    // kept.
    SetCheckerboardBackground(static_cast<std::int32_t>(m_system.WindowColour()));
    SetCheckerboardForeground(static_cast<std::int32_t>(m_system.ButtonFaceColour()));
}

// Puts the backup, panel and temp folders back. The texts are assigned directly, because StoreText
// would pass mirrored values on to the model straight away.
void CPreferences::ResetDirectories()
{
    // These do not reach the model until the page applies them.
    m_texts[static_cast<std::size_t>(Id::BackupDirectory)] = GetDefaultBackupDirectory();
    // Like the backup folder, the panel folder takes its default from another preference of the
    // values list, so the reset follows whatever that one holds now.
    m_texts[static_cast<std::size_t>(Id::PanelDirectory)] = GetDefaultPanelDirectory();
    // The temp folder may be in use by an open panel or a waiting transfer, so it is left alone
    // while either exists. Without a document manager or a transfer manager, that side counts as
    // idle.
    const bool projectOpen = m_docManager != nullptr && m_docManager->GetPanelCount() > 0;
    const bool transfers = m_transfers != nullptr && m_transfers->HasPendingTransfers();
    if (!projectOpen && !transfers) m_texts[static_cast<std::size_t>(Id::TempDirectory)] = m_systemTempFolder;
}

// Replaces the values in memory with the stored ones, so changes to these groups that were not
// persisted are lost. The page and popup page defaults are not asked for here.
void CPreferences::ReloadFromRegistry()
{
    // Called with derived set to false; the other steps follow in the order folders, editors,
    // general, design view, buttons.
    LoadFolders(false);
    LoadEditors();
    // The key is created if missing, where the writers only open it, so after a reload a later
    // Persist can find it. One opened key serves both groups below.
    CSettingsKey key;
    (void)key.Create(SettingsHive::CurrentUser, kKey, &m_store);
    LoadGroup(key, Group::General);
    LoadGroup(key, Group::DesignView);
    LoadDefaults(Group::Buttons);
}

// Anything of that name counts, a file as well as a folder. The result also says how to read the
// output: after true it may still be relative, since an existing relative text is handed back as
// given.
bool CPreferences::ResolvePath(const std::string& text, std::string* out)
{
    std::error_code ec;
    // The overload with an error code does not throw. A name that cannot be examined, for lack of
    // rights for instance, counts as not existing and goes on to the steps below.
    if (!text.empty() && std::filesystem::exists(text, ec)) {
        *out = text;
        return true;
    }
    // Made whole against the working folder, without changing it: other
    // threads rely on it.
    if (!text.empty() && text.front() == '/') {
        *out = text;
        return false;
    }
    // With the working folder "/work", the text "panels" gives "/work/panels" and an empty text
    // gives "/work/". If the working folder cannot be found out, the folder part is empty and the
    // text comes back as it was. Parts such as ".." are joined on without being resolved.
    std::string folder = std::filesystem::current_path(ec).string();
    // The root folder already ends in a slash, so "/" and "panels" give "/panels" and not
    // "//panels".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    *out = folder + text;
    return false;
}

// Makes the last folder of the path only, so a missing parent gives false. A folder that already
// exists gives false as well, so a caller that accepts an existing one has to test for it first,
// for example with ResolvePath.
bool CPreferences::CreateFolder(const std::string& text)
{
    if (text.empty() || HasControlCharacters(text)) return false;
    // The mode asks for full rights for everyone, and the process's umask takes away what it
    // forbids: with 022 the folder gets 0755.
    return ::mkdir(text.c_str(), 0777) == 0;
}
