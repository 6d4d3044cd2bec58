// The sections of the programmer's report, each appended to the report's
// text in the form given (plain text unless another is given): the resource
// sections (fonts, images, dynamic images, sounds, dynamic-data sources),
// the sensor and IR sections, the frames of the code sections around lines
// collected beforehand, and the map sections. In the web page every
// section starts with its anchor line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/CReportForm.h"

class CQ7Panel;
class CQ7PPF;

namespace ReportSections {

// A byte size as "%.1f" in KB, or in MB above 1,048,576 bytes, unit included.
std::string SizeText(double bytes);

void AppendFonts(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendImages(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendDynamicImages(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendSounds(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendDynamicData(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));

// The sensor and IR sections against the capabilities of the panel type;
// null for a project whose panel type is not known: no sensor section, and
// the IR section against no capabilities.
void AppendSensorsAndIR(CQ7Panel& panel, const CQ7PPF* panelType, std::string* out,
                        const CReportForm& form = CReportForm(CReportForm::Text));
// The record of the project's own panel type, looked up by its name; false
// when the panel-type database has none of that name.
bool FindOwnPanelType(CQ7Panel& panel, CQ7PPF* out);

// The frame of a code section (function codes, command strings, string
// outputs), whose rows are finished lines collected beforehand: the title
// line and the lines, or the empty text; then the close, in both cases.
void AppendLineSection(const char* title, const char* emptyText, const std::vector<std::string>& lines,
                       std::string* out);
// The three code sections in the form: function codes, command strings and
// string outputs, from the lines the code collector made in that form.
void AppendCodeSections(const std::vector<std::string>& functionCodes, const std::vector<std::string>& commands,
                        const std::vector<std::string>& strings, std::string* out, const CReportForm& form);
// One code section (0 function codes, 1 command strings, 2 string outputs)
// around lines written elsewhere: its anchor and title (or its empty text
// when it has no lines) before them, its close after them.
void AppendCodeSectionHead(std::int32_t section, bool hasLines, std::string* out, const CReportForm& form);
void AppendCodeSectionTail(std::string* out, const CReportForm& form);
// The same from each list's lines written one after the other (empty: no lines).
void AppendCodeSectionTexts(std::string_view functionCodes, std::string_view commands, std::string_view strings,
                        std::string* out, const CReportForm& form);

// The topic list of the web page's head: one link per section.
std::string TopicList();

// The sub-page sets in ascending id order, each under its name, with the
// index and page name of every item.
void AppendSubPageSets(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));

// The map sections grouped under the names of their pages and popup pages:
// sub-page view buttons, list-view buttons, drop-target groups (under their
// own names), draggable buttons and drop-target buttons.
void AppendSubPageViewButtons(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendListViewButtons(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendDropGroups(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendDraggableButtons(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));
void AppendDropTargetButtons(CQ7Panel& panel, std::string* out, const CReportForm& form = CReportForm(CReportForm::Text));

// The name of the page (ids up to 501) or popup page (ids above 501),
// loaded on demand; false when there is none.
bool HolderName(CQ7Panel& panel, std::int32_t holderId, std::string* out);

}  // namespace ReportSections
