#include "reports/CReportCodeLines.h"

#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/button/CQ7ExternalButtonObj.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"

#include <list>

namespace {
constexpr const char* kLine = "\r\n";
// The group title spans the function codes' six columns and the outputs' five.
constexpr int kCodeColumns = 6;
constexpr int kOutputColumns = 5;
// Buttons on a channel port above this are not listed on their pages.
constexpr std::int32_t kHighestListedChannelPort = 100;
constexpr std::int32_t kEventCount = 22;
constexpr std::int32_t kCommandAction = 1;
constexpr std::int32_t kStringAction = 2;

std::int32_t IntOf(const VARIANT& v)
{
    switch (v.vt()) {
    case VT_I4: return v.lVal();
    case VT_I2: return v.iVal();
    case VT_BOOL: return v.boolVal() == VARIANT_TRUE ? 1 : 0;
    default: return 0;
    }
}

bool FlagSet(HRESULT (CQ7Button::*getter)(VARIANT*, std::int32_t) const, const CQ7Button& button)
{
    VARIANT v;
    return (button.*getter)(&v, 0) == S_OK && IntOf(v) != 0;
}

// A level code counts on the level-type buttons, and on the general,
// sub-page view and external buttons whose level control is not none.
bool LevelCounts(const CQ7Button& button)
{
    if (button.GetLevelCode() <= 0) return false;
    switch (button.GetTypeValue()) {
    case 2:
    case 3:
    case 4: return true;
    case 0:
    case 1:
    case 11:
    case 12: {
        VARIANT v;
        return button.GetLevelValueType(&v, 0) == S_OK && IntOf(v) != 0;
    }
    default: return false;
    }
}

std::string EventName(std::int32_t index)
{
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    if (FindPropertyDescriptor(Q8DataModel::EventIndexToPropertyId(index), &descriptor) != S_OK || !descriptor || !descriptor->name)
        return {};
    return descriptor->name;
}

std::string PortCode(std::int32_t port, std::int32_t code) { return std::to_string(port) + ":" + std::to_string(code); }

void ReplaceAll(std::string* text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}
}  // namespace

std::string CReportCodeLines::DescriptionText(const std::string& description, const CReportForm& form)
{
    std::string text = form.IsHtml() ? CReportForm::Html(description) : description;
    const std::string mark = form.IsHtml() ? "<br>" : "|";
    ReplaceAll(&text, "\r\n", mark);
    ReplaceAll(&text, "\r", mark);
    ReplaceAll(&text, "\n", mark);
    return text;
}

void CReportCodeLines::StartGroup(const std::string& title)
{
    m_title = title;
    m_codes.titled = m_commands.titled = m_strings.titled = false;
}

void CReportCodeLines::AddTitleOnce(SList* list, int columns)
{
    if (list->titled) return;
    list->lines.push_back(m_form.GroupTitle(m_title, columns));
    list->titled = true;
    list->shade = 0;
}

void CReportCodeLines::AddOutputLine(SList* list, const std::string& buttonName, const std::string& eventName,
                                     const Q8DataModel::CQ8Action& action)
{
    AddTitleOnce(list, kOutputColumns);
    const std::string port = std::to_string(action.GetPortValue());
    const std::string& text = action.GetTextValue();
    if (m_form.IsHtml()) {
        list->lines.push_back(CReportForm::Row(&list->shade, {std::string(), CReportForm::Html(buttonName),
                                                              CReportForm::Html(eventName), "Port " + port,
                                                              CReportForm::Html(text)}));
    } else if (m_form.IsCsv()) {
        list->lines.push_back("," + CReportForm::Quoted(buttonName) + "," + CReportForm::Quoted(eventName) + "," +
                              CReportForm::Quoted("Port " + port) + "," + CReportForm::Quoted(text) + kLine);
    } else {
        list->lines.push_back("\t" + buttonName + "\t" + eventName + "\tPort " + port + "\tCommand:" + text + kLine);
    }
}

void CReportCodeLines::AddOutputLines(const std::string& buttonName,
                                      const Q8DataModel::CQ8ActionContainer* actions)
{
    if (!actions) return;
    // One walk over the owner's events fills both lists: the command lines
    // and the string lines go to lists of their own, each in event order.
    for (std::int32_t event = 0; event < kEventCount; ++event) {
        Q8DataModel::CQ8ActionList* list = nullptr;
        const HRESULT hr = actions->GetActionList(event, &list);
        if (hr < 0) break;
        if (hr != S_OK || !list || list->GetCount() == 0) continue;
        std::string eventName;
        for (const auto& action : list->Actions()) {
            if (!action) continue;
            const std::int32_t type = action->GetActionType();
            if (type != kCommandAction && type != kStringAction) continue;
            if (eventName.empty()) eventName = EventName(event);
            AddOutputLine(type == kCommandAction ? &m_commands : &m_strings, buttonName, eventName, *action);
        }
    }
}

void CReportCodeLines::AddCodeLine(CQ7Button& button)
{
    std::string name, description;
    button.GetNameText(&name);
    VARIANT v;
    if (button.GetDescription(&v, 0) == S_OK && v.vt() == VT_BSTR) description = v.bstrVal();
    const bool channel = button.GetChannelCode() > 0;
    const bool address = button.GetAddressCode() > 0;
    const bool level = LevelCounts(button);
    if (channel || address || level) {
        AddTitleOnce(&m_codes, kCodeColumns);
        const std::string channelText =
            channel ? PortCode(button.GetChannelPortNumber(), button.GetChannelCode()) : std::string();
        const std::string addressText =
            address ? PortCode(button.GetAddressPortNumber(), button.GetAddressCode()) : std::string();
        const std::string levelText = level ? PortCode(button.GetLevelPortNumber(), button.GetLevelCode()) : std::string();
        const std::string shown = DescriptionText(description, m_form);
        std::string line;
        if (m_form.IsHtml()) {
            line = CReportForm::Row(&m_codes.shade,
                                    {std::string(), CReportForm::Html(name), channelText, addressText, levelText, shown});
        } else if (m_form.IsCsv()) {
            line = "," + CReportForm::Quoted(name);
            for (const std::string* part : {&channelText, &addressText, &levelText})
                line += part->empty() ? std::string(",") : ", " + *part;
            if (!shown.empty()) line += ", " + CReportForm::Quoted(shown);
            line += kLine;
        } else {
            line = "\t" + name;
            if (channel)
                line += "\tCH Port: " + std::to_string(button.GetChannelPortNumber()) +
                        ", CH Code: " + std::to_string(button.GetChannelCode());
            if (address)
                line += "\tAD Port: " + std::to_string(button.GetAddressPortNumber()) +
                        ", AD Code: " + std::to_string(button.GetAddressCode());
            if (level)
                line += "\tLV Port: " + std::to_string(button.GetLevelPortNumber()) +
                        ", LV Code: " + std::to_string(button.GetLevelCode());
            if (!shown.empty()) line += "\tDescr: " + shown;
            line += kLine;
        }
        m_codes.lines.push_back(std::move(line));
    }
    // Each button's own actions, external controls' included.
    AddOutputLines(name, button.GetActionContainer());
}

namespace {
// The buttons of an external-button map in map order.
std::list<CQ7ExternalButtonObj> ExternalButtons(const CQ7Panel& panel, std::int32_t mapId)
{
    std::list<CQ7ExternalButtonObj> entries;
    CQ7ExternalButtonMap* map = nullptr;
    if (panel.GetExternalButtonMap(mapId, &map) == S_OK && map) map->GetButtonList(entries);
    return entries;
}

// The page's (or popup page's) listed buttons in id order: not hidden and
// not on a channel port above 100.
std::vector<CQ7Button*> ListedButtons(const CQ7Page& page)
{
    std::vector<CQ7Button*> buttons;
    for (CQ7Button* button : page.Buttons()) {
        if (!button) continue;
        if (FlagSet(&CQ7Button::GetHidden, *button)) continue;
        if (button->GetChannelPortNumber() > kHighestListedChannelPort) continue;
        buttons.push_back(button);
    }
    return buttons;
}
}  // namespace

void CReportCodeLines::Collect(CQ7Panel& panel)
{
    const bool externals = panel.HasExternalButtons();
    if (externals) {
        StartGroup("Global External Controls");
        for (const CQ7ExternalButtonObj& entry : ExternalButtons(panel, 0))
            if (entry.Button()) AddCodeLine(*entry.Button());
    }

    const auto& pageList = panel.IdLists().PageList();
    for (std::size_t slot = 1; slot < pageList.slots.size(); ++slot) {
        const CPageFileList* entry = pageList.slots[slot].get();
        if (!entry) continue;
        std::int32_t pageId = 0;
        if (entry->GetPageID(&pageId) != S_OK) continue;
        CQ7Page* page = nullptr;
        if (panel.GetPage(pageId, &page) != S_OK || !page) continue;
        StartGroup(page->Name());
        AddOutputLines("n/a", page->ExistingActionContainer());
        for (CQ7Button* button : ListedButtons(*page)) AddCodeLine(*button);
        if (!externals) continue;
        StartGroup(page->Name() + " External Controls");
        for (const CQ7ExternalButtonObj& external : ExternalButtons(panel, pageId))
            if (external.Button() && FlagSet(&CQ7Button::GetOverride, *external.Button()))
                AddCodeLine(*external.Button());
    }

    const auto& popupList = panel.IdLists().PopupList();
    for (std::size_t slot = 1; slot < popupList.slots.size(); ++slot) {
        const CPageFileList* entry = popupList.slots[slot].get();
        if (!entry) continue;
        std::int32_t popupId = 0;
        if (entry->GetPageID(&popupId) != S_OK) continue;
        CQ7PopupPage* popup = nullptr;
        if (panel.GetPopupPage(popupId, &popup) != S_OK || !popup) continue;
        StartGroup(popup->Name());
        for (CQ7Button* button : ListedButtons(*popup)) AddCodeLine(*button);
    }
}
