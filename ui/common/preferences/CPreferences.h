// The user preferences: general switches, the resource manager's list
// settings, the undo settings, the folders, the design-view settings, the
// defaults of new buttons, pages and popup pages, the external editors and
// a few values kept for one run only. They live in the settings store under
// the user-preferences key; the store is read once at construction and
// written only by the Persist writers. The values the model also keeps are
// passed on to the document manager's model preferences whenever they are
// set, so that new objects take the user's defaults.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "support-libs/fggraphics/IImageCachePreferences.h"
#include "ui/common/preferences/CEditorCol.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7DocManager;
class CQ7DMPreferences;
class CSettingsKey;
class CSettingsStore;
class CTransferManager;
class IPreferenceSystem;

class CPreferences : public IImageCachePreferences {
public:
    static constexpr const char* kKey = "Software\\ORV Corp.\\Ravlin5\\Settings\\User Preferences";
    static constexpr const char* kEditorsKey = "Editors";
    static constexpr const char* kEditorKeyFormat = "editor%d";
    static constexpr const char* kAppFolderName = "Ravlin5";
    // What a writer gives when any of its writes failed.
    static constexpr HRESULT kWriteFailed = 259;
    // The read limit of an editor's texts and of a replacement value.
    static constexpr std::size_t kEditorTextLimit = 260;
    static constexpr std::size_t kReplacementTextLimit = 256;
    // Zoom values kept as they are: the fit modes and the actual size.
    static constexpr std::int32_t kFirstSpecialZoom = -4;
    static constexpr std::int32_t kMinZoom = 25;
    static constexpr std::int32_t kMaxZoom = 400;
    static constexpr std::int32_t kMinGridSize = 2;
    static constexpr std::int32_t kDefaultImageCacheSize = 8388608;
    static constexpr std::int32_t kMaxUndoStackSize = 10000;

    // Every value of the store, from the values list.
    enum class Id : std::int32_t {
#define NO_MIRROR
#define RVL_PREF_SWITCH(group, stem, name, fallback, mirror) stem,
#define RVL_PREF_NUMBER(group, stem, name, fallback, mirror) stem,
#define RVL_PREF_TEXT(group, stem, name, fallback, mirror, limit) stem,
#include "ui/common/preferences/PreferenceValues.def"
#undef RVL_PREF_SWITCH
#undef RVL_PREF_NUMBER
#undef RVL_PREF_TEXT
#undef NO_MIRROR
        Count
    };
    enum class Group : std::int32_t { General, DesignView, Buttons, Pages, Popups, Folders };
    enum class Kind : std::int32_t { Switch, Fixed, Number, Text };
    struct ValueInfo {
        Group group;
        Kind kind;
        const char* name;
        std::int32_t number;  // the default of a switch or number
        const char* text;     // the default of a text
        std::size_t limit;    // the read limit of a text
        HRESULT (CQ7DMPreferences::*mirror)(VARIANT);
    };
    static const ValueInfo& Info(Id id);

    // Reads every preference from the settings store (see Load). The
    // document manager may be null: then nothing is passed on to the model.
    CPreferences(CSettingsStore& store, const IPreferenceSystem& system, CQ7DocManager* docManager);
    ~CPreferences() override = default;
    CPreferences(const CPreferences&) = delete;
    CPreferences& operator=(const CPreferences&) = delete;

    CSettingsStore& Settings() const { return m_store; }
    void SetTransferManager(const CTransferManager* transfers) { m_transfers = transfers; }

    // ---- the accessors of the values list ----
    // (GetImageCacheSize is also the image cache's budget.)
#define NO_MIRROR
#define RVL_PREF_SWITCH(group, stem, name, fallback, mirror)                  \
    bool Get##stem() const { return Number(Id::stem) != 0; }                  \
    void Set##stem(bool on) { Store(Id::stem, on ? 1 : 0); }
#define RVL_PREF_FIXED(group, stem, name, fallback, mirror) \
    bool Get##stem() const { return Number(Id::stem) != 0; }
#define RVL_PREF_NUMBER(group, stem, name, fallback, mirror)                      \
    std::int32_t Get##stem() const { return Number(Id::stem); }                   \
    void Set##stem(std::int32_t value) { Store(Id::stem, value); }
#define RVL_PREF_TEXT(group, stem, name, fallback, mirror, limit)                 \
    std::string Get##stem() const { return Text(Id::stem); }                      \
    void Set##stem(const std::string& text) { StoreText(Id::stem, text); }
#include "ui/common/preferences/PreferenceValues.def"
#undef RVL_PREF_SWITCH
#undef RVL_PREF_NUMBER
#undef RVL_PREF_TEXT
#undef NO_MIRROR

    // Any value by id (a switch as 0 or 1).
    std::int32_t Number(Id id) const { return m_numbers[static_cast<std::size_t>(id)]; }
    const std::string& Text(Id id) const { return m_texts[static_cast<std::size_t>(id)]; }
    // Stores a number (a switch as 0 or 1) or a text and passes it on to
    // the model when the value has a mirror. "Image Cache Size" ignores
    // negative values.
    void Store(Id id, std::int32_t value);
    void StoreText(Id id, const std::string& text);

    // The two list-view fonts: index 1 the selected state's, any other 0.
    std::string GetListviewFont(std::int32_t index) const;
    void SetListviewFont(const std::string& font, std::int32_t index);
    std::int32_t GetListviewFontSize(std::int32_t index) const;
    void SetListviewFontSize(std::int32_t size, std::int32_t index);
    // The five list-colour switches of "ListCtrl Colors" (indexes 1 to 5).
    std::int32_t GetDialogOption(std::int32_t index) const;
    void SetDialogOption(std::int32_t index, bool on);

    // The checkerboard: its size and the two colours of its scheme.
    void GetCheckerboard(std::int32_t* size, std::uint32_t* colour1, std::uint32_t* colour2) const;
    // The two colours of a scheme (0 to 2; any other: the custom colours).
    void GetCheckerboardColours(std::int32_t scheme, std::uint32_t* colour1, std::uint32_t* colour2) const;
    void GetCheckerboardSettings(std::int32_t* size, std::int32_t* scheme, std::uint32_t* background,
                                 std::uint32_t* foreground) const;
    void SetCheckerboardSettings(std::int32_t size, std::int32_t scheme, std::uint32_t background,
                                 std::uint32_t foreground);

    // The folders the store derives from the system.
    const std::string& GetDocumentsDirectory() const { return m_documentsFolder; }
    const std::string& GetAppDataDirectory() const { return m_appDataFolder; }
    const std::string& GetProgramDirectory() const { return m_programFolder; }
    const std::string& GetSystemTempDirectory() const { return m_systemTempFolder; }
    // The model's support-files folder.
    std::string GetSupportFilesPath() const;

    // The values kept for this run only.
    std::int32_t GetLastActivePrefPage();
    void SetLastActivePrefPage(std::int32_t page) { m_lastActivePrefPage = page; }
    std::int32_t GetPrefPageCount() const { return m_prefPageCount; }
    void SetPrefPageCount(std::int32_t count)
    {
        if (count > 0) m_prefPageCount = count;
    }
    std::int32_t GetResourceManagerPage() const { return m_resourceManagerPage; }
    void SetResourceManagerPage(std::int32_t page) { m_resourceManagerPage = page; }
    const std::string& GetCurrentDirectory() const { return m_currentDirectory; }
    void SetCurrentDirectory(const std::string& folder) { m_currentDirectory = folder; }

    // The external editors of images (kind 0) and sounds (kind 1).
    CEditorCol GetImageEditors() const { return m_imageEditors; }
    CEditorCol GetSoundEditors() const { return m_soundEditors; }
    void SetImageEditors(const CEditorCol& editors) { m_imageEditors = editors; }
    void SetSoundEditors(const CEditorCol& editors) { m_soundEditors = editors; }

    // ---- writing back ----
    // Each writer opens the existing key (it never makes it), writes its
    // group value by value, going on after a failure, and gives 0 or
    // kWriteFailed. A failure is traced with the value's message.
    HRESULT Persist();
    HRESULT PersistButtonDefaults();
    HRESULT PersistDesignView();
    HRESULT PersistPageDefaults();
    HRESULT PersistPopupPageDefaults();
    // The four user-selected folders and both editor lists.
    HRESULT PersistDirectories();
    // The editor dialogs' list colours alone ("ListCtrl Colors"), written
    // when a dialog stores its switch.
    HRESULT PersistDialogOptions();

    // Groups back to their defaults, in memory only.
    void ResetApplicationDefaults();
    void ResetUndoDefaults();
    void ResetDesignViewDefaults();
    void ResetDirectories();
    // Reads the folders with the editors, the general group, the design
    // view and the button defaults again.
    void ReloadFromRegistry();

    // A folder or file text made whole: true with the text unchanged when
    // something of that name exists; false otherwise, with an absolute text
    // unchanged and a relative one put below the working folder.
    static bool ResolvePath(const std::string& text, std::string* out);
    // Creates one folder level; false for an empty text, a text with
    // control characters or a failed creation.
    static bool CreateFolder(const std::string& text);

private:
    void LoadGroup(const CSettingsKey& key, Group group);
    void LoadValue(const CSettingsKey& key, Id id);
    void LoadGeneral();
    void LoadDesignView();
    void LoadFolders(bool derived);
    void LoadEditors();
    void LoadDefaults(Group group);
    void LoadReplacementValues(const CSettingsKey& key);
    void LoadDefaultFolder(const CSettingsKey& key, Id id, const std::string& fallback);
    void Mirror(Id id);
    HRESULT WriteValues(const std::vector<std::pair<Id, const char*>>& values, bool replacementValues);
    bool WriteEditors(CSettingsKey& editors, const CEditorCol& collection, std::int32_t* counter,
                      std::vector<std::string>* written);
    CQ7DMPreferences* ModelPreferences() const;

    CSettingsStore& m_store;
    const IPreferenceSystem& m_system;
    CQ7DocManager* m_docManager;
    const CTransferManager* m_transfers = nullptr;
    std::vector<std::int32_t> m_numbers;
    std::vector<std::string> m_texts;
    CEditorCol m_imageEditors;
    CEditorCol m_soundEditors;
    std::string m_documentsFolder, m_appDataFolder, m_programFolder, m_systemTempFolder, m_currentDirectory;
    std::int32_t m_lastActivePrefPage = 0;
    std::int32_t m_prefPageCount = 0;
    std::int32_t m_resourceManagerPage = 0;
};
