// The reader of the panel information member "prj.xma" into a freshly made
// panel: the properties through the panel's own setters, the page and
// popup-page lists, the IR port list and the feature counts, then the
// checks that decide whether the project opens (a named page, the graphics
// and applications versions of the installation, a panel type).
#include "model/panel/CQ7Panel.h"
#include "model/hosts/IQ7PanelDocHost.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr HRESULT kPageListTypeUnknown = MakeHResult(0xF0000800u);
constexpr HRESULT kNoNamedPage = MakeHResult(0xF0000802u);
constexpr HRESULT kListFull = MakeHResult(0xF0000805u);
constexpr HRESULT kAppsVersionTooNew = MakeHResult(0xF000081Cu);
constexpr HRESULT kGraphicsVersionTooNew = MakeHResult(0xF0000828u);
constexpr HRESULT kNoPanelType = MakeHResult(0xF0000842u);
constexpr std::int32_t kMaxPaletteId = 255;

const char* const kSource = "Q7PanelSerialization";

void TraceRead(const char* text, int line) { TraceText(text, TracePlace{kSource, line}); }

using Setter = HRESULT (CQ7Panel::*)(const VARIANT&);

struct SetterRow {
    std::int32_t id;
    Setter setter;
};

// The properties the member hands straight to the panel's setters, which
// check the value's type and range. Ids not listed here or handled by the
// reader itself are skipped.
constexpr SetterRow kSetters[] = {
    {0x102, &CQ7Panel::SetPanelID},
    {0x105, &CQ7Panel::SetProtection},
    {0x106, &CQ7Panel::SetPassword},  // arrives deciphered; never traced
    {0x107, &CQ7Panel::SetGraphicsVersion},
    {0x108, &CQ7Panel::SetQ8appsVersion},
    {0x109, &CQ7Panel::SetMapFile},
    {0x10b, &CQ7Panel::SetFontFile},
    {0x10c, &CQ7Panel::SetThemeFile},
    {0x10f, &CQ7Panel::SetExternalButtonFile},
    {0x110, &CQ7Panel::SetAppFile},
    {0x111, &CQ7Panel::SetFileVersion},
    {0x112, &CQ7Panel::SetDesignVersion},
    {0x113, &CQ7Panel::SetPanelType},
    {0x114, &CQ7Panel::SetFileRevision},
    {0x115, &CQ7Panel::SetUserProfile},
    {0x116, &CQ7Panel::SetDealerId},
    {0x117, &CQ7Panel::SetJobName},
    {0x118, &CQ7Panel::SetSalesOrder},
    {0x119, &CQ7Panel::SetPurchaseOrder},
    {0x11a, &CQ7Panel::SetJobComment},
    {0x11b, &CQ7Panel::SetDesignerId},
    {0x11c, &CQ7Panel::SetCreationDate},
    {0x11d, &CQ7Panel::SetRevisionDate},
    {0x11e, &CQ7Panel::SetLastSaveDate},
    {0x121, &CQ7Panel::SetPortCount},
    {0x122, &CQ7Panel::SetSetupPort},
    {0x123, &CQ7Panel::SetAddressCount},
    {0x124, &CQ7Panel::SetChannelCount},
    {0x125, &CQ7Panel::SetLevelCount},
    {0x126, &CQ7Panel::SetPowerUpPage},
    {0x128, &CQ7Panel::SetFeedbackBlinkRate},
    {0x129, &CQ7Panel::SetStartupString},
    {0x12a, &CQ7Panel::SetWakeupString},
    {0x12b, &CQ7Panel::SetSleepString},
    {0x12c, &CQ7Panel::SetStandbyString},
    {0x12d, &CQ7Panel::SetShutdownString},
    {0x12e, &CQ7Panel::SetIdlePage},
    {0x12f, &CQ7Panel::SetIdleTimeout},
    {0x130, &CQ7Panel::SetExtButtonsKey},
    {0x131, &CQ7Panel::SetScreenWidth},
    {0x132, &CQ7Panel::SetScreenHeight},
    {0x133, &CQ7Panel::SetScreenRefresh},
    {0x134, &CQ7Panel::SetScreenRotate},
    {0x135, &CQ7Panel::SetScreenDescription},
    {0x136, &CQ7Panel::SetPageTracking},
    {0x137, &CQ7Panel::SetCursor},
    {0x138, &CQ7Panel::SetBrightness},
    {0x14c, &CQ7Panel::SetLightSensorLevelPort},
    {0x14d, &CQ7Panel::SetLightSensorLevelCode},
    {0x14e, &CQ7Panel::SetLightSensorChannelPort},
    {0x14f, &CQ7Panel::SetLightSensorChannelCode},
    {0x150, &CQ7Panel::SetMotionSensorChannelPort},
    {0x151, &CQ7Panel::SetMotionSensorChannelCode},
    {0x152, &CQ7Panel::SetBatteryLevelPort},
    {0x153, &CQ7Panel::SetBatteryLevelCode},
    {0x154, &CQ7Panel::SetIrPortORV38Emit},
    {0x155, &CQ7Panel::SetIrPortORV455Emit},
    {0x156, &CQ7Panel::SetIrPortORV38Recv},
    {0x157, &CQ7Panel::SetIrPortORV455Recv},
    {0x15a, &CQ7Panel::SetCradleChannelPort},
    {0x15b, &CQ7Panel::SetCradleChannelCode},
    {0x15c, &CQ7Panel::SetUniqueID},
    {0x15d, &CQ7Panel::SetAppCreated},
    {0x15e, &CQ7Panel::SetBuildNumber},
    {0x15f, &CQ7Panel::SetAppModified},
    {0x160, &CQ7Panel::SetBuildNumberMod},
    {0x161, &CQ7Panel::SetBuildStatusMod},
    {0x166, &CQ7Panel::SetColorChoice},
    {0x167, &CQ7Panel::SetSpecifyPortCount},
    {0x168, &CQ7Panel::SetSpecifyChanCount},
    {0x169, &CQ7Panel::SetMarqueeSpeed},
    {0x16a, &CQ7Panel::SetSetupPagesProject},
    {0x16b, &CQ7Panel::SetVoipCommandPort},
};

const SetterRow* FindSetter(std::int32_t id)
{
    const auto* end = std::end(kSetters);
    const auto* row = std::lower_bound(std::begin(kSetters), end, id,
                                       [](const SetterRow& r, std::int32_t key) { return r.id < key; });
    return row != end && row->id == id ? row : nullptr;
}

// A child's value; false (traced) when it cannot be read. An empty value
// reads as an empty text.
bool ReadValue(const CQ7DataModelItem& item, VARIANT* value, int line)
{
    if (item.GetValue(value) != S_OK) {
        TraceRead("ERROR: Error retrieving value from DataModelItem\n", line);
        return false;
    }
    if (value->vt() == VT_EMPTY) *value = VARIANT::Bstr("");
    return true;
}

bool AsInt(const VARIANT& v, std::int32_t* out)
{
    switch (v.vt()) {
    case VT_I2: *out = v.iVal(); return true;
    case VT_I4: *out = v.lVal(); return true;
    default: return false;
    }
}

std::string AsText(const VARIANT& v) { return v.vt() == VT_BSTR ? v.bstrVal() : std::string(); }

// Restores the panel's current command on every way out of the read.
class CommandRestorer {
public:
    explicit CommandRestorer(CQ7Panel& panel) : m_panel(panel), m_saved(panel.GetCommand())
    {
        panel.SetCommand(nullptr);
    }
    ~CommandRestorer() { Restore(); }
    void Restore()
    {
        if (m_done) return;
        m_panel.SetCommand(m_saved);
        m_done = true;
    }

private:
    CQ7Panel& m_panel;
    CQ8Command* m_saved;
    bool m_done = false;
};

}  // namespace

HRESULT CQ7Panel::ReadPageList(CQ7DataModelItem* list, bool* namedEntry, std::int32_t itemRange,
                               std::int32_t overallValue, std::int32_t overallRange)
{
    if (!list) return E_INVALIDARG;
    const std::int32_t count = list->ChildCount();
    if (count == 0) return S_OK;
    const CQ7DataModelItem* type = list->ChildAt(0);
    if (type->PropertyId() != 0x13a) {
        TraceRead("ERROR: Unexpected token in pageList\n", __LINE__);
        return S_FALSE;
    }
    VARIANT value;
    if (type->GetValue(&value) != S_OK) {
        TraceRead("ERROR: Error retrieving value from DataModelItem\n", __LINE__);
        return E_INVALIDARG;
    }
    const std::string kind = AsText(value);
    if (kind.empty() || (kind != "page" && kind != "subpage")) {
        TraceRead("ERROR: Value other than page or subpage on a pageList tag\n", __LINE__);
        return kind.empty() ? E_INVALIDARG : kPageListTypeUnknown;
    }
    const bool popup = kind == "subpage";
    const float step = 100.0f / static_cast<float>(count);
    float position = 0.0f;

    HRESULT hr = S_OK;
    for (std::int32_t n = 1; n < count && (hr == S_OK || hr == kListFull); ++n) {
        hr = S_OK;
        std::unique_ptr<CPageFileList> entry;
        try {
            entry = std::make_unique<CPageFileList>(std::int16_t{-1});
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (popup) entry->SetPopupType(VARIANT::I2(1));
        std::int32_t pageId = 0;
        const CQ7DataModelItem* child = list->ChildAt(n);
        for (std::int32_t c = 0; child->PropertyId() == 0x13e && c < child->ChildCount() && hr == S_OK; ++c) {
            const CQ7DataModelItem* field = child->ChildAt(c);
            VARIANT v;
            if (!ReadValue(*field, &v, __LINE__)) {
                hr = E_INVALIDARG;
                break;
            }
            const std::string text = AsText(v);
            switch (field->PropertyId()) {
            case 0x13f: {
                if (text.empty()) break;
                *namedEntry = true;
                if (CheckNameInUse(text) == S_OK) {
                    entry->SetName(VARIANT::Bstr(text));
                    break;
                }
                std::string unique = "DUPLICATE " + text;
                MakeUniqueName(&unique, kNumberSuffix);
                entry->SetName(VARIANT::Bstr(unique));
                TraceRead(popup ? "ERROR: Duplicate Popup Page Name encountered\n"
                                : "ERROR: Duplicate Page Name encountered\n",
                          __LINE__);
                break;
            }
            case 0x140:
                if (v.vt() == VT_I4) pageId = v.lVal();
                break;
            case 0x141: {
                if (text.empty()) break;
                if (!IsFileNameInUse(text)) {
                    entry->SetFile(VARIANT::Bstr(text));
                    break;
                }
                std::string unique = "DUPLICATE " + text;
                MakeUniqueName(&unique, kNumberSuffix);
                for (long k = 2; IsFileNameInUse(unique); ++k) unique = "DUPLICATE " + text + " (" + std::to_string(k) + ")";
                entry->SetFile(VARIANT::Bstr(unique));
                // The page is still stored under the name it was listed with.
                entry->SetStoredFile(text);
                TraceRead(popup ? "ERROR: Duplicate Popup Page FileName encountered\n"
                                : "ERROR: Duplicate Page FileName encountered\n",
                          __LINE__);
                break;
            }
            case 0x142:
                if (popup && !text.empty()) entry->SetGroup(VARIANT::Bstr(text));
                break;
            case 0x143: {
                if (v.vt() == VT_BSTR && text.empty()) break;
                std::int32_t flag = -1;
                if (!AsInt(v, &flag)) flag = v.vt() == VT_BOOL ? (v.boolVal() ? -1 : 0) : (text == "0" ? 0 : -1);
                entry->SetIsValid(flag == 0 ? 0 : -1);
                break;
            }
            case 0x144:
                if (popup && v.vt() == VT_I2) entry->SetPopupType(VARIANT::I2(v.iVal() == 0 ? 1 : v.iVal()));
                break;
            default: TraceRead("ERROR: Unexpected token in pageList\n", __LINE__); break;
            }
        }
        if (hr == S_OK) {
            std::int16_t valid = 0;
            entry->GetIsValid(&valid);
            if (valid != 0) {
                entry->SetPageID(pageId > 0 ? pageId : 0);
                hr = popup ? AddPopupPageFileEntry(&entry, pageId) : AddPageFileEntry(&entry, pageId);
                // A full list drops the entry and reads on.
                if (hr == kListFull) hr = S_OK;
            }
        }
        position += step;
        NotifyProgress(static_cast<std::int32_t>(position), itemRange, popup ? 12 : overallValue, overallRange,
                       "Reading Panel Information...");
    }
    return hr == kListFull ? S_OK : hr;
}

HRESULT CQ7Panel::ReadIRPortList(CQ7DataModelItem* item)
{
    if (!item) return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (std::int32_t n = 0; n < item->ChildCount() && SUCCEEDED(hr); ++n) {
        const CQ7DataModelItem* entry = item->ChildAt(n);
        if (entry->PropertyId() != 0x3001) continue;
        std::int32_t number = 0;
        std::int32_t port = 0;
        for (std::int32_t c = 0; c < entry->ChildCount(); ++c) {
            const CQ7DataModelItem* field = entry->ChildAt(c);
            VARIANT v;
            if (field->GetValue(&v) != S_OK) {
                TraceRead("ERROR: Error retrieving value from DataModelItem\n", __LINE__);
                hr = E_INVALIDARG;
                break;
            }
            std::int32_t value = 0;
            if (field->PropertyId() == 0x3002 && AsInt(v, &value)) number = static_cast<std::int16_t>(value);
            if (field->PropertyId() == 0x3003 && AsInt(v, &value)) port = value;
        }
        if (hr == S_OK && port > 0) m_devices.LoadUserIRPort(number, port);
    }
    return hr;
}

HRESULT CQ7Panel::ReadFirmwareFeatureList(CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != 0x2501) return E_INVALIDARG;
    for (std::int32_t n = 0; n < item->ChildCount(); ++n) {
        const CQ7DataModelItem* feature = item->ChildAt(n);
        if (feature->PropertyId() != 0x2502) continue;
        std::int32_t id = 12;
        std::int32_t count = 0;
        for (std::int32_t c = 0; c < feature->ChildCount(); ++c) {
            const CQ7DataModelItem* field = feature->ChildAt(c);
            VARIANT v;
            if (field->GetValue(&v) != S_OK) continue;
            if (field->PropertyId() == 0x2503) AsInt(v, &id);
            if (field->PropertyId() == 0x2504) AsInt(v, &count);
        }
        // The counts are taken as stored: the objects read later do not
        // count themselves while the project is read. Ids of no feature
        // this program knows are skipped (12 stands for a missing id).
        if (count > 0 && id >= FeatureMinimumVersion && id <= FeatureStateTintmaskImage) m_featureUse[id] = count;
    }
    return S_OK;
}

HRESULT CQ7Panel::ReadPanelInfo(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                                std::int32_t overallValue, std::int32_t overallRange)
{
    (void)itemValue;
    if (!root) return E_INVALIDARG;
    m_settings.PowerUpPopups().clear();
    CommandRestorer command(*this);

    HRESULT result = S_OK;
    bool formatSeen = false;
    bool paletteListSeen = false;
    bool namedEntry = false;
    std::string colorFile;
    std::int32_t activePalette = 0;
    try {
        for (std::int32_t n = 0; n < root->ChildCount() && result == S_OK; ++n) {
            CQ7DataModelItem* child = root->ChildAt(n);
            VARIANT value;
            if (!ReadValue(*child, &value, __LINE__)) result = E_INVALIDARG;
            const std::int32_t id = child->PropertyId();
            switch (id) {
            case 0x104: SetFormatVersion(value); formatSeen = true; break;
            case 0x10a: colorFile = AsText(value); break;
            case 0x127: m_settings.PowerUpPopups().push_back(AsText(value)); break;
            case 0x139: {
                const HRESULT hr = ReadPageList(child, &namedEntry, itemRange, overallValue, overallRange);
                if (result == S_OK) result = hr;
                break;
            }
            case 0x147: {
                std::int32_t flag = 0;
                if (value.vt() == VT_BOOL) flag = value.boolVal() ? 1 : 0;
                else AsInt(value, &flag);
                SetGeneratedFilenames(VARIANT::Bool(flag != 0));
                break;
            }
            case 0x158:
            case 0x159: SetIrPortUser1(id == 0x158 ? 1 : 2, value); break;
            case 0x162: AsInt(value, &activePalette); break;
            case 0x16c: {
                const HRESULT hr = ReadIRPortList(child);
                if (result == S_OK && FAILED(hr)) result = hr;
                break;
            }
            case 0x2501: ReadFirmwareFeatureList(child); break;
            case 0x6501:
                // A palette that cannot be read is skipped; the list's own
                // result does not decide whether the project opens.
                ReadPaletteList(child);
                paletteListSeen = true;
                break;
            case 0x16d:
                // A damaged set is left out; the others are read and the
                // project opens.
                m_subPageSets.ReadData(child);
                break;
            case 0x2101:
                // A resource that cannot be read is left out; the project
                // opens with the others.
                ReadResourceList(child);
                break;
            // Sub-page sets (0x16d), drop groups (0x16e) and the dynamic
            // resource lists (0x2101) are read by their objects' readers
            // once the panel keeps them; until then they are skipped.
            default:
                if (const SetterRow* row = FindSetter(id)) (this->*(row->setter))(value);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        if (result == S_OK) result = E_OUTOFMEMORY;
    }

    // Palette ids run from 1 to 255; the setter takes only the number of a
    // palette the panel holds.
    if (activePalette > 0 && activePalette <= kMaxPaletteId) SetActivePalette(VARIANT::I4(activePalette));
    if (!paletteListSeen && !colorFile.empty()) {
        // An older project keeps its one palette in a colour file: its
        // colours become the active palette's, and the member goes at the
        // next save once they have been read.
        ConvertColorFile(colorFile);
    }
    if (!Palettes().Find(ActivePalette())) {
        // The list removed the palette the panel was made with and named no
        // active one: the lowest palette read becomes active, so that
        // palette-index colours keep resolving.
        const std::vector<std::int32_t> numbers = Palettes().Numbers();
        if (!numbers.empty()) SetActivePalette(VARIANT::I4(numbers.front()));
    }
    command.Restore();
    if (!formatSeen) SetFormatVersion(VARIANT::I2(1));
    if (!namedEntry && result == S_OK) result = kNoNamedPage;

    std::int32_t installedGraphics = 0;
    if (!m_docManager || m_docManager->GetPanelTypeGraphicsVersion(m_settings.PanelType(), &installedGraphics) != S_OK)
        installedGraphics = 0;
    if (m_settings.GraphicsVersion() > installedGraphics) {
        result = kGraphicsVersionTooNew;
    } else if (SUCCEEDED(result)) {
        // The catalogue version is a value of its own: when it cannot be read
        // the check is left out rather than made against another version.
        std::int32_t installedApps = 0;
        if (m_docManager && m_docManager->GetAppsCatalogueVersion(&installedApps) == S_OK) {
            if (m_settings.Q8appsVersion() > installedApps) result = kAppsVersionTooNew;
        } else {
            TraceRead("INFO: The applications catalogue version could not be read; its check is skipped\n",
                      __LINE__);
        }
    }
    if (m_settings.PanelType().empty()) result = kNoPanelType;
    return result;
}
