/*
 * Turns project texts into the pieces of one report form and builds the web page's table markup.
 * Quoted, CsvField, Html and Value wrap their Append versions, so the escaping rules sit in two
 * places: AppendQuoteRaw for quoted fields and Entity for the web page. Output is appended to the
 * caller's string, and the only state carried between rows is the caller's shading counter. Cell
 * and Row expect values already in the form; escaping them a second time would turn the & of an
 * entity into &amp;.
 */
#include "reports/CReportForm.h"

const char* CReportForm::kTopTrailer = "\t<BR>\r\n\t<A HREF=\"#top\">Top</A>\r\n\t<HR>\r\n\r\n";

namespace {
// The text (after the guard's apostrophe, when it has one) between double
// quotes, its own quotes doubled.
void AppendQuoteRaw(std::string* out, std::string_view text, bool guard)
{
    *out += '"';
    if (guard) *out += '\'';
    // Copies up to and including each quote, then adds a second one. For a"b the first pass
    // appends a" and another ", the second finds no quote and appends b, so the field is "a""b".
    for (std::size_t from = 0;;) {
        const std::size_t quote = text.find('"', from);
        if (quote == std::string_view::npos) {
            out->append(text.substr(from));
            break;
        }
        out->append(text.substr(from, quote + 1 - from));
        *out += '"';
        from = quote + 1;
    }
    *out += '"';
}

// The entity of a character the web page escapes; null for the others.
const char* Entity(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}
}  // namespace

void CReportForm::AppendQuoted(std::string* out, std::string_view text)
{
    AppendQuoteRaw(out, text, LooksLikeFormula(text));
}

void CReportForm::AppendCsvField(std::string* out, std::string_view text)
{
    const bool guard = LooksLikeFormula(text);
    // The guard is decided on the raw text and passed along, so both branches put the apostrophe
    // first: =1+2 becomes '=1+2, while -5,3 becomes "'-5,3" because of its comma.
    if (text.find_first_of(",\"\r\n") != std::string_view::npos) return AppendQuoteRaw(out, text, guard);
    if (guard) *out += '\'';
    out->append(text);
}

void CReportForm::AppendHtml(std::string* out, std::string_view text)
{
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char* entity = Entity(text[at]);
        // Plain characters are not copied one by one; from marks the start of the pending run,
        // which is appended when an entity interrupts it or after the loop.
        if (!entity) continue;
        out->append(text.substr(from, at - from));
        *out += entity;
        from = at + 1;
    }
    out->append(text.substr(from));
}

void CReportForm::AppendValue(std::string* out, std::string_view text) const
{
    if (IsHtml()) return AppendHtml(out, text);
    if (IsCsv()) return AppendCsvField(out, text);
    out->append(text);
}

std::string CReportForm::Quoted(const std::string& text)
{
    std::string out;
    AppendQuoted(&out, text);
    return out;
}

std::string CReportForm::CsvField(const std::string& text)
{
    std::string out;
    AppendCsvField(&out, text);
    return out;
}

std::string CReportForm::Html(const std::string& text)
{
    std::string out;
    // Room for the text without entities; the string still grows when characters are escaped.
    out.reserve(text.size());
    AppendHtml(&out, text);
    return out;
}

std::string CReportForm::Value(const std::string& text) const
{
    std::string out;
    AppendValue(&out, text);
    return out;
}

std::string CReportForm::TableOpen(const char* width, std::initializer_list<const char*> columnWidths,
                                   std::initializer_list<const char*> titles)
{
    std::string out = "\t<DIV ALIGN=\"CENTER\">\r\n";
    out += "\t\t<TABLE BORDER=\"1\" WIDTH=\"";
    out += width;
    out += "\" CELLSPACING=\"0\" CELLPADDING=\"0\">\r\n";
    for (const char* w : columnWidths) {
        out += "\t\t\t<COL WIDTH=";
        out += w;
        out += ">\r\n";
    }
    out += "\t\t\t<TR CLASS=TableFieldTitle>\r\n";
    for (const char* title : titles) {
        out += "\t\t\t\t<TD>&nbsp;";
        out += title;
        out += "</TD>\r\n";
    }
    out += "\t\t\t</TR>\r\n";
    return out;
}

std::string CReportForm::Cell(const std::string& value)
{
    std::string out;
    AppendCell(&out, value);
    return out;
}

void CReportForm::AppendRowStart(int* counter, std::string* out)
{
    // Counting before the test highlights the first row when the counter starts at 0. The caller
    // sets it back to 0 to restart the pattern.
    ++*counter;
    *out += (*counter % 2 == 1) ? "\t\t\t<TR CLASS=TR_Highlight>\r\n" : "\t\t\t<TR>\r\n";
}

void CReportForm::AppendCell(std::string* out, std::string_view value)
{
    *out += "\t\t\t\t<TD>&nbsp;";
    out->append(value);
    *out += "</TD>\r\n";
}

void CReportForm::AppendHtmlCell(std::string* out, std::string_view text)
{
    *out += "\t\t\t\t<TD>&nbsp;";
    AppendHtml(out, text);
    *out += "</TD>\r\n";
}

void CReportForm::AppendRowEnd(std::string* out) { *out += "\t\t\t</TR>\r\n"; }

std::string CReportForm::Row(int* counter, const std::vector<std::string>& cells)
{
    std::string out;
    AppendRowStart(counter, &out);
    for (const std::string& cell : cells) AppendCell(&out, cell);
    AppendRowEnd(&out);
    return out;
}

std::string CReportForm::NoData(const char* text)
{
    return std::string("\t<SPAN CLASS=\"NoData\">") + text + "</SPAN><BR><BR>\r\n\r\n";
}

std::string CReportForm::GroupTitle(const std::string& title, int columns) const
{
    // The comma-separated title is quoted even when it holds no comma, unlike a field from Value.
    if (IsCsv()) return Quoted(title) + "\r\n";
    if (!IsHtml()) return title + "\r\n";
    return "\r\n\t\t\t<TR>\r\n\t\t\t\t<TD COLSPAN=\"" + std::to_string(columns) +
           "\" CLASS=\"TD_SectionTitle\"><B>&nbsp;" + Html(title) + "</B></TD>\r\n\t\t\t</TR>\r\n";
}
