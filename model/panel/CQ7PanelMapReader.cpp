// The reader of the map member "map.xma" into a panel whose page lists are
// read: the code maps, the button maps, and the image and sound records,
// each image and sound named being taken out of the archive into the
// resource folder. Every entry starts from empty fields, so that an entry
// lacking a value never takes the one of the entry before it. The names of
// images and sounds come from the project file: only plain names are used,
// and an extracted file must lie inside the resource folder once links are
// resolved. A reference the read cannot use (a name that is no plain file
// name, a page the project lacks, an unknown kind) is noted with why, so
// that the open names it among the damaged members.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "platform/file/FilePaths.h"
#include "platform/imaging/CImagingLibrary.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace {

// Read, but a file the map names was missing from the archive.
constexpr HRESULT kFileMissing = 260;

constexpr std::int32_t kChannelSection = 0x801;
constexpr std::int32_t kAddressSection = 0x802;
constexpr std::int32_t kLevelSection = 0x803;
constexpr std::int32_t kImageSection = 0x804;
constexpr std::int32_t kStringSection = 0x806;
constexpr std::int32_t kCommandSection = 0x807;
constexpr std::int32_t kSoundSection = 0x80e;
constexpr std::int32_t kSubPageViewSection = 0x810;
constexpr std::int32_t kDynDataSection = 0x811;
constexpr std::int32_t kDropTargetSection = 0x812;
constexpr std::int32_t kDropGroupSection = 0x813;
constexpr std::int32_t kPageFlipSection = 0x824;
constexpr std::int32_t kLaunchSection = 0x825;
constexpr std::int32_t kEntry = 0x814;
constexpr std::int32_t kActionIndex = 0x828;
constexpr std::int32_t kActionIndexes = 0x829;

constexpr std::int32_t kFirstPopupHolder = 501;
constexpr std::int32_t kFirstExternalHolder = 1002;
constexpr std::int32_t kNoEvent = CQXCodeMap::kNoEvent;
constexpr std::int32_t kLastReferenceType = 2;
constexpr std::size_t kMaxResourceName = 259;

const char* const kSource = "Q7PanelSerialization";

void TraceAt(int line) { TraceWhere(TracePlace{kSource, line}); }

// Integers are taken from any integer value; other values read as 0.
std::int32_t AsInt(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_I1: return v.cVal();
    case VT_UI1: return v.bVal();
    case VT_I2: return v.iVal();
    case VT_UI2: return v.uiVal();
    case VT_I4: return v.lVal();
    case VT_INT: return v.intVal();
    case VT_BOOL: return v.boolVal();
    default: return 0;
    }
}

std::int16_t AsShort(const VARIANT& v) { return static_cast<std::int16_t>(AsInt(v)); }

const std::string& AsText(const VARIANT& v)
{
    static const std::string kEmpty;
    return v.vt() == VT_BSTR ? v.bstrVal() : kEmpty;
}

// A resource name that may become a file of the resource folder: plain,
// not too long, and without the wildcard characters the archive's
// extraction would take as a pattern.
bool IsResourceName(const std::string& name)
{
    return name.size() <= kMaxResourceName && IsPlainName(name) && name.find_first_of("*?") == std::string::npos;
}

// A name from the file as it may be shown: control characters become "?".
std::string Printable(const std::string& name)
{
    std::string out = name.substr(0, 80);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return name.size() > 80 ? out + "..." : out;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The values of one map entry; every entry starts from these.
struct EntryFields {
    std::int32_t port = 0;
    std::int32_t code = 0;
    std::int16_t auxiliary = 0;
    std::int16_t action = 0;
    std::string target;
    std::string file;
    std::int16_t referenceType = 0;
    std::int32_t pageId = 0;
    std::int32_t buttonId = 0;
    std::int32_t state = 0;
    std::string pageName;
    std::string buttonName;
    std::int16_t dynamic = 0;
    std::int32_t setId = 0;
    std::int32_t count = 1;
    std::int16_t event = 0;
    std::int32_t actionIndex = 0;
    std::vector<std::int32_t> actions;
    std::int16_t mappingType = 0;
    std::string sourceName;
    std::string mappingName;
    std::int32_t groupId = 0;
    std::string groupName;
};

void ReadActionIndexes(const CQ7DataModelItem& list, EntryFields& f)
{
    if (f.event == kNoEvent) return;
    for (std::int32_t n = 0; n < list.ChildCount(); ++n) {
        const CQ7DataModelItem* child = list.ChildAt(n);
        if (child->PropertyId() != kActionIndex || child->Value().vt() != VT_I4) continue;
        const std::int32_t index = child->Value().lVal();
        // An action index counts from 0; each is listed once.
        if (index < 0) continue;
        bool listed = false;
        for (const std::int32_t have : f.actions) listed = listed || have == index;
        if (!listed) f.actions.push_back(index);
    }
}

// The entry's children in order into fresh fields. The action-index list
// holds the indexes of an "ais" that is the entry's last child: any later
// child empties it again.
EntryFields ReadEntry(const CQ7DataModelItem& me)
{
    EntryFields f;
    for (std::int32_t n = 0; n < me.ChildCount(); ++n) {
        const CQ7DataModelItem* child = me.ChildAt(n);
        const VARIANT& v = child->Value();
        const std::int32_t id = child->PropertyId();
        f.actions.clear();
        switch (id) {
        case 0x815: f.port = AsInt(v); break;
        case 0x816: f.code = AsInt(v); break;
        case 0x817: f.auxiliary = AsShort(v); break;
        case 0x818: f.action = AsShort(v); break;
        case 0x819: f.target = AsText(v); break;
        case 0x81a: f.file = AsText(v); break;
        case 0x81b: f.referenceType = AsShort(v); break;
        case 0x81c: f.pageId = AsInt(v); break;
        case 0x81d: f.buttonId = AsInt(v); break;
        case 0x81e: f.state = AsInt(v); break;
        case 0x81f: f.pageName = AsText(v); break;
        case 0x820: f.buttonName = AsText(v); break;
        case 0x821: f.dynamic = AsShort(v); break;
        case 0x822: f.setId = AsInt(v); break;
        case 0x823: f.count = AsInt(v); break;
        case 0x827: f.event = AsShort(v); break;
        case 0x828:
            if (v.vt() == VT_I4) f.actionIndex = v.lVal();
            break;
        case kActionIndexes: ReadActionIndexes(*child, f); break;
        case 0x82a: f.mappingType = AsShort(v); break;
        case 0x82b: f.sourceName = AsText(v); break;
        case 0x82c: f.mappingName = AsText(v); break;
        case 0x82d: f.groupId = AsInt(v); break;
        case 0x82e: f.groupName = AsText(v); break;
        default: break;
        }
    }
    return f;
}

// Sets the panel's current command to none for the read and restores it on
// every way out.
class CommandPause {
public:
    explicit CommandPause(CQ7Panel& panel) : m_panel(panel), m_saved(panel.GetCommand()) { panel.SetCommand(nullptr); }
    ~CommandPause() { m_panel.SetCommand(m_saved); }
    CommandPause(const CommandPause&) = delete;
    CommandPause& operator=(const CommandPause&) = delete;

private:
    CQ7Panel& m_panel;
    CQ8Command* m_saved;
};

}  // namespace

// One read of a map member: the page lookups it makes, the progress it
// reports and whether a file was missing.
class CQ7Panel::CMapReader {
public:
    CMapReader(CQ7Panel& panel, std::int32_t itemRange, std::int32_t overallValue, std::int32_t overallRange,
               bool skip)
        : m_panel(panel), m_itemRange(itemRange), m_overall(overallValue), m_overallRange(overallRange), m_skip(skip)
    {
        for (const auto& entry : panel.m_idLists.PageList().slots)
            if (entry) m_pageNames.insert(entry->EntryName());
        for (const auto& entry : panel.m_idLists.PopupList().slots)
            if (entry) m_popupNames.insert(TextCompare::ToLower(entry->EntryName()));
    }

    HRESULT Run(CQ7DataModelItem* root)
    {
        HRESULT hr = S_OK;
        try {
            for (std::int32_t n = 0; hr == S_OK && n < root->ChildCount(); ++n) {
                CQ7DataModelItem* section = root->ChildAt(n);
                VARIANT value;
                if (section->GetValue(&value) != S_OK) {
                    TraceAt(__LINE__);
                    TraceMessage("ERROR: Error retrieving value from DataModelItem\n");
                    hr = E_INVALIDARG;
                    break;
                }
                hr = ReadSection(*section);
            }
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        Report(m_itemRange, m_lastText);
        if (hr == S_OK && m_fileMissing) return kFileMissing;
        return hr;
    }

private:
    struct SectionText {
        std::int32_t id;
        const char* text;  // null: the last text reported goes on
    };

    HRESULT ReadSection(const CQ7DataModelItem& section)
    {
        const std::int32_t id = section.PropertyId();
        const char* text = SectionStartText(id);
        if (!text) return S_OK;  // not a section of the map (e.g. "dim", "dsm", "evc")
        if (id != kChannelSection) {
            m_overall += 3;
            if (*text) m_lastText = text;
            Report(0, m_lastText);
        }
        const std::int32_t children = section.ChildCount();
        const std::int32_t step = children > 0 ? 100 / children : 0;
        std::int32_t position = 0;
        HRESULT hr = S_OK;
        for (std::int32_t n = 0; hr == S_OK && n < children; ++n) {
            const CQ7DataModelItem* me = section.ChildAt(n);
            if (me->PropertyId() != kEntry) continue;
            const EntryFields f = ReadEntry(*me);
            position += step;
            ReportEntry(id, f, position);
            hr = Apply(id, f);
        }
        return hr;
    }

    // The text a section starts with ("" for the image and sound sections,
    // whose start keeps the last text); null for ids that are no section.
    static const char* SectionStartText(std::int32_t id)
    {
        switch (id) {
        case kChannelSection: return "Reading Channel Data...";
        case kAddressSection: return "Reading Address Data...";
        case kLevelSection: return "Reading Level Data...";
        case kStringSection:
        case kCommandSection: return "Reading String Output Data...";
        case kImageSection:
        case kSoundSection:
        case kSubPageViewSection:
        case kDynDataSection:
        case kDropTargetSection:
        case kDropGroupSection:
        case kPageFlipSection:
        case kLaunchSection: return "";
        default: return nullptr;
        }
    }

    static const char* EntryText(std::int32_t id)
    {
        switch (id) {
        case kSubPageViewSection: return "Reading Sub-Page View data...";
        case kDynDataSection: return "Reading Dyn. Data Button Map data...";
        case kDropTargetSection: return "Reading Drop Target Button Map data...";
        case kDropGroupSection: return "Reading Drop Group Button Map data...";
        case kPageFlipSection: return "Reading PageFlip data...";
        case kLaunchSection: return "Reading App Window data...";
        default: return SectionStartText(id);
        }
    }

    void ReportEntry(std::int32_t id, const EntryFields& f, std::int32_t position)
    {
        if (id == kImageSection) m_lastText = "Reading Image  " + f.file + "...";
        else if (id == kSoundSection) m_lastText = "Reading " + f.file + "...";
        else m_lastText = EntryText(id);
        Report(position, m_lastText);
    }

    void Report(std::int32_t itemValue, const std::string& text)
    {
        m_panel.NotifyProgress(itemValue, m_itemRange, m_overall, m_overallRange, text);
    }

    HRESULT Apply(std::int32_t id, const EntryFields& f)
    {
        CQ7PanelButtonMaps& maps = m_panel.ButtonServiceObject()->ButtonMaps();
        switch (id) {
        case kChannelSection:
            if (!m_skip && PageFound(f))
                m_panel.AddChannelCodeMap(f.port, f.code, f.pageId, f.buttonId, f.pageName, f.buttonName);
            return S_OK;
        case kAddressSection:
            if (!m_skip && PageFound(f))
                m_panel.AddAddressCodeMap(f.port, f.code, f.pageId, f.buttonId, f.pageName, f.buttonName);
            return S_OK;
        case kLevelSection:
            if (!m_skip && PageFound(f))
                m_panel.AddLevelCodeMap(f.port, f.code, f.pageId, f.buttonId, f.pageName, f.buttonName,
                                        f.auxiliary ? VARIANT_TRUE : VARIANT_FALSE);
            return S_OK;
        case kStringSection: return ApplyActionCode(CQ7Panel::CodeMapStringOutput, f);
        case kCommandSection: return ApplyActionCode(CQ7Panel::CodeMapCommandString, f);
        case kImageSection: return ApplyImage(f);
        case kSoundSection: return ApplySound(f);
        case kSubPageViewSection:
            if (m_skip || !PageListed(f.pageId)) return S_OK;
            return maps.AddSubPageViewButtonMap(f.setId, f.pageId, f.buttonId);
        // The dynamic-data and drop entries name their page by id and are
        // taken on their own, without a page lookup.
        case kDynDataSection:
            return maps.AddDynDataButtonMap(f.mappingType, f.sourceName, f.mappingName, f.pageId, f.buttonId);
        case kDropTargetSection: return maps.AddButtonDropTargetMap(f.pageId, f.buttonId, f.pageName, f.buttonName);
        case kDropGroupSection:
            return maps.AddButtonDropGroupMap(f.groupId, f.groupName, f.pageId, f.pageName, f.buttonId,
                                              f.buttonName);
        case kPageFlipSection:
            return m_panel.AddPageFlipActionMap(f.action, f.target, f.pageId, f.buttonId, f.event, f.actionIndex);
        case kLaunchSection:
            return m_panel.AddLaunchActionMap(f.action, f.target, f.pageId, f.buttonId, f.event, f.actionIndex);
        default: return S_OK;
        }
    }

    // Pages by name: case-sensitive in the page list, without regard to case
    // in the popup-page list.
    bool PageFound(const EntryFields& f) const
    {
        if (f.pageId < kFirstPopupHolder) return m_pageNames.count(f.pageName) != 0;
        return m_popupNames.count(TextCompare::ToLower(f.pageName)) != 0;
    }

    bool PageListed(std::int32_t pageId) const
    {
        CPageFileList* entry = nullptr;
        if (pageId < CQ7Panel::kFirstPopupPageID) return m_panel.GetPageFileEntry(pageId, &entry) == S_OK && entry;
        return m_panel.GetPopupPageFileEntry(pageId, &entry) == S_OK && entry;
    }

    HRESULT ApplyActionCode(std::int32_t kind, const EntryFields& f)
    {
        if (m_skip || !PageFound(f)) return S_OK;
        // An event index names one of the events, or 22 for none; any other
        // number belongs to no event and is not filed.
        if (f.event < 0 || f.event > kNoEvent) return S_OK;
        auto entry = std::make_unique<CQXCodeMap>(f.port, 0, nullptr, f.pageId, f.buttonId, f.pageName, f.buttonName,
                                                  VARIANT_FALSE, 0, f.event, 0);
        for (const std::int32_t index : f.actions) entry->AddActionIndex(index);
        m_panel.InsertCodeMap(kind, std::move(entry));
        return S_OK;
    }

    bool BoundToArchive() const { return GetPanelArchiveHost() && m_panel.ArchiveHandle() != -1; }

    // Takes the member of that name out of the archive into the resource
    // folder: 0 and the file's path; 1 when the archive lacks it;
    // E_ACCESSDENIED (traced) when the file would not be a plain file inside
    // the folder; else the archive's error.
    HRESULT Extract(const std::string& name, std::string* path)
    {
        const std::string& folder = m_panel.ResourceFolder();
        if (folder.empty()) return E_FAIL;
        const std::string target = Joined(folder, name);
        struct stat st {};
        // A link or another kind of entry standing at the name would take
        // the extracted data somewhere else.
        if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refuse(name);
        const HRESULT hr = GetPanelArchiveHost()->ExtractMember(m_panel.ArchiveHandle(), name, folder);
        if (hr != S_OK) return hr;
        char base[PATH_MAX];
        char file[PATH_MAX];
        if (!::realpath(folder.c_str(), base) || !::realpath(target.c_str(), file)) return S_FALSE;
        const std::string root = std::string(base) + "/";
        if (std::string(file).compare(0, root.size(), root) != 0) return Refuse(name);
        *path = file;
        return S_OK;
    }

    HRESULT Refuse(const std::string& name)
    {
        TraceAt(__LINE__);
        TraceMessage("ERROR: The resource file %s of the map would lie outside the resource folder; refused\n",
                     name.c_str());
        return E_ACCESSDENIED;
    }

    // A name that is no plain file name is refused, with a trace that does
    // not repeat it (it may hold control characters), and noted.
    bool CheckName(const EntryFields& f, const char* kind)
    {
        if (IsResourceName(f.file)) return true;
        TraceAt(__LINE__);
        TraceMessage("ERROR: A %s name of the map is not a plain file name; refused\n", kind);
        Unusable(kind, f, "its name is not a plain file name");
        return false;
    }

    // Notes a reference of the map that the read could not use.
    void Unusable(const char* kind, const EntryFields& f, const std::string& why)
    {
        std::string text = std::string("the ") + kind + " reference to \"" + Printable(f.file) + "\"";
        if (!f.pageName.empty() || !f.buttonName.empty())
            text += " (page \"" + Printable(f.pageName) + "\", button \"" + Printable(f.buttonName) + "\")";
        text += " is not used: " + why;
        VARIANT mapFile;
        m_panel.GetMapFile(&mapFile);
        m_panel.m_unusableReferences.push_back(
            {mapFile.vt() == VT_BSTR ? mapFile.bstrVal() : std::string(), std::string(), false, std::move(text)});
    }

    // Whether an entry names a user (a page, button or state) rather than
    // only the file.
    static bool NamesUser(const EntryFields& f) { return f.pageId > 0 || f.buttonId > 0 || f.state > 0; }

    // Checks the user an image or sound entry names; false (noted) when the
    // reference cannot be made.
    bool UsableUser(const char* kind, const EntryFields& f)
    {
        if (f.pageId < 1) {
            Unusable(kind, f, "it names no page");
            return false;
        }
        if (!PageFound(f)) {
            // The users among the external buttons take their references
            // when the external buttons are read.
            if (f.pageId < kFirstExternalHolder)
                Unusable(kind, f, "the project has no page \"" + Printable(f.pageName) + "\" with id " +
                                      std::to_string(f.pageId));
            return false;
        }
        return true;
    }

    HRESULT ApplyImage(const EntryFields& f)
    {
        CQ7ColImageMap* images = m_panel.ImageCollection();
        if (!images) return S_OK;
        std::string recordName = f.file;
        if (f.dynamic != 0) {
            // A dynamic image has no file; its record carries the mark.
            recordName = CQ7ColImageMap::kDynamicImageMark + f.file;
            if (!f.file.empty() && !images->FindImage(recordName)) images->AddDynamicImageRecord(f.file, VARIANT_FALSE);
        } else {
            if (!CheckName(f, "image")) return S_OK;
            if (m_panel.IsImageInProject(f.file) == VARIANT_FALSE && BoundToArchive()) {
                std::string path;
                const HRESULT hr = Extract(f.file, &path);
                if (hr == E_ACCESSDENIED) {
                    Unusable("image", f, "its file would lie outside the project's resource folder");
                    return S_OK;
                }
                if (hr == S_OK) {
                    CImageFileInfo info;
                    if (FAILED(CImagingLibrary::GetFileInfo(path, info))) info.Clear();
                    images->InsertImage(CQ7Image(f.file, info.width, info.height, ClampSize(info.fileSize),
                                                 info.bitsPerPixel, &m_panel));
                } else {
                    images->InsertImage(CQ7Image(f.file, 0, 0, 0, 0, &m_panel));
                    m_panel.m_missing.AddImage(f.file);
                    m_fileMissing = true;
                    TraceAt(__LINE__);
                    TraceMessage("ERROR: The image file %s was referenced but not found in the file\n",
                                 f.file.c_str());
                }
            }
        }
        // An entry without a user only lists the file.
        if (m_skip || !NamesUser(f)) return S_OK;
        if (!UsableUser("image", f)) return S_OK;
        // A reference kind names a state's bitmap (0), its mask (1) or a
        // button's touch map (2).
        if (f.referenceType < 0 || f.referenceType > kLastReferenceType) {
            Unusable("image", f, "its reference kind " + std::to_string(f.referenceType) + " is unknown");
            return S_OK;
        }
        if (f.state > 0 || (f.buttonId > 0 && f.referenceType == CQXImageMapEntry::kTouchMap))
            images->AddImageReference(recordName, f.referenceType, f.pageId, f.buttonId, f.state, f.pageName,
                                      f.buttonName, f.count);
        else
            Unusable("image", f, "it names no state");
        return S_OK;
    }

    HRESULT ApplySound(const EntryFields& f)
    {
        CQ7ColSoundMap* sounds = m_panel.SoundCollection();
        if (!sounds || !CheckName(f, "sound")) return S_OK;
        if (m_panel.IsSoundInProject(f.file) == VARIANT_FALSE && BoundToArchive()) {
            std::string path;
            const HRESULT hr = Extract(f.file, &path);
            if (hr == E_ACCESSDENIED) {
                Unusable("sound", f, "its file would lie outside the project's resource folder");
                return S_OK;
            }
            if (hr == S_OK) {
                struct stat st {};
                const std::int64_t size = ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
                sounds->InsertSound(CQ7Sound(f.file, ClampSize(size), &m_panel));
            } else {
                sounds->InsertSound(CQ7Sound(f.file, 0, &m_panel));
                m_panel.m_missing.AddSound(f.file);
                m_fileMissing = true;
                TraceAt(__LINE__);
                TraceMessage("ERROR: The sound file %s was referenced but not found in the file\n", f.file.c_str());
            }
        }
        if (m_skip || !NamesUser(f) || !UsableUser("sound", f)) return S_OK;
        if (f.state > 0)
            sounds->AddSoundReference(f.file, f.pageId, f.buttonId, f.state, f.pageName, f.buttonName);
        else
            Unusable("sound", f, "it names no state");
        return S_OK;
    }

    static std::int32_t ClampSize(std::int64_t size)
    {
        return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size < 0 ? 0 : size);
    }

    CQ7Panel& m_panel;
    std::int32_t m_itemRange;
    std::int32_t m_overall;
    std::int32_t m_overallRange;
    bool m_skip;
    bool m_fileMissing = false;
    std::string m_lastText;
    std::unordered_set<std::string> m_pageNames;
    std::unordered_set<std::string> m_popupNames;
};

HRESULT CQ7Panel::ReadMapData(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                              std::int32_t overallValue, std::int32_t overallRange, VARIANT_BOOL skip)
{
    (void)itemValue;  // each section counts its entries from 0
    if (!root) return E_INVALIDARG;
    const CommandPause pause(*this);
    try {
        CMapReader reader(*this, itemRange, overallValue, overallRange, skip != VARIANT_FALSE);
        return reader.Run(root);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
