// The reader of the panel information member "prj.xma" into a freshly made
// panel: the properties through the panel's own setters, the page and
// popup-page lists, the IR port list and the feature counts, then the
// checks that decide whether the project opens (a named page, the graphics
// and applications versions of the installation, a panel type).
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ8DropGroupContainer.h"
#include "model/hosts/IQ7PanelDocHost.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace {

// These codes have the top bit set, so they count as failures for SUCCEEDED and FAILED. S_FALSE,
// which ReadPageList can also return, does not.
constexpr HRESULT kPageListTypeUnknown = MakeHResult(0xF0000800u);
constexpr HRESULT kNoNamedPage = MakeHResult(0xF0000802u);
// The same value the id lists give for a full table and for a requested id outside the range.
// ReadPageList treats both as an entry to leave out, not as a failed read.
constexpr HRESULT kListFull = MakeHResult(0xF0000805u);
constexpr HRESULT kAppsVersionTooNew = MakeHResult(0xF000081Cu);
constexpr HRESULT kGraphicsVersionTooNew = MakeHResult(0xF0000828u);
constexpr HRESULT kNoPanelType = MakeHResult(0xF0000842u);
constexpr std::int32_t kMaxPaletteId = 255;

const char* const kSource = "Q7PanelSerialization";

// The line comes from the caller, because __LINE__ written here would give this function's own
// line for every message.
void TraceRead(const char* text, int line) { TraceText(text, TracePlace{kSource, line}); }

using Setter = HRESULT (CQ7Panel::*)(const VARIANT&);

// Pairs a property id with the panel setter that takes its value unchanged. A property that needs
// conversion, or has to wait for another one, belongs in the switch of ReadPanelInfo instead.
struct SetterRow {
    std::int32_t id;
    Setter setter;
};

// The properties the member hands straight to the panel's setters, which
// check the value's type and range. Ids not listed here or handled by the
// reader itself are skipped.
constexpr SetterRow kSetters[] = {
    {kPropPanelId, &CQ7Panel::SetPanelID},
    {kPropPanelProtection, &CQ7Panel::SetProtection},
    {kPropPanelProtectionPassword, &CQ7Panel::SetPassword},  // arrives deciphered; never traced
    {kPropPanelGraphicsVersion, &CQ7Panel::SetGraphicsVersion},
    {kPropPanelQ8AppsVersion, &CQ7Panel::SetQ8appsVersion},
    {kPropPanelMapFile, &CQ7Panel::SetMapFile},
    {kPropPanelFontFile, &CQ7Panel::SetFontFile},
    {kPropPanelThemeFile, &CQ7Panel::SetThemeFile},
    {kPropPanelExternalButtonFile, &CQ7Panel::SetExternalButtonFile},
    {kPropPanelAppsFile, &CQ7Panel::SetAppFile},
    {kPropPanelFileFormatVersion, &CQ7Panel::SetFileVersion},
    {kPropPanelDesignerVersion, &CQ7Panel::SetDesignVersion},
    {kPropPanelPanelType, &CQ7Panel::SetPanelType},
    {kPropPanelFileRevision, &CQ7Panel::SetFileRevision},
    {kPropPanelUserProfile, &CQ7Panel::SetUserProfile},
    {kPropPanelDealerId, &CQ7Panel::SetDealerId},
    {kPropPanelJobName, &CQ7Panel::SetJobName},
    {kPropPanelSalesOrder, &CQ7Panel::SetSalesOrder},
    {kPropPanelPurchaseOrder, &CQ7Panel::SetPurchaseOrder},
    {kPropPanelJobComment, &CQ7Panel::SetJobComment},
    {kPropPanelDesignerId, &CQ7Panel::SetDesignerId},
    {kPropPanelCreationDate, &CQ7Panel::SetCreationDate},
    {kPropPanelRevisionDate, &CQ7Panel::SetRevisionDate},
    {kPropPanelLastSaveDate, &CQ7Panel::SetLastSaveDate},
    {kPropPanelPortCount, &CQ7Panel::SetPortCount},
    {kPropPanelSetupPort, &CQ7Panel::SetSetupPort},
    {kPropPanelAddressCount, &CQ7Panel::SetAddressCount},
    {kPropPanelChannelCount, &CQ7Panel::SetChannelCount},
    {kPropPanelLevelCount, &CQ7Panel::SetLevelCount},
    {kPropPanelPowerUpPage, &CQ7Panel::SetPowerUpPage},
    {kPropPanelBlinkRate, &CQ7Panel::SetFeedbackBlinkRate},
    {kPropPanelStartupString, &CQ7Panel::SetStartupString},
    {kPropPanelWakeupString, &CQ7Panel::SetWakeupString},
    {kPropPanelSleepString, &CQ7Panel::SetSleepString},
    {kPropPanelStandByString, &CQ7Panel::SetStandbyString},
    {kPropPanelShutdownString, &CQ7Panel::SetShutdownString},
    {kPropPanelIdlePage, &CQ7Panel::SetIdlePage},
    {kPropPanelIdleTimeout, &CQ7Panel::SetIdleTimeout},
    {kPropPanelExternalButtonsKey, &CQ7Panel::SetExtButtonsKey},
    {kPropPanelScreenWidth, &CQ7Panel::SetScreenWidth},
    {kPropPanelScreenHeight, &CQ7Panel::SetScreenHeight},
    {kPropPanelRefreshRate, &CQ7Panel::SetScreenRefresh},
    {kPropPanelScreenRotation, &CQ7Panel::SetScreenRotate},
    {kPropPanelScreenDescription, &CQ7Panel::SetScreenDescription},
    {kPropPanelPageTracking, &CQ7Panel::SetPageTracking},
    {kPropPanelCursorOn, &CQ7Panel::SetCursor},
    {kPropPanelBrightness, &CQ7Panel::SetBrightness},
    {kPropPanelLightSensorLevelPort, &CQ7Panel::SetLightSensorLevelPort},
    {kPropPanelLightSensorLevelCode, &CQ7Panel::SetLightSensorLevelCode},
    {kPropPanelLightSensorChannelPort, &CQ7Panel::SetLightSensorChannelPort},
    {kPropPanelLightSensorChannelCode, &CQ7Panel::SetLightSensorChannelCode},
    {kPropPanelMotionSensorChannelPort, &CQ7Panel::SetMotionSensorChannelPort},
    {kPropPanelMotionSensorChannelCode, &CQ7Panel::SetMotionSensorChannelCode},
    {kPropPanelBatteryLevelPort, &CQ7Panel::SetBatteryLevelPort},
    {kPropPanelBatteryLevelCode, &CQ7Panel::SetBatteryLevelCode},
    {kPropPanelOrv38KHzIrEmitterPort, &CQ7Panel::SetIrPortORV38Emit},
    {kPropPanelOrv455KHzIrEmitterPort, &CQ7Panel::SetIrPortORV455Emit},
    {kPropPanelOrv38KHzIrReceiverPort, &CQ7Panel::SetIrPortORV38Recv},
    {kPropPanelOrv455KHzIrReceiverPort, &CQ7Panel::SetIrPortORV455Recv},
    {kPropPanelCradleChannelPort, &CQ7Panel::SetCradleChannelPort},
    {kPropPanelCradleChannelCode, &CQ7Panel::SetCradleChannelCode},
    {kPropPanelUniqueId, &CQ7Panel::SetUniqueID},
    {kPropPanelCreatedWithApplication, &CQ7Panel::SetAppCreated},
    {kPropPanelCreatedWithBuildNumber, &CQ7Panel::SetBuildNumber},
    {kPropPanelModifiedWithApplication, &CQ7Panel::SetAppModified},
    {kPropPanelModifiedWithBuildNumber, &CQ7Panel::SetBuildNumberMod},
    {kPropPanelModifiedWithBuildType, &CQ7Panel::SetBuildStatusMod},
    {kPropPanelColorChoice, &CQ7Panel::SetColorChoice},
    {kPropPanelSpecifyPortCount, &CQ7Panel::SetSpecifyPortCount},
    {kPropPanelSpecifyChannelCount, &CQ7Panel::SetSpecifyChanCount},
    {kPropPanelMarqueeSpeed, &CQ7Panel::SetMarqueeSpeed},
    {kPropPanelIsSetupPagesProject, &CQ7Panel::SetSetupPagesProject},
    {kPropPanelVoIPCommandPort, &CQ7Panel::SetVoipCommandPort},
};

// A binary search, so the rows of kSetters have to stand in ascending id order. A row added out of
// order can be missed, and its property is then skipped without a trace.
const SetterRow* FindSetter(std::int32_t id)
{
    const auto* end = std::end(kSetters);
    const auto* row = std::lower_bound(std::begin(kSetters), end, id,
                                       [](const SetterRow& r, std::int32_t key) { return r.id < key; });
    // The search stops at the first row whose id is not below the key. That may be a row with a
    // higher id, or the end of the table, and both mean that the id has no setter.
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
    // The setters get the variant itself, so an empty value has to become text here. Callers that
    // use AsText would see an empty string either way.
    if (value->vt() == VT_EMPTY) *value = VARIANT::Bstr("");
    return true;
}

// Takes the two integer types only and leaves the output alone for anything else. Callers
// therefore preset the value that stands for a missing number, and handle VT_BOOL themselves.
bool AsInt(const VARIANT& v, std::int32_t* out)
{
    switch (v.vt()) {
    case VT_I2: *out = v.iVal(); return true;
    case VT_I4: *out = v.lVal(); return true;
    default: return false;
    }
}

// A value of another type reads as empty text, so a number stored where a name belongs counts as
// no name.
std::string AsText(const VARIANT& v) { return v.vt() == VT_BSTR ? v.bstrVal() : std::string(); }

// Restores the panel's current command on every way out of the read.
class CommandRestorer {
public:
    // The current command is saved in the initialiser list, before the body clears it. Reading it
    // after the clearing would save null and lose the command.
    explicit CommandRestorer(CQ7Panel& panel) : m_panel(panel), m_saved(panel.GetCommand())
    {
        panel.SetCommand(nullptr);
    }
    ~CommandRestorer() { Restore(); }
    // Runs its work once. ReadPanelInfo calls it before its final checks, and the destructor's
    // later call then does nothing, so a command set in between is not overwritten.
    void Restore()
    {
        if (m_done) return;
        m_panel.SetCommand(m_saved);
        m_done = true;
    }

private:
    CQ7Panel& m_panel;
    // Held but not owned: the command has to outlive the read, since this pointer is handed back
    // to the panel.
    CQ8Command* m_saved;
    bool m_done = false;
};

}  // namespace

// Reads one list, either pages or popup pages: the first child names the kind and the others are
// the entries. namedEntry is set but not cleared here, so one flag can serve several lists. A
// first child of another kind gives S_FALSE, an unreadable or empty kind E_INVALIDARG, and any
// other word kPageListTypeUnknown. Entries added before a failure stay in the panel.
HRESULT CQ7Panel::ReadPageList(CQ7DataModelItem* list, bool* namedEntry, std::int32_t itemRange,
                               std::int32_t overallValue, std::int32_t overallRange)
{
    if (!list) return E_INVALIDARG;
    const std::int32_t count = list->ChildCount();
    // An empty list is no error by itself. Leaving here also keeps ChildAt(0) and the division by
    // count below from running without children.
    if (count == 0) return S_OK;
    const CQ7DataModelItem* type = list->ChildAt(0);
    // The kind has to come first, because it decides which list takes the entries and which fields
    // apply to them.
    if (type->PropertyId() != kPropPanelType) {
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
    // The count includes the leading type child, so the position ends below 100: with 5 children
    // the step is 20 and the four entries end at 80.
    const float step = 100.0f / static_cast<float>(count);
    float position = 0.0f;

    HRESULT hr = S_OK;
    // Starts at 1 to pass over the type child. A result other than S_OK, S_FALSE included, ends
    // the list, except for a full list, which is turned back into S_OK below.
    for (std::int32_t n = 1; n < count && (hr == S_OK || hr == kListFull); ++n) {
        hr = S_OK;
        std::unique_ptr<CPageFileList> entry;
        try {
            entry = std::make_unique<CPageFileList>(std::int16_t{-1});
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        // The type for a popup page whose entry carries no popup type of its own.
        if (popup) entry->SetPopupType(VARIANT::I2(1));
        // Stays 0 when the entry has no usable id, which asks the list for an automatic one: the
        // lowest free slot.
        std::int32_t pageId = 0;
        const CQ7DataModelItem* child = list->ChildAt(n);
        for (std::int32_t c = 0; child->PropertyId() == kPropPanelPageEntry && c < child->ChildCount() && hr == S_OK;
             ++c) {
            const CQ7DataModelItem* field = child->ChildAt(c);
            VARIANT v;
            // An unreadable field ends the whole list, not just this entry. The entry has not been
            // handed over yet, so its unique_ptr deletes it.
            if (!ReadValue(*field, &v, __LINE__)) {
                hr = E_INVALIDARG;
                break;
            }
            const std::string text = AsText(v);
            switch (field->PropertyId()) {
            case kPropPanelName: {
                if (text.empty()) break;
                *namedEntry = true;
                // S_OK means that the name is free. The entry joins the list only after all its
                // fields are read, so it cannot clash with itself: of two equal names the first
                // read keeps it and the later one is changed.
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
            case kPropPanelPageId:
                // Only a VT_I4 value counts. With any other type the id stays 0 and the entry gets
                // an automatic one.
                if (v.vt() == VT_I4) pageId = v.lVal();
                break;
            case kPropPanelFile: {
                if (text.empty()) break;
                if (!IsFileNameInUse(text)) {
                    entry->SetFile(VARIANT::Bstr(text));
                    break;
                }
                std::string unique = "DUPLICATE " + text;
                MakeUniqueName(&unique, kNumberSuffix);
                // MakeUniqueName is the step used for page names, so the result is checked against
                // the member files as well. Each try starts again from the listed name: "DUPLICATE
                // a (2)", then "DUPLICATE a (3)", not a suffix on a suffix.
                for (long k = 2; IsFileNameInUse(unique); ++k) unique = "DUPLICATE " + text + " (" + std::to_string(k) + ")";
                entry->SetFile(VARIANT::Bstr(unique));
                // The page is still stored under the name it was listed with.
                entry->SetStoredFile(text);
                TraceRead(popup ? "ERROR: Duplicate Popup Page FileName encountered\n"
                                : "ERROR: Duplicate Page FileName encountered\n",
                          __LINE__);
                break;
            }
            case kPropPanelPopupGroup:
                if (popup && !text.empty()) entry->SetGroup(VARIANT::Bstr(text));
                break;
            case kPropPanelIsValid: {
                // An empty value says nothing about validity, so the entry keeps the flag it was
                // made with.
                if (v.vt() == VT_BSTR && text.empty()) break;
                std::int32_t flag = -1;
                // Integers are taken as they are, booleans become -1 or 0, and for text only "0"
                // means invalid. The next line folds the result to 0 or -1, so a stored 1 becomes
                // -1.
                if (!AsInt(v, &flag)) flag = v.vt() == VT_BOOL ? (v.boolVal() ? -1 : 0) : (text == "0" ? 0 : -1);
                entry->SetIsValid(flag == 0 ? 0 : -1);
                break;
            }
            case kPropPanelPopupType:
                // A stored 0 is turned into 1, the default set above, while other values pass
                // unchanged, such as 2 for a sub-page.
                if (popup && v.vt() == VT_I2) entry->SetPopupType(VARIANT::I2(v.iVal() == 0 ? 1 : v.iVal()));
                break;
            default: TraceRead("ERROR: Unexpected token in pageList\n", __LINE__); break;
            }
        }
        if (hr == S_OK) {
            // Preset to 0, so an entry whose flag is not delivered is treated as invalid and
            // dropped.
            std::int16_t valid = 0;
            entry->GetIsValid(&valid);
            if (valid != 0) {
                entry->SetPageID(pageId > 0 ? pageId : 0);
                // The add takes the entry over and deletes it on failure, so it must not be used
                // after this line. The full-list code also covers an id outside the range: a page
                // with id 600 is left out and the next entry is read.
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

// Loads the number and port pairs into the devices. The first unreadable field ends the read with
// E_INVALIDARG, and the pairs loaded before it stay.
HRESULT CQ7Panel::ReadIRPortList(CQ7DataModelItem* item)
{
    if (!item) return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (std::int32_t n = 0; n < item->ChildCount() && SUCCEEDED(hr); ++n) {
        const CQ7DataModelItem* entry = item->ChildAt(n);
        if (entry->PropertyId() != kPropUserIrPortEntry) continue;
        std::int32_t number = 0;
        std::int32_t port = 0;
        for (std::int32_t c = 0; c < entry->ChildCount(); ++c) {
            const CQ7DataModelItem* field = entry->ChildAt(c);
            VARIANT v;
            if (field->GetValue(&v) != S_OK) {
                TraceRead("ERROR: Error retrieving value from DataModelItem\n", __LINE__);
                hr = E_INVALIDARG;
                // Leaves only the field loop; the failed hr then ends the outer loop too.
                break;
            }
            std::int32_t value = 0;
            if (field->PropertyId() == kPropUserIrPortId && AsInt(v, &value)) number = static_cast<std::int16_t>(value);
            if (field->PropertyId() == kPropUserIrPortValue && AsInt(v, &value)) port = value;
        }
        // Done after all fields are read, so number and port may come in either order. A missing
        // port is still 0 and the pair is skipped.
        if (hr == S_OK && port > 0) m_devices.LoadUserIRPort(number, port);
    }
    return hr;
}

// Lenient, unlike the port list: an unreadable field keeps its preset and the read goes on. When a
// feature is listed twice, the later count replaces the earlier one.
HRESULT CQ7Panel::ReadFirmwareFeatureList(CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != kPropFirmwareFeatureList) return E_INVALIDARG;
    for (std::int32_t n = 0; n < item->ChildCount(); ++n) {
        const CQ7DataModelItem* feature = item->ChildAt(n);
        if (feature->PropertyId() != kPropFirmwareFeature) continue;
        std::int32_t id = 12;
        std::int32_t count = 0;
        for (std::int32_t c = 0; c < feature->ChildCount(); ++c) {
            const CQ7DataModelItem* field = feature->ChildAt(c);
            VARIANT v;
            if (field->GetValue(&v) != S_OK) continue;
            if (field->PropertyId() == kPropFirmwareFeatureId) AsInt(v, &id);
            if (field->PropertyId() == kPropFirmwareUsageCount) AsInt(v, &count);
        }
        // The counts are taken as stored: the objects read later do not
        // count themselves while the project is read. Ids of no feature
        // this program knows are skipped (12 stands for a missing id).
        if (count > 0 && id >= FeatureMinimumVersion && id <= FeatureStateTintmaskImage) m_featureUse[id] = count;
    }
    return S_OK;
}

// Reads the children in stored order, then settles what depends on several of them (palettes,
// format version), then decides whether the project opens. The first error ends the loop, but the
// later steps still run. Of the final checks, the graphics version and the panel type replace an
// earlier result, and the panel type has the last word.
HRESULT CQ7Panel::ReadPanelInfo(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                                std::int32_t overallValue, std::int32_t overallRange)
{
    (void)itemValue;
    if (!root) return E_INVALIDARG;
    // The names are appended one by one below, so without this a list already in the panel would
    // be kept and extended.
    m_settings.PowerUpPopups().clear();
    CommandRestorer command(*this);

    HRESULT result = S_OK;
    bool formatSeen = false;
    bool paletteListSeen = false;
    bool namedEntry = false;
    std::string colorFile;
    // Kept until the loop is over, because the palette list that holds this number may come after
    // it.
    std::int32_t activePalette = 0;
    try {
        for (std::int32_t n = 0; n < root->ChildCount() && result == S_OK; ++n) {
            CQ7DataModelItem* child = root->ChildAt(n);
            VARIANT value;
            // A failure here does not skip the switch: this child is still handled and the loop
            // ends after it. The cases below set result only while it is S_OK, so this error is
            // kept.
            if (!ReadValue(*child, &value, __LINE__)) result = E_INVALIDARG;
            const std::int32_t id = child->PropertyId();
            switch (id) {
            case kPropPanelProjectFormatVersion: SetFormatVersion(value); formatSeen = true; break;
            case kPropPanelColorFile: colorFile = AsText(value); break;
            case kPropPanelPowerUpPopupPage: m_settings.PowerUpPopups().push_back(AsText(value)); break;
            case kPropPanelPageList: {
                const HRESULT hr = ReadPageList(child, &namedEntry, itemRange, overallValue, overallRange);
                // Takes over S_FALSE as well, so a list with an unexpected first child also ends
                // the loop.
                if (result == S_OK) result = hr;
                break;
            }
            case kPropPanelGeneratedFilenames: {
                std::int32_t flag = 0;
                if (value.vt() == VT_BOOL) flag = value.boolVal() ? 1 : 0;
                else AsInt(value, &flag);
                SetGeneratedFilenames(VARIANT::Bool(flag != 0));
                break;
            }
            case kPropPanelUserIrEmitter1Port158:
            case kPropPanelUserIrEmitter1Port159:
                SetIrPortUser1(id == kPropPanelUserIrEmitter1Port158 ? 1 : 2, value);
                break;
            case kPropPanelActivePalette: AsInt(value, &activePalette); break;
            case kPropPanelUserIrEmitterPortList: {
                const HRESULT hr = ReadIRPortList(child);
                if (result == S_OK && FAILED(hr)) result = hr;
                break;
            }
            // The result is dropped on purpose of the flow: usage counts do not decide whether the
            // project opens.
            case kPropFirmwareFeatureList: ReadFirmwareFeatureList(child); break;
            case kPropPaletteListPaletteList:
                // A palette that cannot be read is skipped; the list's own
                // result does not decide whether the project opens.
                ReadPaletteList(child);
                paletteListSeen = true;
                break;
            case kPropPanelSubPageSetList:
                // A damaged set is left out; the others are read and the
                // project opens.
                m_subPageSets.ReadData(child);
                break;
            case kPropPanelDropGroupList:
                // The drop groups: a group whose name repeats an earlier
                // one is left out with its members, the rest are read.
                if (m_dropGroups) m_dropGroups->ReadData(child);
                break;
            case kPropDynamicResourceList:
                // A resource that cannot be read is left out; the project
                // opens with the others.
                ReadResourceList(child);
                break;
            default:
                // The setter's result is not looked at, so a value it refuses does not stop the
                // read.
                if (const SetterRow* row = FindSetter(id)) (this->*(row->setter))(value);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // An error found before memory ran out is kept as the result.
        if (result == S_OK) result = E_OUTOFMEMORY;
    }

    // Palette ids run from 1 to 255; the setter takes only the number of a
    // palette the panel holds.
    if (activePalette > 0 && activePalette <= kMaxPaletteId) SetActivePalette(VARIANT::I4(activePalette));
    // A palette list takes precedence even when none of its palettes could be read. The active
    // palette has to be set before this step, since the colours go into it.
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
        // Relies on Numbers() giving the lowest number first. With no palette at all the active
        // number stays as it is.
        if (!numbers.empty()) SetActivePalette(VARIANT::I4(numbers.front()));
    }
    // The stored properties were applied without a current command; from here on the panel has it
    // back, also for the default format version below.
    command.Restore();
    if (!formatSeen) SetFormatVersion(VARIANT::I2(1));
    // Set only when nothing else went wrong, so an earlier and more exact error is not hidden.
    if (!namedEntry && result == S_OK) result = kNoNamedPage;

    std::int32_t installedGraphics = 0;
    // The lookup goes by panel type, so it has to follow the loop that reads it. Without an answer
    // the installed version counts as 0, and a project of version 2 is refused as too new.
    if (!m_docManager || m_docManager->GetPanelTypeGraphicsVersion(m_settings.PanelType(), &installedGraphics) != S_OK)
        installedGraphics = 0;
    if (m_settings.GraphicsVersion() > installedGraphics) {
        result = kGraphicsVersionTooNew;
    } else if (SUCCEEDED(result)) {
        // The catalogue version is a value of its own: when it cannot be read
        // the check is left out rather than made against another version.
        std::int32_t installedApps = 0;
        if (m_docManager && m_docManager->GetAppsCatalogueVersion(&installedApps) == S_OK) {
            // Equal versions open: with 5 installed, a project of 5 passes and one of 6 is
            // refused.
            if (m_settings.Q8appsVersion() > installedApps) result = kAppsVersionTooNew;
        } else {
            TraceRead("INFO: The applications catalogue version could not be read; its check is skipped\n",
                      __LINE__);
        }
    }
    // Comes last because a failed lookup for an empty type may already have set the graphics code;
    // the missing type is the cause to report.
    if (m_settings.PanelType().empty()) result = kNoPanelType;
    return result;
}
