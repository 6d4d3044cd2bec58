// The lines of the report's code sections, collected in one walk of the
// project: the channel, address and level codes of the buttons (function
// codes), and the command and string outputs of the event actions of pages
// and buttons. The lines are grouped under the global external controls,
// each page, that page's external controls and each popup page; a group's
// title comes before its first line in each list.
#pragma once

#include "reports/CReportForm.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7Button;
class CQ7Panel;
namespace Q8DataModel {
class CQ8Action;
class CQ8ActionContainer;
}

class CReportCodeLines {
public:
    explicit CReportCodeLines(const CReportForm& form) : m_form(form) {}

    // Walks the panel's pages (ids 1 to 501) and popup pages in slot order.
    void Collect(CQ7Panel& panel);

    const std::vector<std::string>& FunctionCodes() const { return m_codes.lines; }
    const std::vector<std::string>& Commands() const { return m_commands.lines; }
    const std::vector<std::string>& Strings() const { return m_strings.lines; }

    // The description of a button as its line shows it: line breaks as "|",
    // in the web page as "<br>".
    static std::string DescriptionText(const std::string& description, const CReportForm& form);

private:
    struct SList {
        std::vector<std::string> lines;
        bool titled = false;
        int shade = 0;
    };

    void StartGroup(const std::string& title);
    void AddTitleOnce(SList* list, int columns);
    // The code line of one button, then its command and string lines.
    void AddCodeLine(CQ7Button& button);
    // The command (type 1) and string (type 2) lines of the actions an
    // owner sends: a page's own (button name "n/a") or a button's.
    void AddOutputLines(const std::string& buttonName, const Q8DataModel::CQ8ActionContainer* actions);
    void AddOutputLine(SList* list, const std::string& buttonName, const std::string& eventName,
                       const Q8DataModel::CQ8Action& action);

    CReportForm m_form;
    std::string m_title;
    SList m_codes, m_commands, m_strings;
};
