/*
 * Writes the report's sections on a panel's resources, sensors, ports, buttons and groups by
 * appending to one string of the caller. A resource or map section writes its heading, then either
 * an empty text or an opening, its rows and a close. The constant frames hold the wording, so the
 * Append functions are left with the walk over the panel. Most button sections go through
 * CHolderGroups, which resolves holder and button and writes the group titles. The code sections
 * receive finished lines and wrap them. HolderName may make the panel resolve a page, so the panel
 * is passed as changeable.
 */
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

// Gives bare digits with a minus sign where needed and no grouping, so 1234567 can stand in a
// comma-separated row without quotes.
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

// Type and value are both tested: an empty VARIANT or one holding a number counts as not set, even
// when the number is not zero.
bool IsSet(const VARIANT& v) { return v.vt() == VT_BOOL && v.boolVal() == VARIANT_TRUE; }

// Calls a panel getter through a member pointer and folds each way of having no number into 0: a
// null pointer, a result other than S_OK, or a VARIANT that is neither VT_I4 nor VT_I2. SensorRow
// and IrRow leave out codes and ports that are not above 0, so these cases show as blanks.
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

// Chooses the unit by a strict comparison: 1536 gives "1.5 KB", exactly 1048576 still gives
// "1024.0 KB", and 1572864 gives "1.5 MB". Zero gives "0.0 KB". snprintf cuts a number too long
// for the buffer and still ends the text with a null.
std::string SizeText(double bytes)
{
    char text[64];
    if (bytes > 1048576.0)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
    else
        std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
    return text;
}

namespace {
// One section's place in the report: its anchor, its title and its topic.
struct SSection {
    // Written as the NAME at the section's heading and after # in the topic list. Both read this
    // field, which keeps link and target equal.
    const char* anchor;
    const char* title;
    const char* topic;
};

// The values are indexes into kSections: kImages is 1, so its entry must be the second there. A
// new section has to be put at the same place in both lists, or the headings after it would take
// their neighbour's anchor and title.
enum ESection {
    kFonts, kImages, kDynamicImages, kSounds, kDynamicData, kSensors, kIR, kFunctionCodes, kCommandStrings,
    kStringOutputs, kSubPageSets, kSubPageViewButtons, kListViewButtons, kDropGroups, kDraggableButtons,
    kDropTargetButtons
};

// TopicList walks this table from top to bottom, so the order here is also the order of the links.
// The texts go into the markup unescaped and must hold none of the characters the web page
// escapes.
const SSection kSections[] = {
    {"FontUtilization", "Fonts", "Fonts"},
    {"ImageUtilization", "Images", "Images in the Panel File"},
    {"DynamicImageUtilization", "Dynamic Images", "Dynamic Images in the Panel File"},
    {"SoundUtilization", "Sounds", "Sounds in the Panel File"},
    {"DynDataUtilization", "Dynamic Data Sources", "Dynamic Data Sources in the Panel File"},
    {"SensorUtilization", "Sensor Codes", "Sensors in the Panel File"},
    {"IRUtilization", "IR Port Assignments", "IR Port Assignments"},
    {"FunctionCodeUtilization", "Function Codes", "Function Codes"},
    {"CommandStringUtilization", "Command Strings", "Command Strings"},
    {"StringOutputUtilization", "String Outputs", "String Outputs"},
    {"SubPageViewSets", "Sub-Page Sets", "Sub-Page Sets"},
    {"SubPageViewButtons", "Sub-Page View Buttons", "Sub-Page View Buttons"},
    {"ListviewButtons", "Listview Buttons", "Listview Buttons"},
    {"DropGroups", "Drop-target Groups", "Drop Target Groups"},
    {"DraggableButtons", "Assigned Draggable Buttons", "Assigned Draggable Buttons"},
    {"DropTargetButtons", "Drop-target Buttons", "Drop-Target Buttons"},
};

// Writes nothing in plain text and in the comma-separated form, so the sections call it without
// asking for the form first. It has to run before the table or the empty text, because the link
// from the topic list lands on this spot.
void AppendAnchor(ESection section, std::string* out, const CReportForm& form)
{
    if (!form.IsHtml()) return;
    *out += std::string("\t<A NAME=\"") + kSections[section].anchor + "\"></A><SPAN CLASS=\"SectionHeader\"><CENTER>" +
            kSections[section].title + "</CENTER></SPAN><BR>" + kParagraph;
}

// The frame of a resource section: what its table looks like and its texts.
struct SResourceFrame {
    // Written without its line break, which OpenResourceTable adds. Its columns must follow the
    // order in which the section's loop writes its values.
    const char* csvHeader;
    const char* width;
    // An initializer_list does not own its strings. The frames are namespace-scope constants set
    // with aggregate braces, so the arrays behind the lists last as long as the frames do; a list
    // assigned later from a temporary would be left dangling.
    std::initializer_list<const char*> titles;
    // Used in the three forms as it stands; NoData does not escape it, so it must not need
    // escaping in the web page.
    const char* emptyText;
    const char* countText;      // plain text and comma-separated, after a lone line feed
    const char* htmlCountText;
    const char* totalText;      // images and sounds: the size total, plain
    const char* htmlTotalText;  // and in the web page
};

// The empty section: its text; in the web page a link back to the top
// follows, except after the fonts.
void AppendEmptyResource(ESection section, const char* emptyText, std::string* out, const CReportForm& form)
{
    if (!form.IsHtml()) return AppendEmpty(emptyText, out);
    *out += CReportForm::NoData(emptyText);
    // The fonts are the one resource section whose empty form ends without the link back to the
    // top and the rule.
    if (section != kFonts) *out += CReportForm::kTopTrailer;
}

// Plain text gets no header here, as its rows label their values themselves ("File:",
// "Resolution:"). The empty width list makes TableOpen write no COL tags, which leaves the column
// widths to the browser.
void OpenResourceTable(const SResourceFrame& frame, std::string* out, const CReportForm& form)
{
    if (form.IsCsv()) *out += std::string(frame.csvHeader) + kLine;
    if (form.IsHtml()) *out += CReportForm::TableOpen(frame.width, {}, frame.titles);
}

// Ends the section with the number the caller counted. total is a pointer so that null can mean a
// section without sizes, as with fonts, while a total of 0 bytes is still printed as "0.0 KB".
void CloseResourceTable(const SResourceFrame& frame, long long count, const double* total, std::string* out,
                        const CReportForm& form)
{
    if (!form.IsHtml()) {
        AppendCount(frame.countText, count, out);
        // A total may be passed only with a frame that has its total texts: a null totalText added
        // to a string would be undefined behaviour. The image and sound frames are the ones that
        // fill them.
        if (total) *out += frame.totalText + SizeText(*total) + kParagraph;
        return;
    }
    *out += "\t\t</TABLE>\r\n\r\n\t\t<BR>\r\n\t\t<SPAN CLASS=\"Header2\">";
    *out += frame.htmlCountText + Decimal(count) + "</SPAN>\r\n\t</DIV>\r\n\r\n";
    if (total)
        *out += std::string("\t\t<BR>\r\n\t\t<SPAN CLASS=\"Header2\"><CENTER>") + frame.htmlTotalText +
                SizeText(*total) + "</CENTER></SPAN>\r\n\t</DIV>\r\n\r\n";
    *out += CReportForm::kTopTrailer;
}

// The three titles match the three cells of the rows in AppendFonts. A column added to the section
// has to be added to the header, the titles and each of the three row forms.
const SResourceFrame kFontFrame{"Font Name,File,References", "500", {"Font Name", "File", "References"},
                                "No fonts were utilized.", "Total number of fonts utilized:  ",
                                "Total number of fonts utilized:&nbsp;", nullptr, nullptr};
const SResourceFrame kImageFrame{"Image Name,Resolution,Size", "500", {"Image Name", "Resolution", "Size"},
                                 "No images were utilized.", "Total number of images utilized:  ",
                                 "Total number of images utilized:&nbsp;", "Total size of all images.......:  ",
                                 "Total size of all images:&nbsp;"};
const SResourceFrame kDynamicImageFrame{"Image Name,URL,Refresh,Newest", "100%",
                                        {"Image Name", "URL", "Refresh", "Newest"},
                                        "No dynamic images were utilized.",
                                        "Total number of dynamic images utilized:  ",
                                        "Total number of dynamic images utilized:&nbsp;", nullptr, nullptr};
const SResourceFrame kSoundFrame{"Sound Name,Size", "500", {"Sound Name", "Size"}, "No sounds were utilized.",
                                 "Total number of sounds utilized:  ", "Total number of sounds utilized:&nbsp;",
                                 "Total size of all sounds........:  ", "Total size of all sounds:&nbsp;"};
const SResourceFrame kDynamicDataFrame{
    "Source Name,URL,Refresh,Format,Listview Mapping,Force Reload", "100%",
    {"Source Name", "URL", "Refresh", "Format", "Listview Mapping", "Force Reload"},
    "No dynamic data sources were utilized.", "Total number of dynamic data sources utilized:  ",
    "Total number of dynamic data sources utilized:&nbsp;", nullptr, nullptr};
}  // namespace

// Takes no form and writes markup in any case, so it suits the web page only. The first entry
// becomes a link to #FontUtilization with the text "Fonts", the second a link to #ImageUtilization
// with the longer topic "Images in the Panel File".
std::string TopicList()
{
    std::string out = std::string("\t<SPAN CLASS=\"SectionHeader\">Report Topics") + "</SPAN><BR>" + kParagraph;
    for (const SSection& section : kSections)
        out += std::string("\t&nbsp;&nbsp;&nbsp; <A HREF=\"#") + section.anchor + "\">" + section.topic + "</A><BR>" +
               kLine;
    return out;
}

// Writes the fonts in the order of the panel's map by full name. The same three values, brought
// into the form once, serve whichever row the form asks for.
void AppendFonts(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kFonts, out, form);
    const auto& fonts = panel.Fonts().ByFullName();
    if (fonts.empty()) return AppendEmptyResource(kFonts, kFontFrame.emptyText, out, form);
    OpenResourceTable(kFontFrame, out, form);
    long long count = 0;
    int shade = 0;
    for (const auto& [key, font] : fonts) {
        // The filter comes before the count is raised, so the closing number is that of the rows
        // written and not of the fonts held.
        if (!font || font->UsageCount() <= 0) continue;
        ++count;
        // Value prepares the names for the form at hand. In the comma-separated form a name
        // holding a comma comes out between double quotes and a plain one stays bare, so the row
        // can be joined with simple commas below.
        const std::string name = form.Value(font->FullName()), file = form.Value(font->FileName());
        const std::string uses = Decimal(font->UsageCount());
        // The three tests exclude one another, so a font gives one row. The use count holds digits
        // only and needs no escaping in any form.
        if (form.IsText()) *out += name + "\tFile:" + file + "\tReferences:" + uses + kLine;
        if (form.IsCsv()) *out += name + "," + file + "," + uses + kLine;
        if (form.IsHtml()) *out += CReportForm::Row(&shade, {name, file, uses});
    }
    CloseResourceTable(kFontFrame, count, nullptr, out, form);
}

// Lists the panel's still images with resolution and size, and sums the sizes of the rows it
// writes. A missing collection is treated like an empty one.
void AppendImages(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kImages, out, form);
    const CQ7ColImageMap* images = panel.ImageCollection();
    if (!images || images->Images().empty()) return AppendEmptyResource(kImages, kImageFrame.emptyText, out, form);
    OpenResourceTable(kImageFrame, out, form);
    long long count = 0;
    double total = 0;
    int shade = 0;
    for (const auto& [key, record] : images->Images()) {
        const CQ7Image image = record;
        // Names that begin with kDynamicImageMark are kept out of the rows, the count and the
        // total. The empty test comes first so that the first character is read only when there is
        // one.
        if (!image.FileName().empty() && image.FileName()[0] == CQ7ColImageMap::kDynamicImageMark) continue;
        // Comparing with VARIANT_FALSE, which is 0, takes any other value as excluded and not just
        // VARIANT_TRUE, which is -1.
        if (image.IsExcluded() != VARIANT_FALSE) continue;
        ++count;
        // The sum is kept in bytes and rounded once at the end. Three files of 1070 bytes show as
        // 1.0 KB each, while the total shows 3.1 KB; adding up the rounded texts would give 3.0.
        total += image.FileSize();
        const std::string name = form.Value(image.FileName());
        // Gives a text such as "800 x 600", which has no comma or quote and so goes into the
        // comma-separated row as it is.
        const std::string resolution = Decimal(image.Width()) + " x " + Decimal(image.Height());
        const std::string size = SizeText(image.FileSize());
        if (form.IsText()) *out += name + "\tResolution:" + resolution + "\tSize:" + size + kLine;
        if (form.IsCsv()) *out += name + "," + resolution + "," + size + kLine;
        if (form.IsHtml()) *out += CReportForm::Row(&shade, {name, resolution, size});
    }
    CloseResourceTable(kImageFrame, count, &total, out, form);
}

// Writes name, address, refresh and newest for the dynamic images, in list order. Null entries
// give no row.
void AppendDynamicImages(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kDynamicImages, out, form);
    const CQ7PanelDynamicImages& list = panel.DynamicImages();
    if (list.Count() == 0) return AppendEmptyResource(kDynamicImages, kDynamicImageFrame.emptyText, out, form);
    OpenResourceTable(kDynamicImageFrame, out, form);
    int shade = 0;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const CQ7DynamicImage* image = list.At(i);
        if (!image) continue;
        std::string name;
        image->GetNameText(&name);
        const bool http = image->Protocol() == CQ7DynamicResource::kProtocolHttp;
        // The newest flag is shown only for protocols other than HTTP; for HTTP the stored flag is
        // not looked at and the column reads "n/a".
        const char* newest = http ? "n/a" : (image->Newest() ? "yes" : "no");
        // The address is kept raw here because the forms treat it differently: unchanged in plain
        // text, quoted in the comma-separated row, escaped in the web page.
        const std::string url = image->GetUrl(false), refresh = Decimal(image->Refresh());
        if (form.IsText()) *out += name + "\tURL:" + url + "\tRefresh:" + refresh + "\tNewest:" + newest + kLine;
        if (form.IsCsv())
            *out += CReportForm::Quoted(name) + "," + CReportForm::Quoted(url) + "," + refresh + "," + newest + kLine;
        if (form.IsHtml())
            *out += CReportForm::Row(&shade, {CReportForm::Html(name), CReportForm::Html(url), refresh, newest});
    }
    CloseResourceTable(kDynamicImageFrame, list.Count(), nullptr, out, form);
}

// Works as AppendImages does, without the name mark and the resolution. An excluded sound adds
// neither a row nor to the count or the total.
void AppendSounds(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kSounds, out, form);
    const CQ7ColSoundMap* sounds = panel.SoundCollection();
    if (!sounds || sounds->Sounds().empty()) return AppendEmptyResource(kSounds, kSoundFrame.emptyText, out, form);
    OpenResourceTable(kSoundFrame, out, form);
    long long count = 0;
    double total = 0;
    int shade = 0;
    for (const auto& [key, record] : sounds->Sounds()) {
        const CQ7Sound sound = record;
        if (sound.IsExcluded() != VARIANT_FALSE) continue;
        ++count;
        total += sound.FileSize();
        const std::string name = form.Value(sound.FileName()), size = SizeText(sound.FileSize());
        if (form.IsText()) *out += name + "\tSize:" + size + kLine;
        if (form.IsCsv()) *out += name + "," + size + kLine;
        if (form.IsHtml()) *out += CReportForm::Row(&shade, {name, size});
    }
    CloseResourceTable(kSoundFrame, count, &total, out, form);
}

// Writes the dynamic data sources with their format and two yes-or-no columns. As with the dynamic
// images, name and address are always quoted in the comma-separated form, while the format name is
// quoted only when it needs it.
void AppendDynamicData(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kDynamicData, out, form);
    if (panel.GetDynamicDataCount() == 0)
        return AppendEmptyResource(kDynamicData, kDynamicDataFrame.emptyText, out, form);
    OpenResourceTable(kDynamicDataFrame, out, form);
    const CQ8DynamicDataList& list = panel.DynamicData().List();
    // The position is the list's own cursor and GetNext moves it on; n merely limits the number of
    // steps. A null entry is therefore skipped with the cursor already past it.
    CQ8DynamicDataList::Position position = 0;
    int shade = 0;
    for (std::size_t n = 0; n < list.Count(); ++n) {
        const CQ8DynamicData* source = list.GetNext(&position);
        if (!source) continue;
        std::string name, format;
        source->GetNameText(&name);
        CQ8DynamicData::DynamicDataFormatName(source->Format(), &format);
        const std::string url = source->GetUrl(false), refresh = Decimal(source->Refresh());
        // Mapping type 1 is the one behind the "Listview Mapping" column, and
        // AppendListViewButtons filters its entries by the same number. The two have to change
        // together.
        const char* mapping = source->CountMappingsOfType(1) > 0 ? "yes" : "no";
        const char* reload = source->ForceReload() ? "yes" : "no";
        if (form.IsText())
            *out += name + "\tURL:" + url + "\tRefresh:" + refresh + "\tFormat:" + format + "\tMapping:" + mapping +
                    "\tReload:" + reload + kLine;
        if (form.IsCsv())
            *out += CReportForm::Quoted(name) + "," + CReportForm::Quoted(url) + "," + refresh + "," +
                    CReportForm::CsvField(format) + "," + mapping + "," + reload + kLine;
        if (form.IsHtml())
            *out += CReportForm::Row(&shade, {CReportForm::Html(name), CReportForm::Html(url), refresh,
                                              CReportForm::Html(format), mapping, reload});
    }
    CloseResourceTable(kDynamicDataFrame, panel.GetDynamicDataCount(), nullptr, out, form);
}

// Looks up the panel's type by name through its document manager. It stops with false at the first
// step that fails: a type that is not a string, an empty name, no manager, or a search that
// returns anything but S_OK. The contents of out count only after true; without it a caller can
// hand AppendSensorsAndIR a null type.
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
// A sensor described as data: which panel getters give its ports and codes, and which query of the
// panel type tells that it is there. A null getter marks a value the sensor does not have; IntOf
// turns it into 0.
struct SSensorRow {
    const char* name;
    HRESULT (CQ7Panel::*channelPort)(VARIANT*) const;
    HRESULT (CQ7Panel::*channelCode)(VARIANT*) const;
    HRESULT (CQ7Panel::*levelPort)(VARIANT*) const;
    HRESULT (CQ7Panel::*levelCode)(VARIANT*) const;
    // Must not be null, unlike the getters above: Has calls it without a test.
    HRESULT (CQ7PPF::*capability)(VARIANT*, std::int32_t) const;
};

// The order here is the order of the rows. The VoIP entry has a port and no code, which is the
// case the port-only branches in SensorRow serve.
const SSensorRow kSensorRows[] = {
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

// The same idea for a built-in infrared port, which has a port number and no code. The capability
// pointer has to be set here too.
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

// A failed query and a clear no both give false, so a capability the type cannot answer for is
// left out of the report.
bool Has(const CQ7PPF& type, HRESULT (CQ7PPF::*capability)(VARIANT*, std::int32_t) const)
{
    VARIANT v;
    return (type.*capability)(&v, 0) == S_OK && IsSet(v);
}

// Accepts the count as a two- or four-byte integer and falls back to 0. With 0 or less the loop
// from 1 to this count in AppendSensorsAndIR does not run, so no "User IR" rows appear.
std::int32_t UserIRCount(const CQ7PPF& type)
{
    VARIANT v;
    if (type.GetUserIRCount(&v, 0) != S_OK) return 0;
    return v.vt() == VT_I2 ? v.iVal() : (v.vt() == VT_I4 ? v.lVal() : 0);
}

// Builds one sensor row from numbers where 0 means not present. The web page and the
// comma-separated form share the joined port:code texts, while plain text labels port and code
// apart. The name comes from kSensorRows and is written without escaping.
std::string SensorRow(const char* name, std::int32_t channelPort, std::int32_t channelCode, std::int32_t levelPort,
                      std::int32_t levelCode, int* shade, const CReportForm& form)
{
    std::string channel, level;
    // Port 1 with code 5 gives "1:5". Without a code a port of 2 gives just "2", and with neither
    // the text stays empty.
    if (channelCode > 0)
        channel = Decimal(channelPort) + ":" + Decimal(channelCode);
    else if (channelPort > 0)
        channel = Decimal(channelPort);
    // A level port without a code is left out, since only the channel side has sensors that
    // consist of a port alone.
    if (levelCode > 0) level = Decimal(levelPort) + ":" + Decimal(levelCode);
    if (form.IsHtml()) return CReportForm::Row(shade, {name, channel, level});
    std::string row;
    if (form.IsCsv()) {
        // An empty channel still leaves its comma, so that a level after it stays in the third
        // column: a battery with level 1:8 gives "Battery",, 1:8. With both values the row reads
        // "Light Sensor", 1:5, 2:7.
        row = std::string("\"") + name + "\"" + (channel.empty() ? "," : ", " + channel);
        if (!level.empty()) row += ", " + level;
        return row + kLine;
    }
    row = std::string("\t") + name;
    // Follows the same choice as the channel text above, so a row shows the same values in each
    // form: a code brings its port along, and a port alone is written with the shorter label.
    if (channelCode > 0)
        row += "\tCH Port: " + Decimal(channelPort) + ", CH Code: " + Decimal(channelCode);
    else if (channelPort > 0)
        row += "\tPort: " + Decimal(channelPort);
    if (levelCode > 0) row += "\tLV Port: " + Decimal(levelPort) + ", LV Code: " + Decimal(levelCode);
    return row + kLine;
}

// Writes one infrared port. Port 3 gives "User IR 1", 3 in the comma-separated form; a port of 0
// or less gives the name and a bare comma there, the name alone in plain text and an empty cell in
// the web page.
std::string IrRow(const std::string& name, std::int32_t port, int* shade, const CReportForm& form)
{
    const std::string portText = port > 0 ? Decimal(port) : std::string();
    if (form.IsHtml()) return CReportForm::Row(shade, {name, portText});
    if (form.IsCsv()) return "\"" + name + "\"" + (port > 0 ? ", " + portText : std::string(",")) + kLine;
    return "\t" + name + (port > 0 ? "\tIR Port: " + portText : std::string()) + kLine;
}

// The close of the sensor and IR tables.
void CloseFixedTable(std::string* out, const CReportForm& form)
{
    if (!form.IsHtml()) {
        *out += kParagraph;
        return;
    }
    *out += "\t\t</TABLE>\r\n\t</DIV>\r\n\r\n";
    *out += CReportForm::kTopTrailer;
}

// Unlike AppendEmptyResource it makes no exception for a section: in the web page the link back to
// the top always follows.
void AppendFixedEmpty(const char* text, std::string* out, const CReportForm& form)
{
    if (!form.IsHtml()) return AppendEmpty(text, out);
    *out += CReportForm::NoData(text);
    *out += CReportForm::kTopTrailer;
}
}  // namespace

// Writes the sensor section and then the infrared section from one panel type. The type decides
// which rows appear and the panel supplies the numbers in them. The sensor rows need a type, while
// the infrared part goes on without one, using a default-made type instead.
void AppendSensorsAndIR(CQ7Panel& panel, const CQ7PPF* panelType, std::string* out, const CReportForm& form)
{
    // Declared at the top of the function because the reference type below may be bound to it and
    // is used until the end.
    const CQ7PPF none;
    AppendAnchor(kSensors, out, form);
    if (panelType) {
        bool any = false;
        // A first pass only asks whether some sensor is there, as the choice between the empty
        // text and an opened table has to be made before the first row.
        for (const SSensorRow& row : kSensorRows) any = any || Has(*panelType, row.capability);
        if (!any) {
            AppendFixedEmpty("No sensors were utilized.", out, form);
        } else {
            if (form.IsHtml()) {
                *out += CReportForm::TableOpen("500", {}, {"Sensor Type", "Channel Port:Code", "Level Port:Code"});
            } else {
                *out += "Sensor codes utilized:";
                *out += kParagraph;
            }
            if (form.IsCsv()) *out += std::string("Sensor Type,Channel Port:Code,Level Port:Code") + kLine;
            int shade = 0;
            for (const SSensorRow& row : kSensorRows) {
                // The test is about the panel type and not about the numbers: a sensor that the
                // type has but that got no port or code still gets a row with its name.
                if (!Has(*panelType, row.capability)) continue;
                *out += SensorRow(row.name, IntOf(row.channelPort, panel), IntOf(row.channelCode, panel),
                                  IntOf(row.levelPort, panel), IntOf(row.levelCode, panel), &shade, form);
            }
            CloseFixedTable(out, form);
        }
    }

    // Both sides of the choice are constant objects of the same type, so the reference binds to
    // one of them and no panel type is copied.
    const CQ7PPF& type = panelType ? *panelType : none;
    const std::int32_t userCount = UserIRCount(type);
    // One user port is enough to open the table, even when the type has none of the four built-in
    // ones.
    bool any = userCount >= 1;
    for (const SIrRow& row : kIrPorts) any = any || Has(type, row.capability);
    AppendAnchor(kIR, out, form);
    if (!any) return AppendFixedEmpty("No IR Ports were utilized.", out, form);
    if (form.IsHtml()) {
        *out += CReportForm::TableOpen("500", {}, {"IR Type", "Port Assigned"});
    } else {
        *out += "IR Ports Assigned:";
        *out += kParagraph;
    }
    if (form.IsCsv()) *out += std::string("IR Type,Port Assigned") + kLine;
    // A shading counter of its own, so the infrared table starts with a highlighted row however
    // many sensors came before. The user ports go on with the same counter.
    int shade = 0;
    for (const SIrRow& row : kIrPorts)
        if (Has(type, row.capability)) *out += IrRow(row.name, IntOf(row.port, panel), &shade, form);
    // User ports are numbered from 1, both in the call to the panel and in the name shown.
    for (std::int32_t n = 1; n <= userCount; ++n) {
        VARIANT port;
        // The conditional binds looser than &&, so the port is read only when the call succeeded
        // and the value is a VT_I4. Otherwise it is 0 and the row shows the name without a port.
        const std::int32_t value =
            panel.GetUserIRPort(n, &port) == S_OK && port.vt() == VT_I4 ? port.lVal() : 0;
        *out += IrRow("User IR " + Decimal(n), value, &shade, form);
    }
    CloseFixedTable(out, form);
}

namespace {
// The texts of one code section. Plain text and the comma-separated form start with the title, and
// the latter adds the header row; the web page takes its column titles from the list instead.
struct SCodeFrame {
    ESection section;
    const char* title;
    const char* csvHeader;
    std::initializer_list<const char*> widths;
    std::initializer_list<const char*> titles;
    const char* emptyText;
    const char* htmlEmptyText;
};

// AppendCodeSectionHead picks an entry by the section numbers 0, 1 and 2 that
// AppendCodeSectionTexts passes. The order must stay function codes, commands, strings, or lines
// would appear under another section's heading.
const SCodeFrame kCodeFrames[] = {
    {kFunctionCodes, "Function codes utilized:",
     "Page Name,Button Name,Channel Port:Code,Address Port:Code,Level Port:Code,Description",
     {"15%", "15%", "15%", "15%", "15%", "*"},
     {"Page Name", "Button Name", "Channel Port:Code", "Address Port:Code", "Level Port:Code", "Description"},
     "No Function Codes were utilized", "No function codes were utilized."},
    {kCommandStrings, "Buttons utilizing command output:", "Page Name,Button Name,Event,Port Number,Command Output",
     {"15%", "40%", "*"}, {"Page Name", "Button Name", "Event", "Port Number", "Command Output"},
     "No command output strings were utilized", "No command output strings were utilized."},
    {kStringOutputs, "Buttons utilizing String output:", "Page Name,Button Name,Event,Port Number,String Output",
     {"15%", "40%", "*"}, {"Page Name", "Button Name", "Event", "Port Number", "String Output"},
     "No string outputs were utilized", "No string outputs were utilized."},
};

}  // namespace

// Writes what comes before the lines of a code section. The caller has to know beforehand whether
// there will be lines, as this decides between the empty text and an opened table.
void AppendCodeSectionHead(std::int32_t section, bool hasLines, std::string* out, const CReportForm& form)
{
    // The number is used as an index just below, so one outside 0 to 2 returns without writing
    // anything.
    if (section < 0 || section > 2) return;
    const SCodeFrame& frame = kCodeFrames[section];
    AppendAnchor(frame.section, out, form);
    if (!hasLines) {
        if (form.IsHtml())
            *out += CReportForm::NoData(frame.htmlEmptyText);
        else
            AppendEmpty(frame.emptyText, out);
        return;
    }
    if (form.IsHtml()) {
        *out += CReportForm::TableOpen("100%", frame.widths, frame.titles);
    } else {
        *out += frame.title;
        *out += kParagraph;
    }
    // The header row comes after the title and an empty line, so in this form the column names are
    // not the first line of the section.
    if (form.IsCsv()) *out += std::string(frame.csvHeader) + kLine;
}

void AppendCodeSectionTail(std::string* out, const CReportForm& form)
{
    if (form.IsHtml()) {
        *out += "\t\t</TABLE>\r\n\t</DIV>\r\n\r\n";
        *out += CReportForm::kTopTrailer;
    } else {
        *out += kParagraph;
    }
}

namespace {
// The section around its lines, written one after the other in one text.
void AppendCodeSection(std::int32_t section, std::string_view lines, std::string* out, const CReportForm& form)
{
    AppendCodeSectionHead(section, !lines.empty(), out, form);
    out->append(lines);
    AppendCodeSectionTail(out, form);
}
}  // namespace

// The entry for callers that hold the lines one by one. They are joined without a separator, so a
// line has to bring its own line break; the result then takes the same path as ready texts.
void AppendCodeSections(const std::vector<std::string>& functionCodes, const std::vector<std::string>& commands,
                        const std::vector<std::string>& strings, std::string* out, const CReportForm& form)
{
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line;
        return text;
    };
    // The joined strings are temporaries seen through string_view. They live until this call has
    // returned, which is long enough because the sections are copied into out before that.
    AppendCodeSectionTexts(joined(functionCodes), joined(commands), joined(strings), out, form);
}

// Takes the three texts as CReportCodeLines keeps them and fixes the order of the sections in the
// report. An empty text is what marks a section without lines.
void AppendCodeSectionTexts(std::string_view functionCodes, std::string_view commands, std::string_view strings,
                        std::string* out, const CReportForm& form)
{
    AppendCodeSection(0, functionCodes, out, form);
    AppendCodeSection(1, commands, out, form);
    AppendCodeSection(2, strings, out, form);
}

// Knows no form and writes no markup or header row, so title and lines must come ready for the
// output. The lines are joined as they are and have to end with their own line breaks. The last
// paragraph break is written in both cases, so an empty section ends with two of them.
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

// Looks a page or popup page up by id and returns null when the panel gives none: 501 is asked for
// as a page, 502 as a popup page. A popup page is returned as its base CQ7Page, which lets the
// callers treat both alike. Ids below 1 are turned away by the callers.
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

// Gives the name of a page or popup page and has the panel resolve it first when it is not found
// at once. On failure it returns false and leaves out untouched, so the caller can put its own
// text there.
bool HolderName(CQ7Panel& panel, std::int32_t holderId, std::string* out)
{
    if (holderId < 1) return false;
    CQ7Page* holder = FindHolder(panel, holderId);
    if (!holder) {
        // The command serves only to carry the id into ResolveReference; it is not kept or added
        // to anything. Its type has to match the kind of id, as each kind has a setter of its own.
        CQ8Command load;
        if (holderId <= kLastPageId) {
            load.SetType(CT_Page);
            load.SetPageID(holderId);
        } else {
            load.SetType(CT_PopupPage);
            load.SetPopupPageID(holderId);
        }
        // The command brings back no pointer that is used here, so the holder is looked up a
        // second time. It may still be null after a successful call, which is why the test
        // follows.
        if (panel.ResolveReference(&load) == S_OK) holder = FindHolder(panel, holderId);
    }
    if (!holder) return false;
    *out = holder->Name();
    return true;
}

namespace {
// A map entry turned into what a line shows. It does not own the button: nothing here releases or
// deletes it, and the sections use it only while they write the line.
struct SButtonRef {
    CQ7Button* button = nullptr;
    std::string holderName;
    std::string buttonName;
};

// Turns the two ids of a map entry into names and a button. False means the entry is to be
// skipped; out may by then already hold the holder's name, so it must not be used in that case.
bool ResolveButton(CQ7Panel& panel, std::int32_t holderId, std::int32_t buttonId, SButtonRef* out)
{
    // The map sections accept ids from 1 to 1001 only. HolderName itself has no upper limit.
    if (holderId < 1 || holderId > kLastPopupPageId) return false;
    // Has to come before FindHolder: HolderName is the step that gets a holder resolved, whereas
    // FindHolder alone would return null for one that is not there yet.
    if (!HolderName(panel, holderId, &out->holderName)) return false;
    CQ7Page* holder = FindHolder(panel, holderId);
    if (!holder || holder->GetButton(buttonId, &out->button) != S_OK || !out->button) return false;
    out->button->GetObjectName(&out->buttonName);
    return true;
}

// A comma-separated field of the map sections: a comma, a blank and the
// quoted value.
std::string CsvColumn(const std::string& value) { return ", " + CReportForm::Quoted(value); }

// One map line: the plain text's labelled values, the comma-separated
// quoted fields, or the web page's row after its empty group cell.
struct SMapValue {
    const char* label;  // plain text: "\t" + label + ": " + value
    std::string value;  // as stored in the project
};

// Builds one line of a map section from raw values and does the escaping itself, so callers must
// not pass texts already brought into the form. A button A with port 1 gives the tab-separated
// "Button Name: A" and "Address Port: 1" in plain text, and , "A", "1" in the comma-separated
// form, whose leading comma leaves the first column empty.
std::string MapLine(const std::vector<SMapValue>& values, int* shade, const CReportForm& form)
{
    std::string line;
    if (form.IsHtml()) {
        // The empty first cell stands under the group column, whose name is in the title row
        // above. A frame therefore needs one title more than the line has values.
        std::vector<std::string> cells{std::string()};
        for (const SMapValue& v : values) cells.push_back(CReportForm::Html(v.value));
        return CReportForm::Row(shade, cells);
    }
    for (const SMapValue& v : values)
        line += form.IsCsv() ? CsvColumn(v.value) : std::string("\t") + v.label + ": " + v.value;
    return line + kLine;
}

// The group title of the map sections (eight columns in the web page).
constexpr int kMapColumns = 8;

// The entries of one map section grouped by holder: a holder's name is
// written before its first line and again when its entries come back after
// another holder's. The shading restarts with each title.
class CHolderGroups {
public:
    // Keeps references to panel and form and the pointer to the output, so these must outlive the
    // object. The sections make it as a local once the table is open and use it for that section
    // alone.
    CHolderGroups(CQ7Panel& panel, std::string* out, const CReportForm& form)
        : m_panel(panel), m_out(out), m_form(form)
    {
    }
    // The resolved button, or false for an entry to skip.
    bool Next(std::int32_t holderId, std::int32_t buttonId, SButtonRef* ref)
    {
        // Compares with the entry before and not with all earlier holders: entries on holders 5,
        // 5, 7, 5 get titles before the first, third and fourth. This runs even for entries that
        // are then skipped, so the change of holder is not missed.
        if (holderId != m_previousHolder) m_titled = false;
        m_previousHolder = holderId;
        // The title waits until a button is resolved. A holder whose entries all fail gets no
        // title, and one whose first entry fails gets it with the next entry that works.
        if (!ResolveButton(m_panel, holderId, buttonId, ref)) return false;
        if (!m_titled) {
            *m_out += m_form.GroupTitle(ref->holderName, kMapColumns);
            m_shade = 0;
        }
        m_titled = true;
        return true;
    }
    // To be called after Next has returned true, so that the title stands above the line and the
    // shading counter belongs to this group.
    void Line(const std::vector<SMapValue>& values) { *m_out += MapLine(values, &m_shade, m_form); }

private:
    CQ7Panel& m_panel;
    std::string* m_out;
    const CReportForm& m_form;
    // No accepted holder has this id, so the first entry always counts as a change.
    std::int32_t m_previousHolder = -1;
    bool m_titled = false;
    int m_shade = 0;
};

// The frame of a map section. It has no comma-separated header: that form gets the title line just
// as plain text does, and the column titles are for the web page only.
struct SMapFrame {
    ESection section;
    const char* title;
    std::initializer_list<const char*> widths;
    std::initializer_list<const char*> titles;
    const char* emptyText;
};

const SMapFrame kSubPageSetFrame{kSubPageSets, "Sub-Page Sets:", {"25%", "15%", "*"},
                                 {"Set Name", "Sub-Page Index", "Sub-Page Name"}, "No Sub-Page Sets were utilized."};
const SMapFrame kSubPageViewFrame{kSubPageViewButtons, "Sub-Page View Buttons:", {"25%", "10%", "*"},
                                  {"Page/Popup", "Button", "Sub-Page Set"},
                                  "No Sub-Page View buttons were utilized."};
const SMapFrame kListViewFrame{kListViewButtons, "Listview Buttons:", {"25%", "10%", "*"},
                               {"Page/Popup", "Button", "Dynamic Data", "Address Port", "Address Code"},
                               "No Listview buttons were utilized."};
const SMapFrame kDropGroupFrame{kDropGroups, "Drop-Target Groups:", {"25%", "15%", "*"},
                                {"Group Name", "Page/Popup", "Button", "Address Port", "Address Code"},
                                "No drop-target groups were defined."};
const SMapFrame kDraggableFrame{kDraggableButtons, "Draggable Buttons:", {"25%", "10%", "*"},
                                {"Page/Popup", "Button", "Drop Group", "Address Port", "Address Code"},
                                "No draggable buttons are assigned."};
const SMapFrame kDropTargetFrame{kDropTargetButtons, "Drop-target Buttons:", {"25%", "10%", "*"},
                                 {"Page/Popup", "Button", "Address Port", "Address Code"},
                                 "No drop-targets were utilized."};

void AppendMapEmpty(const SMapFrame& frame, std::string* out, const CReportForm& form)
{
    if (!form.IsHtml()) return AppendEmpty(frame.emptyText, out);
    *out += CReportForm::NoData(frame.emptyText);
    *out += CReportForm::kTopTrailer;
}

// Writes the opening without knowing whether an entry will survive the checks in the loop, so a
// section whose entries are all skipped consists of its opening and close.
void OpenMapSection(const SMapFrame& frame, std::string* out, const CReportForm& form)
{
    if (form.IsHtml()) {
        *out += CReportForm::TableOpen("100%", frame.widths, frame.titles);
        return;
    }
    *out += frame.title;
    *out += kParagraph;
}

void CloseMapSection(std::string* out, const CReportForm& form)
{
    if (!form.IsHtml()) {
        *out += kParagraph;
        return;
    }
    *out += "\t\t</TABLE>\r\n\t</DIV>\r\n\r\n";
    *out += CReportForm::kTopTrailer;
}

// A set or group without items: in the web page one row with "(empty)".
std::string EmptyGroupRow(int* shade) { return CReportForm::Row(shade, {std::string(), std::string(), "(empty)"}); }
}  // namespace

// Lists the buttons that show a sub-page set, grouped by the page or popup page they are on.
void AppendSubPageViewButtons(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kSubPageViewButtons, out, form);
    std::vector<CQ7SubPageViewButtonMap> entries;
    // The tests run from left to right and stop at the first that holds, so the maps are not asked
    // for without a service object. A failed call is reported like an empty list.
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetSubPageViewButtonMaps(&entries) != S_OK || entries.empty())
        return AppendMapEmpty(kSubPageViewFrame, out, form);
    OpenMapSection(kSubPageViewFrame, out, form);
    CHolderGroups groups(panel, out, form);
    for (const CQ7SubPageViewButtonMap& entry : entries) {
        CQ7SubPageSet* set = nullptr;
        // The set is checked before groups.Next, because Next may write the holder's title; in the
        // other order a title could be left without a line under it.
        if (entry.setId <= 0 || panel.GetSubPageSet(entry.setId, &set) != S_OK || !set) continue;
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        groups.Line({{"Button Name", ref.buttonName}, {"Set Name", set->Name()}});
    }
    CloseMapSection(out, form);
}

// Lists the buttons tied to a dynamic data source through a list view mapping, with their address
// port and code.
void AppendListViewButtons(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kListViewButtons, out, form);
    std::vector<CQ8DynDataButtonMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetDynDataButtonMaps(&entries) != S_OK || entries.empty())
        return AppendMapEmpty(kListViewFrame, out, form);
    OpenMapSection(kListViewFrame, out, form);
    CHolderGroups groups(panel, out, form);
    for (const CQ8DynDataButtonMap& entry : entries) {
        if (entry.mappingType != 1) continue;
        CQ8DynamicData* source = nullptr;
        // An entry without a source that can be found is dropped here, again before Next can write
        // a title.
        if (entry.sourceName.empty() || panel.FindDynamicDataByName(entry.sourceName, &source) != S_OK || !source)
            continue;
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        // The line shows the name the source itself gives; the name in the entry served only to
        // find it.
        std::string sourceName;
        source->GetNameText(&sourceName);
        groups.Line({{"Button Name", ref.buttonName},
                     {"Dynamic Data", sourceName},
                     {"Address Port", Decimal(ref.button->GetAddressPortNumber())},
                     {"Address Code", Decimal(ref.button->GetAddressCode())}});
    }
    CloseMapSection(out, form);
}

// Writes the drop-target groups with their members. The groups come straight from the panel and
// name their members' pages and buttons themselves, so CHolderGroups is not needed and no page has
// to be resolved.
void AppendDropGroups(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kDropGroups, out, form);
    std::int32_t count = 0;
    if (panel.GetDropGroupCount(&count) != S_OK || count <= 0) return AppendMapEmpty(kDropGroupFrame, out, form);
    OpenMapSection(kDropGroupFrame, out, form);
    for (std::int32_t n = 0; n < count; ++n) {
        Q8DataModel::CQ8DropTargetGroup* group = nullptr;
        const HRESULT hr = panel.GetDropGroupByIndex(n, &group);
        // A failing code ends the section's rows, while a success code with a null group skips
        // that index only and goes on with the next.
        if (FAILED(hr)) break;
        if (!group) continue;
        std::string name;
        group->GetObjectName(&name);
        *out += form.GroupTitle(name, kMapColumns);
        int shade = 0;
        // Only the web page marks an empty group; in the other forms its title stands alone. The
        // member loop below then does not run.
        if (group->GetCount() == 0 && form.IsHtml()) *out += EmptyGroupRow(&shade);
        for (std::int32_t m = 0; m < group->GetCount(); ++m) {
            const Q8DataModel::CQ8DropGroupItem* member = nullptr;
            if (group->GetItem(m, &member) != S_OK || !member) break;
            std::int32_t port = 1, code = 0;
            // A member without a code map is still listed, with port 1 and code 0. Both are set
            // again after a failure because the call gets their addresses and may have changed
            // them.
            if (panel.FindCodeMap(1, member->pageId, member->buttonId, &port, &code) != S_OK) {
                port = 1;
                code = 0;
            }
            *out += MapLine({{"Page/Popup", member->pageName},
                             {"Button", member->buttonName},
                             {"Address Port", Decimal(port)},
                             {"Address Code", Decimal(code)}},
                            &shade, form);
        }
    }
    CloseMapSection(out, form);
}

// Lists the buttons assigned to a drop group by the page they are on, the reverse view of
// AppendDropGroups. Port and code come from the resolved button here and not from the code map.
void AppendDraggableButtons(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kDraggableButtons, out, form);
    std::vector<CQ8ButtonDropGroupMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetDropGroupMaps(&entries) != S_OK || entries.empty())
        return AppendMapEmpty(kDraggableFrame, out, form);
    OpenMapSection(kDraggableFrame, out, form);
    CHolderGroups groups(panel, out, form);
    // The group name is taken from the entry without a look-up, so only the holder and the button
    // decide whether an entry is written.
    for (const CQ8ButtonDropGroupMap& entry : entries) {
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        groups.Line({{"Button Name", ref.buttonName},
                     {"Drop Group", entry.groupName},
                     {"Address Port", Decimal(ref.button->GetAddressPortNumber())},
                     {"Address Code", Decimal(ref.button->GetAddressCode())}});
    }
    CloseMapSection(out, form);
}

// Lists the drop-target buttons with their address. It differs from AppendDraggableButtons in the
// map it reads and in having no group column, hence one value less in a line.
void AppendDropTargetButtons(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kDropTargetButtons, out, form);
    std::vector<CQ8ButtonDropTargetMap> entries;
    if (!panel.ButtonServiceObject() ||
        panel.ButtonServiceObject()->ButtonMaps().GetDropTargetMaps(&entries) != S_OK || entries.empty())
        return AppendMapEmpty(kDropTargetFrame, out, form);
    OpenMapSection(kDropTargetFrame, out, form);
    CHolderGroups groups(panel, out, form);
    for (const CQ8ButtonDropTargetMap& entry : entries) {
        SButtonRef ref;
        if (!groups.Next(entry.pageId, entry.buttonId, &ref)) continue;
        groups.Line({{"Button Name", ref.buttonName},
                     {"Address Port", Decimal(ref.button->GetAddressPortNumber())},
                     {"Address Code", Decimal(ref.button->GetAddressCode())}});
    }
    CloseMapSection(out, form);
}

// Writes the sub-page sets with their items. The group title is the name of the set, and the
// holder's name is a value in the line, the other way round from the button sections.
void AppendSubPageSets(CQ7Panel& panel, std::string* out, const CReportForm& form)
{
    AppendAnchor(kSubPageSets, out, form);
    std::map<std::int32_t, CQ7SubPageSet> sets;
    if (panel.GetSubPageSets(&sets) != S_OK || sets.empty()) return AppendMapEmpty(kSubPageSetFrame, out, form);
    OpenMapSection(kSubPageSetFrame, out, form);
    // The map is a local one ordered by id, so the sets appear by rising id and not by name.
    for (const auto& [id, set] : sets) {
        *out += form.GroupTitle(set.Name(), kMapColumns);
        int shade = 0;
        if (set.GetCount() == 0 && form.IsHtml()) *out += EmptyGroupRow(&shade);
        for (std::int32_t n = 0; n < set.GetCount(); ++n) {
            const CQ7SubPageSetItem* item = nullptr;
            // An item that cannot be read ends this set only; the next set goes on as usual.
            if (set.GetItem(n, &item) != S_OK || !item) break;
            std::string pageName;
            // A page that cannot be found keeps its line with this placeholder, so a broken
            // reference stays visible in the report instead of vanishing. HolderName leaves the
            // string alone on failure, so the text is set here.
            if (!HolderName(panel, item->pageId, &pageName)) pageName = "(undefined)";
            const std::string index = Decimal(item->index);
            // The rows are built here and not by MapLine because the index is written without
            // quotes in the comma-separated form: index 3 on page Main gives , 3, "Main". Only the
            // page name is a project text and needs escaping.
            if (form.IsHtml())
                *out += CReportForm::Row(&shade, {std::string(), index, CReportForm::Html(pageName)});
            else if (form.IsCsv())
                *out += ", " + index + CsvColumn(pageName) + kLine;
            else
                *out += "\tItem Index: " + index + "\tPage Name: " + pageName + kLine;
        }
    }
    CloseMapSection(out, form);
}

}  // namespace ReportSections
