// The sections of the programmer's report in its plain-text form, each
// appended to the report's text: the resource sections (fonts, images,
// dynamic images, sounds, dynamic-data sources), the sensor and IR sections,
// and the frames of the code and map sections around lines collected
// beforehand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CQ7Panel;
class CQ7PPF;

namespace ReportSections {

// A byte size as "%.1f" in KB, or in MB above 1,048,576 bytes, unit included.
std::string SizeText(double bytes);

void AppendFonts(CQ7Panel& panel, std::string* out);
void AppendImages(CQ7Panel& panel, std::string* out);
void AppendDynamicImages(CQ7Panel& panel, std::string* out);
void AppendSounds(CQ7Panel& panel, std::string* out);
void AppendDynamicData(CQ7Panel& panel, std::string* out);

// The sensor and IR sections against the capabilities of the panel type;
// null for a project whose panel type is not known: no sensor section, and
// the IR section against no capabilities.
void AppendSensorsAndIR(CQ7Panel& panel, const CQ7PPF* panelType, std::string* out);
// The record of the project's own panel type, looked up by its name; false
// when the panel-type database has none of that name.
bool FindOwnPanelType(CQ7Panel& panel, CQ7PPF* out);

// The frame of a code section (function codes, command strings, string
// outputs), whose rows are finished lines collected beforehand: the title
// line and the lines, or the empty text; then the close, in both cases.
void AppendLineSection(const char* title, const char* emptyText, const std::vector<std::string>& lines,
                       std::string* out);

// The sub-page sets in ascending id order, each under its name, with the
// index and page name of every item.
void AppendSubPageSets(CQ7Panel& panel, std::string* out);

// The map sections grouped under the names of their pages and popup pages:
// sub-page view buttons, list-view buttons, drop-target groups (under their
// own names), draggable buttons and drop-target buttons.
void AppendSubPageViewButtons(CQ7Panel& panel, std::string* out);
void AppendListViewButtons(CQ7Panel& panel, std::string* out);
void AppendDropGroups(CQ7Panel& panel, std::string* out);
void AppendDraggableButtons(CQ7Panel& panel, std::string* out);
void AppendDropTargetButtons(CQ7Panel& panel, std::string* out);

// The name of the page (ids up to 501) or popup page (ids above 501),
// loaded on demand; false when there is none.
bool HolderName(CQ7Panel& panel, std::int32_t holderId, std::string* out);

}  // namespace ReportSections
