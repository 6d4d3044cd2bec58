// The form of a programmer's report (plain text, comma-separated or web
// page) and what writing a project text or a table piece in it takes.
// Project texts are made safe for the form: in the web page & < > " and '
// become entities, so that a name cannot add markup to the page; in the
// comma-separated form a field is quoted as RFC 4180 says (inner quotes
// doubled) and a text that a spreadsheet would take for a formula (= + - @
// first) gets an apostrophe before it. Plain text is written as stored.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class CReportForm {
public:
    enum Kind : std::int32_t { Text = 0, CommaSeparated = 1, WebPage = 2 };

    explicit CReportForm(std::int32_t kind) : m_kind(kind) {}
    std::int32_t Kind() const { return m_kind; }
    bool IsText() const { return m_kind == Text; }
    bool IsCsv() const { return m_kind == CommaSeparated; }
    bool IsHtml() const { return m_kind == WebPage; }

    // A project text where the form writes it bare: as stored in plain
    // text, escaped in the web page, quoted when it needs it in the
    // comma-separated form.
    std::string Value(const std::string& text) const;

    // Whether a spreadsheet would take the text for a formula: = + - or @
    // first.
    static bool LooksLikeFormula(std::string_view text)
    {
        return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
    }
    // A comma-separated field between double quotes: the formula guard,
    // then every double quote doubled.
    static std::string Quoted(const std::string& text);
    // The comma-separated field bare unless it holds a comma, a double
    // quote or a line break.
    static std::string CsvField(const std::string& text);
    // The web page's text with & < > " ' as entities.
    static std::string Html(const std::string& text);

    // The same pieces appended to a text, without a string of their own:
    // Quoted, CsvField, Html and Value.
    static void AppendQuoted(std::string* out, std::string_view text);
    static void AppendCsvField(std::string* out, std::string_view text);
    static void AppendHtml(std::string* out, std::string_view text);
    void AppendValue(std::string* out, std::string_view text) const;

    // ---- web-page table pieces ----
    // The section's table frame up to its column-title row: the table's
    // width ("500" or "100%"), its column widths ("15%", "*") and titles.
    static std::string TableOpen(const char* width, std::initializer_list<const char*> columnWidths,
                                 std::initializer_list<const char*> titles);
    // One data row: the row tag shaded by the counter (incremented first,
    // odd counts highlighted), then a cell per value (values already in
    // the form), then the row's end.
    static std::string Row(int* counter, const std::vector<std::string>& cells);
    static std::string Cell(const std::string& value);
    // A data row piece by piece: the row tag shaded by the counter
    // (incremented first), one cell (the value already in the form, or a
    // project text escaped on the way), the row's end.
    static void AppendRowStart(int* counter, std::string* out);
    static void AppendCell(std::string* out, std::string_view value);
    static void AppendHtmlCell(std::string* out, std::string_view text);
    static void AppendRowEnd(std::string* out);
    // The line after a section: back to the top, a rule.
    static const char* kTopTrailer;
    // "\t<SPAN CLASS=\"NoData\">" + text + "</SPAN><BR><BR>" + paragraph end.
    static std::string NoData(const char* text);

    // The group title line of the form (the title a project text) with the
    // web page's title cell spanning the columns.
    std::string GroupTitle(const std::string& title, int columns) const;

private:
    std::int32_t m_kind;
};
