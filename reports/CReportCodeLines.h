// The lines of the report's code sections, collected in one walk of the
// project: the channel, address and level codes of the buttons (function
// codes), and the command and string outputs of the event actions of pages
// and buttons. The lines are grouped under the global external controls,
// each page, that page's external controls and each popup page; a group's
// title comes before its first line in each list.
#pragma once

#include "reports/CReportForm.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CQ7Button;
class CQ7Panel;
namespace Q8DataModel {
class CQ8Action;
class CQ8ActionContainer;
class CQ8ActionList;
}

class CReportCodeLines {
public:
    explicit CReportCodeLines(const CReportForm& form) : m_form(form) {}

    // Walks the panel's pages (ids 1 to 501) and popup pages in slot order.
    void Collect(CQ7Panel& panel);

    // The lines of each list, one string per line.
    std::vector<std::string> FunctionCodes() const { return m_codes.Lines(); }
    std::vector<std::string> Commands() const { return m_commands.Lines(); }
    std::vector<std::string> Strings() const { return m_strings.Lines(); }
    // The lines of each list one after the other, as the report writes them.
    const std::string& FunctionCodesText() const { return m_codes.text; }
    const std::string& CommandsText() const { return m_commands.text; }
    const std::string& StringsText() const { return m_strings.text; }

    // The description of a button as its line shows it: line breaks as "|",
    // in the web page as "<br>".
    static void AppendDescriptionText(std::string* out, std::string_view description, const CReportForm& form);

private:
    // A list's lines are written one after the other into one text; the
    // offset where each line starts is kept beside it.
    struct SList {
        std::string text;
        std::vector<std::size_t> starts;
        bool titled = false;
        int shade = 0;
        std::vector<std::string> Lines() const;
        // Starts a line at the end of the text.
        std::string& NewLine()
        {
            starts.push_back(text.size());
            return text;
        }
    };
    // An event's name as the lines write it, in the form.
    struct SEventName {
        bool known = false;
        std::string name;
        std::string shown;
    };

    // Room in the code and command lists for the panel's buttons.
    void Reserve(CQ7Panel& panel);
    void StartGroup(const std::string& title);
    void AddTitleOnce(SList* list, int columns);
    // The code lines of a holder's buttons, then each one's command and
    // string lines; Warm first asks memory for what the lines will read.
    void AddButtons(const std::vector<CQ7Button*>& buttons);
    void Warm(const std::vector<CQ7Button*>& buttons);
    // The code line of one button, then its command and string lines.
    void AddCodeLine(CQ7Button& button);
    // The comma-separated code line of a button with the codes present.
    static void AddCsvCodeLine(std::string* line, std::string_view name, const CQ7Button& button, bool channel,
                               bool address, bool level);
    // The command (type 1) and string (type 2) lines of the actions an
    // owner sends: a page's own (button name "n/a") or a button's.
    void AddOutputLines(const std::string& buttonName, const Q8DataModel::CQ8ActionContainer* actions);
    void AddOutputLine(SList* list, std::string_view buttonName, std::string_view eventName,
                       const Q8DataModel::CQ8Action& action);
    const std::string& EventText(std::int32_t event);

    CReportForm m_form;
    std::string m_title;
    SList m_codes, m_commands, m_strings;
    // The names of the events, made when first needed.
    std::array<SEventName, 22> m_events;
    // Texts of the button in hand, kept to reuse their storage.
    std::string m_shownName, m_shownDescription;
    // Storage of Warm's passes, kept from holder to holder.
    std::vector<std::uint32_t> m_eventMasks;
    std::vector<const Q8DataModel::CQ8ActionList*> m_warmLists;
};
