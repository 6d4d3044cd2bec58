#include "reports/ReportSections.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonMaps.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ8DropTargetGroup.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/CQ7SubPageSet.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQXFont.h"

#include <cstdio>

namespace ReportSections {

namespace {
constexpr const char* kLine = "\r\n";
constexpr const char* kParagraph = "\r\n\r\n";

std::string Decimal(long long value) { return std::to_string(value); }

void AppendCount(const char* countText, long long count, std::string* out)
{
    *out += "\n";
    *out += countText;
    *out += Decimal(count);
    *out += kParagraph;
}

void AppendEmpty(const char* emptyText, std::string* out)
{
    *out += emptyText;
    *out += kParagraph;
}

bool IsSet(const VARIANT& v) { return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE; }

std::int32_t IntOf(HRESULT (CQ7Panel::*getter)(VARIANT*) const, const CQ7Panel& panel)
{
    if (!getter) return 0;
    VARIANT v;
    if ((panel.*getter)(&v) != S_OK) return 0;
    switch (v.vt()) {
    case VT_I4: return v.lVal();
    case VT_I2: return v.iVal();
    default: return 0;
    }
}
}  // namespace

std::string SizeText(double bytes)
{
    char text[64];
    if (bytes > 1048576.0)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    else
        std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
    return text;
}

void AppendFonts(CQ7Panel& panel, std::string* out)
{
    const auto& fonts = panel.Fonts().ByFullName();
    if (fonts.empty()) return AppendEmpty("No fonts were utilized.", out);
    long long count = 0;
    for (const auto& [key, font] : fonts) {
        if (!font || font->UsageCount() <= 0) continue;
        ++count;
        *out += font->FullName() + "\tFile:" + font->FileName() + "\tReferences:" + Decimal(font->UsageCount()) + kLine;
    }
    AppendCount("Total number of fonts utilized:  ", count, out);
}

void AppendImages(CQ7Panel& panel, std::string* out)
{
    const CQ7ColImageMap* images = panel.ImageCollection();
    if (!images || images->Images().empty()) return AppendEmpty("No images were utilized.", out);
    long long count = 0;
    double total = 0;
    for (const auto& [key, record] : images->Images()) {
        const CQ7Image image = record;
        if (!image.FileName().empty() && image.FileName()[0] == CQ7ColImageMap::kDynamicImageMark) continue;
        if (image.IsExcluded() != VARIANT_FALSE) continue;
        ++count;
        total += image.FileSize();
        *out += image.FileName() + "\tResolution:" + Decimal(image.Width()) + " x " + Decimal(image.Height()) + "\tSize:" +
                SizeText(image.FileSize()) + kLine;
    }
    AppendCount("Total number of images utilized:  ", count, out);
    *out += "Total size of all images.......:  " + SizeText(total) + kParagraph;
}

void AppendDynamicImages(CQ7Panel& panel, std::string* out)
{
    const CQ7PanelDynamicImages& list = panel.DynamicImages();
    if (list.Count() == 0) return AppendEmpty("No dynamic images were utilized.", out);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const CQ7DynamicImage* image = list.At(i);
        if (!image) continue;
        std::string name;
        image->GetNameText(&name);
        const bool http = image->Protocol() == CQ7DynamicResource::kProtocolHttp;
        const char* newest = http ? "n/a" : (image->Newest() ? "yes" : "no");
        *out += name + "\tURL:" + image->GetUrl(false) + "\tRefresh:" + Decimal(image->Refresh()) + "\tNewest:" +
                newest + kLine;
    }
    AppendCount("Total number of dynamic images utilized:  ", list.Count(), out);
}

void AppendSounds(CQ7Panel& panel, std::string* out)
{
    const CQ7ColSoundMap* sounds = panel.SoundCollection();
    if (!sounds || sounds->Sounds().empty()) return AppendEmpty("No sounds were utilized.", out);
    long long count = 0;
    double total = 0;
    for (const auto& [key, record] : sounds->Sounds()) {
        const CQ7Sound sound = record;
        if (sound.IsExcluded() != VARIANT_FALSE) continue;
        ++count;
        total += sound.FileSize();
        *out += sound.FileName() + "\tSize:" + SizeText(sound.FileSize()) + kLine;
    }
    AppendCount("Total number of sounds utilized:  ", count, out);
    *out += "Total size of all sounds........:  " + SizeText(total) + kParagraph;
}

void AppendDynamicData(CQ7Panel& panel, std::string* out)
{
    if (panel.GetDynamicDataCount() == 0) return AppendEmpty("No dynamic data sources were utilized.", out);
    const CQ8DynamicDataList& list = panel.DynamicData().List();
    CQ8DynamicDataList::Position position = 0;
    for (std::size_t n = 0; n < list.Count(); ++n) {
        const CQ8DynamicData* source = list.GetNext(&position);
        if (!source) continue;
        std::string name, format;
        source->GetNameText(&name);
        CQ8DynamicData::DynamicDataFormatName(source->Format(), &format);
        *out += name + "\tURL:" + source->GetUrl(false) + "\tRefresh:" + Decimal(source->Refresh()) + "\tFormat:" +
                format + "\tMapping:" + (source->CountMappingsOfType(1) > 0 ? "yes" : "no") + "\tReload:" +
                (source->ForceReload() ? "yes" : "no") + kLine;
    }
    AppendCount("Total number of dynamic data sources utilized:  ", panel.GetDynamicDataCount(), out);
}

bool FindOwnPanelType(CQ7Panel& panel, CQ7PPF* out)
{
    VARIANT type;
    if (panel.GetPanelType(&type) != S_OK || type.vt() != VT_BSTR) return false;
    std::string name = type.bstrVal();
    if (name.empty()) return false;
    IQ7PanelDocHost* manager = nullptr;
    if (panel.GetDocManager(&manager) != S_OK || !manager) return false;
    return manager->FindPanelType(&name, out, VARIANT_FALSE) == S_OK;
}

namespace {
struct SSensorRow {
    const char* name;
    HRESULT (CQ7Panel::*channelPort)(VARIANT*) const;
    HRESULT (CQ7Panel::*channelCode)(VARIANT*) const;
    HRESULT (CQ7Panel::*levelPort)(VARIANT*) const;
    HRESULT (CQ7Panel::*levelCode)(VARIANT*) const;
    HRESULT (CQ7PPF::*capability)(VARIANT*, std::int32_t) const;
};

const SSensorRow kSensors[] = {
    {"Light Sensor", &CQ7Panel::GetLightSensorChannelPort, &CQ7Panel::GetLightSensorChannelCode,
     &CQ7Panel::GetLightSensorLevelPort, &CQ7Panel::GetLightSensorLevelCode, &CQ7PPF::GetHasLightSensor},
    {"Motion Sensor", &CQ7Panel::GetMotionSensorChannelPort, &CQ7Panel::GetMotionSensorChannelCode, nullptr, nullptr,
     &CQ7PPF::GetHasMotionSensor},
    {"Battery", nullptr, nullptr, &CQ7Panel::GetBatteryLevelPort, &CQ7Panel::GetBatteryLevelCode,
     &CQ7PPF::GetHasBatteryLevel},
    {"Cradle", &CQ7Panel::GetCradleChannelPort, &CQ7Panel::GetCradleChannelCode, nullptr, nullptr,
     &CQ7PPF::GetHasCradleSensor},
    {"VoIP Cmd Port", &CQ7Panel::GetVoipCommandPort, nullptr, nullptr, nullptr, &CQ7PPF::GetHasVoiceOverIP},
};

struct SIrRow {
    const char* name;
    HRESULT (CQ7Panel::*port)(VARIANT*) const;
    HRESULT (CQ7PPF::*capability)(VARIANT*, std::int32_t) const;
};

const SIrRow kIrPorts[] = {
    {"ORV 38KHz IR Emit", &CQ7Panel::GetIrPortORV38Emit, &CQ7PPF::GetHas38KHzIREmitter},
    {"ORV 38KHz IR Recv", &CQ7Panel::GetIrPortORV38Recv, &CQ7PPF::GetHas38KHzIRReceiver},
    {"ORV 455KHz IR Emit", &CQ7Panel::GetIrPortORV455Emit, &CQ7PPF::GetHas455KHzIREmitter},
    {"ORV 455KHz IR Recv", &CQ7Panel::GetIrPortORV455Recv, &CQ7PPF::GetHas455KHzIRReceiver},
};

bool Has(const CQ7PPF& type, HRESULT (CQ7PPF::*capability)(VARIANT*, std::int32_t) const)
{
    VARIANT v;
    return (type.*capability)(&v, 0) == S_OK && IsSet(v);
}

std::int32_t UserIRCount(const CQ7PPF& type)
{
    VARIANT v;
    if (type.GetUserIRCount(&v, 0) != S_OK) return 0;
    return v.vt() == VT_I2 ? v.iVal() : (v.vt() == VT_I4 ? v.lVal() : 0);
}

void AppendIrRow(const std::string& name, std::int32_t port, std::string* out)
{
    *out += "\t" + name;
    if (port > 0) *out += "\tIR Port: " + Decimal(port);
    *out += kLine;
}
}  // namespace

void AppendSensorsAndIR(CQ7Panel& panel, const CQ7PPF* panelType, std::string* out)
{
    const CQ7PPF none;
    if (panelType) {
        bool any = false;
        for (const SSensorRow& row : kSensors) any = any || Has(*panelType, row.capability);
        if (!any) {
            AppendEmpty("No sensors were utilized.", out);
        } else {
            *out += "Sensor codes utilized:";
            *out += kParagraph;
            for (const SSensorRow& row : kSensors) {
                if (!Has(*panelType, row.capability)) continue;
                const std::int32_t channelPort = IntOf(row.channelPort, panel);
                const std::int32_t channelCode = IntOf(row.channelCode, panel);
                const std::int32_t levelPort = IntOf(row.levelPort, panel);
                const std::int32_t levelCode = IntOf(row.levelCode, panel);
                *out += "\t";
                *out += row.name;
                if (channelCode > 0)
                    *out += "\tCH Port: " + Decimal(channelPort) + ", CH Code: " + Decimal(channelCode);
                else if (channelPort > 0)
                    *out += "\tPort: " + Decimal(channelPort);
                if (levelCode > 0) *out += "\tLV Port: " + Decimal(levelPort) + ", LV Code: " + Decimal(levelCode);
                *out += kLine;
            }
            *out += kParagraph;
        }
    }

    const CQ7PPF& type = panelType ? *panelType : none;
    const std::int32_t userCount = UserIRCount(type);
    bool any = userCount >= 1;
    for (const SIrRow& row : kIrPorts) any = any || Has(type, row.capability);
    if (!any) return AppendEmpty("No IR Ports were utilized.", out);
    *out += "IR Ports Assigned:";
    *out += kParagraph;
    for (const SIrRow& row : kIrPorts)
        if (Has(type, row.capability)) AppendIrRow(row.name, IntOf(row.port, panel), out);
    for (std::int32_t n = 1; n <= userCount; ++n) {
        VARIANT port;
        const std::int32_t value =
            panel.GetUserIRPort(n, &port) == S_OK && port.vt() == VT_I4 ? port.lVal() : 0;
        AppendIrRow("User IR " + Decimal(n), value, out);
    }
    *out += kParagraph;
}

void AppendLineSection(const char* title, const char* emptyText, const std::vector<std::string>& lines,
                       std::string* out)
{
    if (lines.empty()) {
        AppendEmpty(emptyText, out);
    } else {
        *out += title;
        *out += kParagraph;
        for (const std::string& line : lines) *out += line;
    }
    *out += kParagraph;
}

namespace {
// Page ids run from 1 to 501; popup page ids start above them.
constexpr std::int32_t kLastPageId = 501;

// The last popup page id.
constexpr std::int32_t kLastPopupPageId = 1001;

CQ7Page* FindHolder(CQ7Panel& panel, std::int32_t holderId)
{
    if (holderId <= kLastPageId) {
        CQ7Page* page = nullptr;
        return panel.GetPage(holderId, &page) == S_OK ? page : nullptr;
    }
    CQ7PopupPage* popup = nullptr;
    return panel.GetPopupPage(holderId, &popup) == S_OK ? popup : nullptr;
}
}  // namespace

bool HolderName(CQ7Panel& panel, std::int32_t holderId, std::string* out)
{
    if (holderId < 1) return false;
    CQ7Page* holder = FindHolder(panel, holderId);
    if (!holder) {
        CQ8Command load;
        if (holderId <= kLastPageId) {
            load.SetType(CT_Page);
            load.SetPageID(holderId);
        } else {
            load.SetType(CT_PopupPage);
            load.SetPopupPageID(holderId);
        }
        if (panel.ResolveReference(&load) == S_OK) holder = FindHolder(panel, holderId);
    }
    if (!holder) return false;
    *out = holder->Name();
    return true;
}

namespace {
struct SButtonRef {
    CQ7Button* button = nullptr;
    std::string holderName;
    std::string buttonName;
};

bool ResolveButton(CQ7Panel& panel, std::int32_t holderId, std::int32_t buttonId, SButtonRef* out)
{
    if (holderId < 1 || holderId > kLastPopupPageId) return false;
    if (!HolderName(panel, holderId, &out->holderName)) return false;
    CQ7Page* holder = FindHolder(panel, holderId);
    if (!holder || holder->GetButton(buttonId, &out->button) != S_OK || !out->button) return false;
    out->button->GetObjectName(&out->buttonName);
    return true;
}

std::string AddressText(std::int32_t port, std::int32_t code)
{
    return "\tAddress Port: " + Decimal(port) + "\tAddress Code: " + Decimal(code);
}

// The entries of one map section grouped by holder: a holder's name is
// written before its first line and again when its entries come back after
// another holder's.
class CHolderGroups {
public:
    CHolderGroups(CQ7Panel& panel, std::string* out) : m_panel(panel), m_out(out) {}
    // The resolved button, or false for an entry to skip.
    bool Next(std::int32_t holderId, std::int32_t buttonId, SButtonRef* ref)
    {
        if (holderId != m_previousHolder) m_titled = false;
        m_previousHolder = holderId;
        if (!ResolveButton(m_panel, holderId, buttonId, ref)) return false;
        if (!m_titled) *m_out += ref->holderName + kLine;
        m_titled = true;
        return true;
    }

private:
    CQ7Panel& m_panel;
    std::string* m_out;
    std::int32_t m_previousHolder = -1;
    bool m_titled = false;
};

void OpenMapSection(const char* title, std::string* out)
{
    *out += title;
    *out += kParagraph;
}
}  // namespace

void AppendSubPageViewButtons(CQ7Panel& panel, std::string* out)
{
    std::vector<CQ7SubPageViewButtonMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetSubPageViewButtonMaps(&entries) != S_OK || entries.empty())
        return AppendEmpty("No Sub-Page View buttons were utilized.", out);
    OpenMapSection("Sub-Page View Buttons:", out);
    CHolderGroups groups(panel, out);
    for (const CQ7SubPageViewButtonMap& entry : entries) {
        CQ7SubPageSet* set = nullptr;
        if (entry.setId <= 0 || panel.GetSubPageSet(entry.setId, &set) != S_OK || !set) continue;
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        *out += "\tButton Name: " + ref.buttonName + "\tSet Name: " + set->Name() + kLine;
    }
    *out += kParagraph;
}

void AppendListViewButtons(CQ7Panel& panel, std::string* out)
{
    std::vector<CQ8DynDataButtonMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetDynDataButtonMaps(&entries) != S_OK || entries.empty())
        return AppendEmpty("No Listview buttons were utilized.", out);
    OpenMapSection("Listview Buttons:", out);
    CHolderGroups groups(panel, out);
    for (const CQ8DynDataButtonMap& entry : entries) {
        if (entry.mappingType != 1) continue;
        CQ8DynamicData* source = nullptr;
        if (entry.sourceName.empty() || panel.FindDynamicDataByName(entry.sourceName, &source) != S_OK || !source)
            continue;
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        std::string sourceName;
        source->GetNameText(&sourceName);
        *out += "\tButton Name: " + ref.buttonName + "\tDynamic Data: " + sourceName +
                AddressText(ref.button->GetAddressPortNumber(), ref.button->GetAddressCode()) + kLine;
    }
    *out += kParagraph;
}

void AppendDropGroups(CQ7Panel& panel, std::string* out)
{
    std::int32_t count = 0;
    if (panel.GetDropGroupCount(&count) != S_OK || count <= 0)
        return AppendEmpty("No drop-target groups were defined.", out);
    OpenMapSection("Drop-Target Groups:", out);
    for (std::int32_t n = 0; n < count; ++n) {
        Q8DataModel::CQ8DropTargetGroup* group = nullptr;
        const HRESULT hr = panel.GetDropGroupByIndex(n, &group);
        if (FAILED(hr)) break;
        if (!group) continue;
        std::string name;
        group->GetObjectName(&name);
        *out += name + kLine;
        for (std::int32_t m = 0; m < group->GetCount(); ++m) {
            const Q8DataModel::CQ8DropGroupItem* member = nullptr;
            if (group->GetItem(m, &member) != S_OK || !member) break;
            std::int32_t port = 1, code = 0;
            if (panel.FindCodeMap(1, member->pageId, member->buttonId, &port, &code) != S_OK) {
                port = 1;
                code = 0;
            }
            *out += "\tPage/Popup: " + member->pageName + "\tButton: " + member->buttonName +
                    AddressText(port, code) + kLine;
        }
    }
    *out += kParagraph;
}

void AppendDraggableButtons(CQ7Panel& panel, std::string* out)
{
    std::vector<CQ8ButtonDropGroupMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetDropGroupMaps(&entries) != S_OK || entries.empty())
        return AppendEmpty("No draggable buttons are assigned.", out);
    OpenMapSection("Draggable Buttons:", out);
    CHolderGroups groups(panel, out);
    for (const CQ8ButtonDropGroupMap& entry : entries) {
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        *out += "\tButton Name: " + ref.buttonName + "\tDrop Group: " + entry.groupName +
                AddressText(ref.button->GetAddressPortNumber(), ref.button->GetAddressCode()) + kLine;
    }
    *out += kParagraph;
}

void AppendDropTargetButtons(CQ7Panel& panel, std::string* out)
{
    std::vector<CQ8ButtonDropTargetMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetDropTargetMaps(&entries) != S_OK || entries.empty())
        return AppendEmpty("No drop-targets were utilized.", out);
    OpenMapSection("Drop-target Buttons:", out);
    CHolderGroups groups(panel, out);
    for (const CQ8ButtonDropTargetMap& entry : entries) {
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        *out += "\tButton Name: " + ref.buttonName +
                AddressText(ref.button->GetAddressPortNumber(), ref.button->GetAddressCode()) + kLine;
    }
    *out += kParagraph;
}

void AppendSubPageSets(CQ7Panel& panel, std::string* out)
{
    std::map<std::int32_t, CQ7SubPageSet> sets;
    if (panel.GetSubPageSets(&sets) != S_OK || sets.empty()) return AppendEmpty("No Sub-Page Sets were utilized.", out);
    *out += "Sub-Page Sets:";
    *out += kParagraph;
    for (const auto& [id, set] : sets) {
        *out += set.Name() + kLine;
        for (std::int32_t n = 0; n < set.GetCount(); ++n) {
            const CQ7SubPageSetItem* item = nullptr;
            if (set.GetItem(n, &item) != S_OK || !item) break;
            std::string pageName;
            if (!HolderName(panel, item->pageId, &pageName)) pageName = "(undefined)";
            *out += "\tItem Index: " + Decimal(item->index) + "\tPage Name: " + pageName + kLine;
        }
    }
    *out += kParagraph;
}

}  // namespace ReportSections
