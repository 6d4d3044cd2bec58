#include "reports/CReportForm.h"

const char* CReportForm::kTopTrailer = "\t<BR>\r\n\t<A HREF=\"#top\">Top</A>\r\n\t<HR>\r\n\r\n";

namespace {
bool LooksLikeFormula(const std::string& text)
{
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

std::string Guarded(const std::string& text) { return LooksLikeFormula(text) ? "'" + text : text; }

// The text between double quotes, its own quotes doubled.
std::string QuoteRaw(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}
}  // namespace

std::string CReportForm::Quoted(const std::string& text) { return QuoteRaw(Guarded(text)); }

std::string CReportForm::CsvField(const std::string& text)
{
    const std::string guarded = Guarded(text);
    if (guarded.find_first_of(",\"\r\n") == std::string::npos) return guarded;
    return QuoteRaw(guarded);
}

std::string CReportForm::Html(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string CReportForm::Value(const std::string& text) const
{
    if (IsHtml()) return Html(text);
    if (IsCsv()) return CsvField(text);
    return text;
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

std::string CReportForm::Cell(const std::string& value) { return "\t\t\t\t<TD>&nbsp;" + value + "</TD>\r\n"; }

std::string CReportForm::Row(int* counter, const std::vector<std::string>& cells)
{
    ++*counter;
    std::string out = (*counter % 2 == 1) ? "\t\t\t<TR CLASS=TR_Highlight>\r\n" : "\t\t\t<TR>\r\n";
    for (const std::string& cell : cells) out += Cell(cell);
    out += "\t\t\t</TR>\r\n";
    return out;
}

std::string CReportForm::NoData(const char* text)
{
    return std::string("\t<SPAN CLASS=\"NoData\">") + text + "</SPAN><BR><BR>\r\n\r\n";
}

std::string CReportForm::GroupTitle(const std::string& title, int columns) const
{
    if (IsCsv()) return Quoted(title) + "\r\n";
    if (!IsHtml()) return title + "\r\n";
    return "\r\n\t\t\t<TR>\r\n\t\t\t\t<TD COLSPAN=\"" + std::to_string(columns) +
           "\" CLASS=\"TD_SectionTitle\"><B>&nbsp;" + Html(title) + "</B></TD>\r\n\t\t\t</TR>\r\n";
}
