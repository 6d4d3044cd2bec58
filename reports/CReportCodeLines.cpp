#include "reports/CReportCodeLines.h"

#include "reports/CReportLineRoom.h"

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

#include <algorithm>
#include <bit>
#include <charconv>
#include <list>

namespace {
constexpr std::string_view kLine = "\r\n";
// The group title spans the function codes' six columns and the outputs' five.
constexpr int kCodeColumns = 6;
constexpr int kOutputColumns = 5;
// Buttons on a channel port above this are not listed on their pages.
constexpr std::int32_t kHighestListedChannelPort = 100;
constexpr std::int32_t kEventCount = 22;
// The bits of the events, in event order from the lowest.
constexpr std::uint32_t kEventBits = (1u << kEventCount) - 1;
constexpr std::int32_t kCommandAction = 1;
constexpr std::int32_t kStringAction = 2;
// The room kept for a line of a list, per button.
constexpr std::size_t kLineBytes = 64;
constexpr std::size_t kHtmlLineBytes = 320;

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

// The decimal digits of the number appended.
void AppendNumber(std::string* out, std::int32_t value)
{
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out->append(digits, end.ptr);
}

// "port:code" appended.
void AppendPortCode(std::string* out, std::int32_t port, std::int32_t code)
{
    AppendNumber(out, port);
    *out += ':';
    AppendNumber(out, code);
}
}  // namespace

void CReportCodeLines::AppendDescriptionText(std::string* out, std::string_view description, const CReportForm& form)
{
    // Every line break ("\r\n", a lone "\r" or "\n") becomes the mark; the
    // web page's text is escaped around it.
    const bool html = form.IsHtml();
    const std::string_view mark = html ? std::string_view("<br>") : std::string_view("|");
    std::size_t from = 0;
    for (std::size_t at = 0; at < description.size(); ++at) {
        const char c = description[at];
        if (c != '\r' && c != '\n') continue;
        const std::string_view piece = description.substr(from, at - from);
        if (html) CReportForm::AppendHtml(out, piece);
        else out->append(piece);
        out->append(mark);
        if (c == '\r' && at + 1 < description.size() && description[at + 1] == '\n') ++at;
        from = at + 1;
    }
    const std::string_view rest = description.substr(from);
    if (html) CReportForm::AppendHtml(out, rest);
    else out->append(rest);
}

std::vector<std::string> CReportCodeLines::SList::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(starts.size());
    for (std::size_t n = 0; n < starts.size(); ++n) {
        const std::size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
        lines.emplace_back(text, starts[n], end - starts[n]);
    }
    return lines;
}

void CReportCodeLines::StartGroup(const std::string& title)
{
    m_title = title;
    m_codes.titled = m_commands.titled = m_strings.titled = false;
}

void CReportCodeLines::AddTitleOnce(SList* list, int columns)
{
    if (list->titled) return;
    list->NewLine() += m_form.GroupTitle(m_title, columns);
    list->titled = true;
    list->shade = 0;
}

const std::string& CReportCodeLines::EventText(std::int32_t event)
{
    SEventName& entry = m_events[static_cast<std::size_t>(event)];
    if (!entry.known) {
        entry.name = EventName(event);
        entry.shown.clear();
        if (m_form.IsHtml()) CReportForm::AppendHtml(&entry.shown, entry.name);
        else if (m_form.IsCsv()) CReportForm::AppendQuoted(&entry.shown, entry.name);
        else entry.shown = entry.name;
        // An event without a name is asked again, as each of its lines asks.
        entry.known = !entry.name.empty();
    }
    return entry.shown;
}

void CReportCodeLines::AddOutputLine(SList* list, std::string_view buttonName, std::string_view eventName,
                                     const Q8DataModel::CQ8Action& action)
{
    // The names come in the form already: escaped in the web page, quoted
    // in the comma-separated form.
    AddTitleOnce(list, kOutputColumns);
    const std::int32_t port = action.GetPortValue();
    const std::string& text = action.GetTextValue();
    std::string& out = list->NewLine();
    if (m_form.IsHtml()) {
        CReportForm::AppendRowStart(&list->shade, &out);
        CReportForm::AppendCell(&out, {});
        CReportForm::AppendCell(&out, buttonName);
        CReportForm::AppendCell(&out, eventName);
        out += "\t\t\t\t<TD>&nbsp;Port ";
        AppendNumber(&out, port);
        out += "</TD>\r\n";
        CReportForm::AppendHtmlCell(&out, text);
        CReportForm::AppendRowEnd(&out);
    } else if (m_form.IsCsv()) {
        constexpr std::string_view portField = ",\"Port ";
        CReportLineRoom room(&out, buttonName.size() + eventName.size() + portField.size() +
                                       CReportLineRoom::kNumberRoom + CReportLineRoom::QuotedRoom(text.size()) + 8);
        room.Put(',');
        room.Put(buttonName);
        room.Put(',');
        room.Put(eventName);
        room.Put(portField);
        room.PutNumber(port);
        room.Put("\",");
        room.PutQuoted(text);
        room.Put(kLine);
    } else {
        out += '\t';
        out.append(buttonName);
        out += '\t';
        out.append(eventName);
        out += "\tPort ";
        AppendNumber(&out, port);
        out += "\tCommand:";
        out += text;
        out += kLine;
    }
}

void CReportCodeLines::AddOutputLines(const std::string& buttonName,
                                      const Q8DataModel::CQ8ActionContainer* actions)
{
    if (!actions) return;
    bool named = false;
    // One walk over the owner's events fills both lists: the command lines
    // and the string lines go to lists of their own, each in event order.
    // Events whose list never held an action are passed by unread.
    const std::uint32_t events = actions->EventsWithActions();
    for (std::uint32_t rest = events & kEventBits; rest != 0; rest &= rest - 1) {
        const std::int32_t event = std::countr_zero(rest);
        Q8DataModel::CQ8ActionList* list = nullptr;
        const HRESULT hr = actions->GetActionList(event, &list);
        if (hr < 0) break;
        if (hr != S_OK || !list || list->GetCount() == 0) continue;
        const std::string* eventName = nullptr;
        for (const auto& action : list->Actions()) {
            if (!action) continue;
            const std::int32_t type = action->GetActionType();
            if (type != kCommandAction && type != kStringAction) continue;
            if (!named) {
                // The owner's name in the form, once for all its lines.
                m_shownName.clear();
                if (m_form.IsHtml()) {
                    CReportForm::AppendHtml(&m_shownName, buttonName);
                } else if (m_form.IsCsv()) {
                    CReportLineRoom room(&m_shownName, CReportLineRoom::QuotedRoom(buttonName.size()));
                    room.PutQuoted(buttonName);
                } else {
                    m_shownName = buttonName;
                }
                named = true;
            }
            if (!eventName || eventName->empty()) eventName = &EventText(event);
            AddOutputLine(type == kCommandAction ? &m_commands : &m_strings, m_shownName, *eventName, *action);
        }
    }
}

void CReportCodeLines::AddCsvCodeLine(std::string* line, std::string_view name, const CQ7Button& button,
                                      bool channel, bool address, bool level)
{
    // ,"name", port:code for each code present (the field empty without),
    // then the description quoted, its line breaks as "|".
    const std::string_view description = button.GetDescriptionText();
    constexpr std::size_t codeRoom = 3 + 2 * CReportLineRoom::kNumberRoom;
    CReportLineRoom room(line, 1 + CReportLineRoom::QuotedRoom(name.size()) + 3 * codeRoom + 2 +
                                   CReportLineRoom::QuotedRoom(description.size()) + 2);
    room.Put(',');
    room.PutQuoted(name);
    const auto codeField = [&](bool present, std::int32_t port, std::int32_t code) {
        room.Put(',');
        if (!present) return;
        room.Put(' ');
        room.PutNumber(port);
        room.Put(':');
        room.PutNumber(code);
    };
    codeField(channel, button.GetChannelPortNumber(), button.GetChannelCode());
    codeField(address, button.GetAddressPortNumber(), button.GetAddressCode());
    codeField(level, button.GetLevelPortNumber(), button.GetLevelCode());
    if (!description.empty()) {
        // A line break is never a formula's first character, so the guard
        // reads the description as stored.
        room.Put(", \"");
        if (CReportForm::LooksLikeFormula(description)) room.Put('\'');
        for (std::size_t at = 0; at < description.size(); ++at) {
            const char c = description[at];
            if (c == '"') {
                room.Put("\"\"");
            } else if (c == '\r' || c == '\n') {
                room.Put('|');
                if (c == '\r' && at + 1 < description.size() && description[at + 1] == '\n') ++at;
            } else {
                room.Put(c);
            }
        }
        room.Put('"');
    }
    room.Put(kLine);
}

void CReportCodeLines::AddCodeLine(CQ7Button& button)
{
    const std::string& name = button.Name();
    const bool channel = button.GetChannelCode() > 0;
    const bool address = button.GetAddressCode() > 0;
    const bool level = LevelCounts(button);
    if (channel || address || level) {
        AddTitleOnce(&m_codes, kCodeColumns);
        std::string& line = m_codes.NewLine();
        if (m_form.IsCsv()) {
            AddCsvCodeLine(&line, name, button, channel, address, level);
            AddOutputLines(name, button.GetActionContainer());
            return;
        }
        m_shownDescription.clear();
        AppendDescriptionText(&m_shownDescription, button.GetDescriptionText(), m_form);
        const std::string& shown = m_shownDescription;
        if (m_form.IsHtml()) {
            CReportForm::AppendRowStart(&m_codes.shade, &line);
            CReportForm::AppendCell(&line, {});
            CReportForm::AppendHtmlCell(&line, name);
            const auto codeCell = [&](bool present, std::int32_t port, std::int32_t code) {
                line += "\t\t\t\t<TD>&nbsp;";
                if (present) AppendPortCode(&line, port, code);
                line += "</TD>\r\n";
            };
            codeCell(channel, button.GetChannelPortNumber(), button.GetChannelCode());
            codeCell(address, button.GetAddressPortNumber(), button.GetAddressCode());
            codeCell(level, button.GetLevelPortNumber(), button.GetLevelCode());
            CReportForm::AppendCell(&line, shown);
            CReportForm::AppendRowEnd(&line);
        } else {
            line += '\t';
            line += name;
            if (channel) {
                line += "\tCH Port: ";
                AppendNumber(&line, button.GetChannelPortNumber());
                line += ", CH Code: ";
                AppendNumber(&line, button.GetChannelCode());
            }
            if (address) {
                line += "\tAD Port: ";
                AppendNumber(&line, button.GetAddressPortNumber());
                line += ", AD Code: ";
                AppendNumber(&line, button.GetAddressCode());
            }
            if (level) {
                line += "\tLV Port: ";
                AppendNumber(&line, button.GetLevelPortNumber());
                line += ", LV Code: ";
                AppendNumber(&line, button.GetLevelCode());
            }
            if (!shown.empty()) {
                line += "\tDescr: ";
                line += shown;
            }
            line += kLine;
        }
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
    std::vector<CQ7Button*> buttons = page.Buttons();
    std::erase_if(buttons, [](const CQ7Button* button) {
        return !button || button->TestFlagBit(CQ7Button::kHidden) ||
               button->GetChannelPortNumber() > kHighestListedChannelPort;
    });
    return buttons;
}

void Prefetch(const void* address) { __builtin_prefetch(address); }
// A text object may straddle two cache lines: both are asked for, which
// also brings a short text held inside the object.
void PrefetchText(const std::string& text)
{
    Prefetch(&text);
    Prefetch(reinterpret_cast<const char*>(&text) + sizeof text - 1);
}
}  // namespace

void CReportCodeLines::Reserve(CQ7Panel& panel)
{
    // A line of each list per button, about: the lists are made that large
    // at once rather than grown step by step, which would touch the memory
    // of each larger copy anew.
    std::size_t buttons = 0;
    const auto count = [&](const auto& list, auto get) {
        for (std::size_t slot = 1; slot < list.slots.size(); ++slot) {
            const CPageFileList* entry = list.slots[slot].get();
            std::int32_t id = 0;
            if (!entry || entry->GetPageID(&id) != S_OK) continue;
            if (const CQ7Page* page = get(id)) buttons += static_cast<std::size_t>(std::max(page->ButtonCount(), 0));
        }
    };
    count(panel.IdLists().PageList(), [&](std::int32_t id) -> const CQ7Page* {
        CQ7Page* page = nullptr;
        return panel.GetPage(id, &page) == S_OK ? page : nullptr;
    });
    count(panel.IdLists().PopupList(), [&](std::int32_t id) -> const CQ7Page* {
        CQ7PopupPage* popup = nullptr;
        return panel.GetPopupPage(id, &popup) == S_OK ? popup : nullptr;
    });
    const std::size_t line = m_form.IsHtml() ? kHtmlLineBytes : kLineBytes;
    m_codes.text.reserve(buttons * line);
    m_commands.text.reserve(buttons * line);
    m_codes.starts.reserve(buttons);
    m_commands.starts.reserve(buttons);
}

void CReportCodeLines::Warm(const std::vector<CQ7Button*>& buttons)
{
    // A large project does not fit the processor's caches, and a button's
    // lines read a chain of objects: the button, its description, its action
    // container, the event's list, its actions. Read one button after the
    // other, each link of each chain waits for memory in turn. These passes
    // go over the holder's buttons one link at a time, each asking for the
    // next link of every button, so that the waits overlap; the lines are
    // then written from the caches.
    for (const CQ7Button* button : buttons) {
        PrefetchText(button->Name());
        PrefetchText(button->GetDescriptionText());
        Prefetch(button->GetActionContainer());
    }
    m_eventMasks.clear();
    for (const CQ7Button* button : buttons) {
        Prefetch(button->GetDescriptionText().data());
        const Q8DataModel::CQ8ActionContainer* actions = button->GetActionContainer();
        m_eventMasks.push_back(actions ? actions->EventsWithActions() : 0u);
    }
    m_warmLists.clear();
    for (std::size_t n = 0; n < buttons.size(); ++n) {
        const std::uint32_t events = m_eventMasks[n];
        if (events == 0) continue;
        const Q8DataModel::CQ8ActionContainer* actions = buttons[n]->GetActionContainer();
        for (std::uint32_t rest = events & kEventBits; rest != 0; rest &= rest - 1) {
            const std::int32_t event = std::countr_zero(rest);
            Q8DataModel::CQ8ActionList* list = nullptr;
            if (actions->GetActionList(event, &list) != S_OK || !list) continue;
            Prefetch(list->Actions().data());
            m_warmLists.push_back(list);
        }
    }
    for (const Q8DataModel::CQ8ActionList* list : m_warmLists)
        for (const auto& action : list->Actions()) {
            Prefetch(action.get());
            PrefetchText(action->GetTextValue());
        }
}

void CReportCodeLines::AddButtons(const std::vector<CQ7Button*>& buttons)
{
    Warm(buttons);
    for (CQ7Button* button : buttons) AddCodeLine(*button);
}

void CReportCodeLines::Collect(CQ7Panel& panel)
{
    Reserve(panel);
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
        AddButtons(ListedButtons(*page));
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
        AddButtons(ListedButtons(*popup));
    }
}
