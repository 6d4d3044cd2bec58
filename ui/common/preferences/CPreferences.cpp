/*
 * Loads the user's preferences from the settings store into memory and hands them on to the
 * document model. A table indexed by Id gives each value its group, kind, name, default and, where
 * there is one, the model setter; LoadGroup picks the rows of a group, LoadValue reads and
 * corrects each, and Store or StoreText keeps it and mirrors it. Folders, external editors and
 * replacement values have loaders of their own, since they depend on other folders, numbered
 * subkeys or built-in types. The constructor runs all loaders, and the folders must be loaded
 * before the current directory is taken from them.
 */
#include "ui/common/preferences/CPreferences.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7DynamicResource.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsKey.h"
#include "ui/common/preferences/IPreferenceSystem.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using Id = CPreferences::Id;
using Group = CPreferences::Group;
using Kind = CPreferences::Kind;

// Turns a setter's name into a member pointer, which Mirror later calls on the model. NO_MIRROR
// marks the values that stay in this class.
#define M(setter) &CQ7DMPreferences::setter
#define NO_MIRROR nullptr
// Each macro turns one line of the included list into a table row. Switches and fixed values have
// their default reduced to 0 or 1; only text rows carry a default text and a length limit.
#define RVL_PREF_SWITCH(group, stem, name, fallback, mirror) \
    {Group::group, Kind::Switch, name, (fallback) ? 1 : 0, "", 0, mirror},
#define RVL_PREF_FIXED(group, stem, name, fallback, mirror) \
    {Group::group, Kind::Fixed, name, (fallback) ? 1 : 0, "", 0, mirror},
#define RVL_PREF_NUMBER(group, stem, name, fallback, mirror) \
    {Group::group, Kind::Number, name, static_cast<std::int32_t>(fallback), "", 0, mirror},
#define RVL_PREF_TEXT(group, stem, name, fallback, mirror, limit) \
    {Group::group, Kind::Text, name, 0, fallback, limit, mirror},
// Info uses the Id directly as the index, so the rows must stand in the order of the enumerators.
// A row too many does not compile, but a missing or swapped one does and would give values the
// wrong name and default.
const std::array<CPreferences::ValueInfo, static_cast<std::size_t>(Id::Count)> kValues = {{
#include "ui/common/preferences/PreferenceValues.def"
}};
#undef RVL_PREF_SWITCH
#undef RVL_PREF_NUMBER
#undef RVL_PREF_TEXT
#undef NO_MIRROR
#undef M

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    // With the error code nothing is thrown; a path that cannot be examined counts as no folder.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The program's own folders are made with the folders above them.
void MakeFolders(const std::string& path)
{
    std::error_code ec;
    if (!path.empty()) std::filesystem::create_directories(path, ec);
}

// A folder below another, with one separator between them.
std::string Below(const std::string& folder, const std::string& name)
{
    // An empty folder gives the bare name, without a leading separator that would make it a path
    // from the root.
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// A text value: taken only when it fits the limit with its terminating zero
// and really ends with that zero (REG_SZ or REG_EXPAND_SZ, not expanded).
bool ReadText(const CSettingsKey& key, const std::string& name, std::size_t limit, std::string* out)
{
    CSettingValue value;
    if (key.QueryValue(name, &value) != S_OK) return false;
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return false;
    // A value with no data is a valid empty text, unlike an absent one, so the caller does not
    // fall back to its default.
    if (value.data.empty()) {
        out->clear();
        return true;
    }
    // The limit includes the terminating zero: with a limit of 256, at most 255 characters are
    // accepted. A longer text is refused as a whole, not cut.
    if (value.data.size() > limit || value.data.back() != 0) return false;
    return value.GetText(out);
}

bool ReadNumber(const CSettingsKey& key, const std::string& name, std::uint32_t* out)
{
    CSettingValue value;
    // A number stored under another type counts as absent, and the caller's default applies.
    return key.QueryValue(name, &value) == S_OK && value.type == REG_DWORD && value.GetDword(out);
}

}  // namespace

const CPreferences::ValueInfo& CPreferences::Info(Id id) { return kValues[static_cast<std::size_t>(id)]; }

CPreferences::CPreferences(CSettingsStore& store, const IPreferenceSystem& system, CQ7DocManager* docManager)
    : m_store(store),
      m_system(system),
      m_docManager(docManager),
      m_numbers(static_cast<std::size_t>(Id::Count), 0),
      m_texts(static_cast<std::size_t>(Id::Count))
{
    // Set before the loaders run, so a loaded group that contains this value overrides it.
    m_numbers[static_cast<std::size_t>(Id::PopupPageType)] = 1;
    LoadGeneral();
    LoadDesignView();
    // The later folder steps and the current directory below rely on the default folders worked
    // out here.
    LoadFolders(true);
    LoadEditors();
    LoadDefaults(Group::Buttons);
    LoadDefaults(Group::Pages);
    LoadDefaults(Group::Popups);
    m_currentDirectory = GetPanelDirectory();
}

CQ7DMPreferences* CPreferences::ModelPreferences() const
{
    // The document manager is optional; without it preferences are kept here and nothing is
    // mirrored.
    return m_docManager != nullptr ? &m_docManager->GetPreferences() : nullptr;
}

// Passes the value just stored to the model in the variant type that matches its kind. Store and
// StoreText write the value first, because it is read back from this object here.
void CPreferences::Mirror(Id id)
{
    const ValueInfo& info = Info(id);
    CQ7DMPreferences* model = ModelPreferences();
    if (info.mirror == nullptr || model == nullptr) return;
    VARIANT value;
    switch (info.kind) {
    case Kind::Text: value = VARIANT::Bstr(Text(id)); break;
    case Kind::Number: value = VARIANT::I4(Number(id)); break;
    // Switch and Fixed values both travel as booleans.
    default: value = VARIANT::Bool(Number(id) != 0); break;
    }
    // A value the model refuses stays in the store all the same.
    (void)(model->*info.mirror)(value);
}

// Changes the value in memory and in the model; nothing is written to the settings key here.
void CPreferences::Store(Id id, std::int32_t value)
{
    // A negative cache size is ignored and the previous size stays in force.
    if (id == Id::ImageCacheSize && value < 0) return;
    const ValueInfo& info = Info(id);
    // Any non-zero switch becomes 1, so a stored 5 and a stored 1 compare equal later.
    if (info.kind == Kind::Switch || info.kind == Kind::Fixed) value = value != 0 ? 1 : 0;
    m_numbers[static_cast<std::size_t>(id)] = value;
    Mirror(id);
}

void CPreferences::StoreText(Id id, const std::string& text)
{
    m_texts[static_cast<std::size_t>(id)] = text;
    Mirror(id);
}

// Reads one value, falls back to the table's default when it is absent, of the wrong type or
// refused, corrects numbers that have a range, and stores the result. A key that is not open
// therefore loads the defaults.
void CPreferences::LoadValue(const CSettingsKey& key, Id id)
{
    const ValueInfo& info = Info(id);
    if (info.kind == Kind::Text) {
        std::string text;
        StoreText(id, key.IsOpen() && ReadText(key, info.name, info.limit, &text) ? text : std::string(info.text));
        return;
    }
    std::uint32_t stored = 0;
    const bool found = key.IsOpen() && ReadNumber(key, info.name, &stored);
    // The stored number is unsigned; the cast brings back negative settings, so 0xFFFFFFFF becomes
    // -1.
    std::int32_t value = found ? static_cast<std::int32_t>(stored) : info.number;
    switch (id) {
    case Id::WindowZoom:
        // -1 to -3 are the fit modes and -4 the actual size; any other value
        // counts as unsigned and is held to 25..400.
        if (!(value >= kFirstSpecialZoom && value <= -1)) {
            const auto u = static_cast<std::uint32_t>(value);
            // A stored 10 becomes 25 and 500 becomes 400. A negative number outside the special
            // modes, such as -7, is huge when unsigned and also ends at 400.
            value = u < kMinZoom ? kMinZoom : u > kMaxZoom ? kMaxZoom : static_cast<std::int32_t>(u);
        }
        break;
    case Id::GridSize:
        if (static_cast<std::uint32_t>(value) < kMinGridSize) value = kMinGridSize;
        break;
    case Id::CheckerboardBackground:
        // Without a stored colour the current system colour is used instead of the table's
        // default; the foreground below works the same way.
        if (!found) value = static_cast<std::int32_t>(m_system.WindowColour());
        break;
    case Id::CheckerboardForeground:
        if (!found) value = static_cast<std::int32_t>(m_system.ButtonFaceColour());
        break;
    // This has to be corrected before Store, which ignores a negative size and would leave the old
    // number standing.
    case Id::ImageCacheSize:
        // A negative stored size is no budget: the default stands.
        if (value < 0) value = kDefaultImageCacheSize;
        break;
    case Id::UndoStackSize:
        // A depth the undo system cannot take: the default stands.
        if (value < 0 || value > kMaxUndoStackSize) value = info.number;
        break;
    default: break;
    }
    Store(id, value);
}

void CPreferences::LoadGroup(const CSettingsKey& key, Group group)
{
    // The row index is the Id itself, so values load in table order.
    for (std::size_t i = 0; i < kValues.size(); ++i)
        if (kValues[i].group == group) LoadValue(key, static_cast<Id>(i));
}

void CPreferences::LoadGeneral()
{
    CSettingsKey key;
    (void)key.Create(SettingsHive::CurrentUser, kKey, &m_store);
    // The result of Create is not needed: if the key did not open, LoadValue sees that and takes
    // the defaults.
    LoadGroup(key, Group::General);
    LoadReplacementValues(key);
}

// Replaces the built-in default values of dynamic resources with the user's stored ones. They are
// kept by CQ7DynamicResource and not in this object, and a token whose text is absent or does not
// convert keeps its present default.
void CPreferences::LoadReplacementValues(const CSettingsKey& key)
{
    if (!key.IsOpen()) return;
    for (std::int32_t index = 0; index < CQ7DynamicResource::kTokenCount; ++index) {
        VARIANT current;
        CQ7DynamicResource::GetDynamicImageDefault(index, &current);
        // Only the tokens with a built-in value are read: its type is the
        // type the text must convert to.
        if (current.IsEmpty()) continue;
        std::string text;
        // The value name ends in the token's index, as in "Dynamic Resource RV3" for index 3.
        if (!ReadText(key, "Dynamic Resource RV" + std::to_string(index), kReplacementTextLimit, &text)) continue;
        const VARIANT stored = VARIANT::Bstr(text);
        VARIANT converted;
        // The text is converted to the type the token already has, so a token holding a number is
        // never given a text.
        if (FAILED(VariantChangeType(&converted, &stored, 0, current.vt()))) continue;
        CQ7DynamicResource::SetDynamicImageDefault(index, converted);
    }
}

void CPreferences::LoadDesignView()
{
    CSettingsKey key;
    (void)key.Create(SettingsHive::CurrentUser, kKey, &m_store);
    LoadGroup(key, Group::DesignView);
}

void CPreferences::LoadDefaults(Group group)
{
    CSettingsKey key;
    (void)key.Open(SettingsHive::CurrentUser, kKey, &m_store);
    LoadGroup(key, group);
}

// Settles one default folder. A stored path wins and its folder is created when it is not there;
// otherwise the fallback is used, created with its parents and written back to the settings, so
// the next load finds it stored.
void CPreferences::LoadDefaultFolder(const CSettingsKey& key, Id id, const std::string& fallback)
{
    std::string text;
    if (key.IsOpen() && ReadText(key, Info(id).name, Info(id).limit, &text)) {
        StoreText(id, text);
        if (!IsFolder(text)) (void)CreateFolder(text);
        return;
    }
    StoreText(id, fallback);
    MakeFolders(fallback);
    // The key passed in is const, so a second one is opened for the write. If that fails, the
    // fallback still holds in memory.
    CSettingsKey writable;
    if (writable.Open(SettingsHive::CurrentUser, kKey, &m_store) == S_OK) (void)writable.SetText(Info(id).name, fallback);
}

// With derived set, the system folders and the default folders are worked out again before the
// working folders are read. Without it only the three working folders are reread, and the defaults
// from the earlier call serve as their fallbacks.
void CPreferences::LoadFolders(bool derived)
{
    CSettingsKey key;
    (void)key.Open(SettingsHive::CurrentUser, kKey, &m_store);
    if (derived) {
        m_programFolder = m_system.ProgramFolder();
        m_documentsFolder = m_system.DocumentsFolder();
        const std::string appData = m_system.AppDataFolder();
        // An empty application data folder stays empty instead of becoming a relative path, and
        // the backup default below then moves to the program folder.
        m_appDataFolder = appData.empty() ? std::string() : Below(appData, kAppFolderName);
        if (!m_appDataFolder.empty() && !IsFolder(m_appDataFolder)) MakeFolders(m_appDataFolder);
        // With an application data folder the fallback is its "BackupFiles" subfolder; without one
        // it is the "BackupFiles" folder beside the program.
        LoadDefaultFolder(key, Id::DefaultBackupDirectory,
                          Below(m_appDataFolder.empty() ? m_programFolder : m_appDataFolder, "BackupFiles"));
        LoadDefaultFolder(key, Id::DefaultPanelDirectory,
                          Below(m_documentsFolder.empty() ? m_programFolder : m_documentsFolder, "Panels"));
        m_systemTempFolder = m_system.TempFolder();
    }
    // Takes the stored text or the fallback and creates nothing on disk. A stored empty text
    // counts as found and does not bring in the fallback.
    const auto folder = [&](Id id, const std::string& fallback) {
        std::string text;
        StoreText(id, key.IsOpen() && ReadText(key, Info(id).name, Info(id).limit, &text) ? text : fallback);
    };
    // The default folders must be known by now, as they are the fallbacks for these two.
    folder(Id::BackupDirectory, GetDefaultBackupDirectory());
    folder(Id::PanelDirectory, GetDefaultPanelDirectory());
    folder(Id::TempDirectory, m_systemTempFolder);
}

// Rebuilds both editor collections from subkeys numbered from 1 without gaps, the image editors
// first and the sound editors after them. A path that occurs twice within a kind keeps its first
// entry, because AddEditor does not replace.
void CPreferences::LoadEditors()
{
    m_imageEditors.RemoveAll();
    m_soundEditors.RemoveAll();
    CSettingsKey editors;
    // Both collections were emptied above, so without the editors key they simply stay empty.
    if (editors.Open(SettingsHive::CurrentUser, std::string(kKey) + "\\" + kEditorsKey, &m_store) != S_OK) return;
    // Declared outside the loop over the kinds because both share one numbering. With images at 1
    // and 2 and a sound editor at 3, the image pass breaks at 3 without counting on, and the sound
    // pass starts at that same entry.
    std::int32_t counter = 1;
    for (std::int32_t kind : {CResourceEditor::kImageEditor, CResourceEditor::kSoundEditor}) {
        CEditorCol& collection = kind == CResourceEditor::kImageEditor ? m_imageEditors : m_soundEditors;
        for (;; ++counter) {
            char name[32];
            std::snprintf(name, sizeof name, kEditorKeyFormat, counter);
            CSettingsKey entry;
            // The first number without a subkey ends the pass, so entries behind a gap are not
            // read.
            if (entry.Open(SettingsHive::CurrentUser, editors.Path() + "\\" + name, &m_store) != S_OK) break;
            // A missing or refused text reads as empty, which strtol below turns into 0: no
            // default mark and type 0.
            const auto text = [&](const char* value) {
                std::string out;
                return ReadText(entry, value, kEditorTextLimit, &out) ? out : std::string();
            };
            CResourceEditor editor;
            editor.m_name = text("name");
            editor.m_path = text("path");
            editor.m_display = text("display");
            editor.m_type = static_cast<std::int32_t>(std::strtol(text("type").c_str(), nullptr, 10));
            editor.m_default = std::strtol(text("default").c_str(), nullptr, 10) != 0;
            // The next kind starts at the first entry of another type.
            if (editor.m_type != kind) break;
            // An entry without a program names nothing to start.
            if (!editor.m_path.empty()) collection.AddEditor(editor.m_path, editor);
        }
    }
}

std::string CPreferences::GetListviewFont(std::int32_t index) const
{
    // Index 1 means the second font; any other index gives the first. The setter and the two size
    // methods choose the same way.
    return index == 1 ? GetListviewFont1() : GetListviewFont0();
}

void CPreferences::SetListviewFont(const std::string& font, std::int32_t index)
{
    index == 1 ? SetListviewFont1(font) : SetListviewFont0(font);
}

std::int32_t CPreferences::GetListviewFontSize(std::int32_t index) const
{
    return index == 1 ? GetListviewFontSize1() : GetListviewFontSize0();
}

void CPreferences::SetListviewFontSize(std::int32_t size, std::int32_t index)
{
    index == 1 ? SetListviewFontSize1(size) : SetListviewFontSize0(size);
}

// The five options share one number, option 1 in the lowest bit. With 20 (binary 10100) option 3
// gives 1 and option 2 gives 0; an index outside 1 to 5 gives 0.
std::int32_t CPreferences::GetDialogOption(std::int32_t index) const
{
    if (index < 1 || index > 5) return 0;
    return (static_cast<std::uint32_t>(GetDialogOptions()) >> (index - 1)) & 1u ? 1 : 0;
}

void CPreferences::SetDialogOption(std::int32_t index, bool on)
{
    if (index < 1 || index > 5) return;
    const std::uint32_t bit = 1u << (index - 1);
    std::uint32_t mask = static_cast<std::uint32_t>(GetDialogOptions());
    // Only the bit of this option changes: from 20, turning option 1 on gives 21 and turning
    // option 3 off gives 16.
    mask = on ? mask | bit : mask & ~bit;
    SetDialogOptions(static_cast<std::int32_t>(mask));
}

// Works out the two colours to paint for a scheme: 0 takes the system colours as they are, 1 and 2
// darken them by 32 and 64, and any other number takes the user's stored colours.
void CPreferences::GetCheckerboardColours(std::int32_t scheme, std::uint32_t* colour1, std::uint32_t* colour2) const
{
    // Each channel is lowered on its own and stops at 0, so nothing is borrowed from its
    // neighbour: 0xF01040 darkened by 32 gives 0xD00020.
    const auto darker = [](std::uint32_t c, std::uint32_t by) {
        std::uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            const std::uint32_t part = (c >> shift) & 0xFFu;
            out |= (part > by ? part - by : 0u) << shift;
        }
        return out;
    };
    const std::uint32_t window = m_system.WindowColour() & 0xFFFFFFu;
    const std::uint32_t face = m_system.ButtonFaceColour() & 0xFFFFFFu;
    std::uint32_t a = window, b = face;
    switch (scheme) {
    case 0: break;
    case 1: a = darker(window, 32), b = darker(face, 32); break;
    case 2: a = darker(window, 64), b = darker(face, 64); break;
    default:
        a = static_cast<std::uint32_t>(GetCheckerboardBackground());
        b = static_cast<std::uint32_t>(GetCheckerboardForeground());
        break;
    }
    // Either pointer may be null when the caller wants only one colour.
    if (colour1) *colour1 = a;
    if (colour2) *colour2 = b;
}

// Gives the colours ready for painting, with the scheme already applied.
void CPreferences::GetCheckerboard(std::int32_t* size, std::uint32_t* colour1, std::uint32_t* colour2) const
{
    if (size) *size = GetCheckerboardSize();
    GetCheckerboardColours(GetCheckerboardColors(), colour1, colour2);
}

// Gives the settings as stored, with the scheme number and the user's own colours even when the
// scheme does not use them. Null pointers are skipped.
void CPreferences::GetCheckerboardSettings(std::int32_t* size, std::int32_t* scheme, std::uint32_t* background,
                                           std::uint32_t* foreground) const
{
    if (size) *size = GetCheckerboardSize();
    if (scheme) *scheme = GetCheckerboardColors();
    if (background) *background = static_cast<std::uint32_t>(GetCheckerboardBackground());
    if (foreground) *foreground = static_cast<std::uint32_t>(GetCheckerboardForeground());
}

void CPreferences::SetCheckerboardSettings(std::int32_t size, std::int32_t scheme, std::uint32_t background,
                                           std::uint32_t foreground)
{
    SetCheckerboardSize(size);
    SetCheckerboardColors(scheme);
    SetCheckerboardBackground(static_cast<std::int32_t>(background));
    SetCheckerboardForeground(static_cast<std::int32_t>(foreground));
}

// Asks the model for the path; without a document manager, on a failed call or for a value that is
// not text the result is empty.
std::string CPreferences::GetSupportFilesPath() const
{
    if (m_docManager == nullptr) return {};
    VARIANT path;
    if (m_docManager->GetPreferences().GetSupportFilesPath(&path) != 0 || path.vt() != VT_BSTR) return {};
    return path.bstrVal();
}

std::int32_t CPreferences::GetLastActivePrefPage()
{
    if (m_lastActivePrefPage < 0) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Negitive Value in CPreferences::GetLastActivePrefPage\n");
        // The corrected page is kept, so the trace appears once and later calls return 0 quietly.
        // This is why the getter is not const.
        m_lastActivePrefPage = 0;
    }
    return m_lastActivePrefPage;
}
