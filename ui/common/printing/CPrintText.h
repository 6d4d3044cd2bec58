// Plain text laid out on printer pages: the text is wrapped into the page's
// text rectangle, each page gets a header and a footer with its page
// number. It either drives the whole print job (document and page calls) or
// draws one page with a painter somebody else manages; the page printing
// prints an empty text of line breaks that way to learn the text rectangle
// and draws the page picture into it. The last error says why a step failed.
#pragma once

#include <QFont>
#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

class CPrintText {
public:
    // Construction flags.
    static constexpr unsigned kNoPrinterDialog = 2;
    static constexpr unsigned kNoFontDialog = 4;
    // Last errors.
    static constexpr std::uint32_t kNoDevice = 1425;
    static constexpr std::uint32_t kNoText = 4306;
    static constexpr std::uint32_t kBadParameter = 87;
    static constexpr std::uint32_t kEndOfText = 38;
    static constexpr std::uint32_t kNoFont = 10000;
    static constexpr std::uint32_t kPageFailed = 1359;
    static constexpr std::uint32_t kCancelled = 1223;
    // Alignments.
    static constexpr int kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2, kAlignBottom = 8;

    // The painter is active on the target device (none: the printer dialog
    // asks for one unless kNoPrinterDialog). The text is Windows-1252.
    CPrintText(QPainter* target, const std::string& text, const QFont* font, unsigned flags);
    virtual ~CPrintText();
    CPrintText(const CPrintText&) = delete;
    CPrintText& operator=(const CPrintText&) = delete;

    // Page -1: lays out and draws every page; n >= 1: draws page n only (the
    // pages before it are laid out, not drawn) and stops after it. True when
    // it stopped after the asked page with text left over; false at the end
    // of the text (last error 38) or on failure.
    virtual bool Print(int page);
    virtual bool InitPageMetrics();
    virtual std::optional<QFont> CreateDefaultFont();
    virtual bool PrintPageHeader(QPainter* painter, int page);
    virtual bool PrintPageFooter(QPainter* painter, int page);

    // Margins in quarter inches; false (error 87) for a negative one.
    bool SetMargins(int left, int right, int top, int bottom);
    bool SetAlignment(int alignment);
    void SetPageSize(int width, int height);
    void SetDocName(const char* name);
    void SetHeaderText(const char* text);
    void SetFooterText(const char* text);
    bool SetFont(const QFont* font);
    void SetHeader(bool on) { m_header = on; }
    void SetFooter(bool on) { m_footer = on; }
    void SetHeaderPageNumber(bool on) { m_headerPageNumber = on; }
    void SetFooterPageNumber(bool on) { m_footerPageNumber = on; }
    void SetEditControlStyle(bool on) { m_editControl = on; }

    QRect GetLastPageRect() const { return m_lastPageRect; }
    std::uint32_t GetLastError() const { return m_lastError; }
    // Pages laid out so far (the highest page number).
    int HighestPage() const { return m_highestPage; }

    // When set (the default) Print begins and ends the document and its
    // pages on the target; callers that manage the pages clear it.
    bool documentCalls = true;

private:
    struct Line {
        int start;   // in m_text
        int length;  // characters drawn on the line
        int next;    // where the next line starts
    };
    QRect MarginRect() const;
    // The lines of the text from a character on that fit a rectangle.
    std::vector<Line> LayOut(int from, const QRect& rect) const;
    void DrawLines(QPainter* painter, const std::vector<Line>& lines, const QRect& rect) const;
    bool PlaceLine(QPainter* painter, int y, const QString& text, bool pageNumber, int page, int* height);

    QString m_text;  // without the terminating zero
    std::size_t m_textHash = 0;
    std::string m_docName, m_outputFile, m_headerText, m_footerText;
    QString m_faceName = QStringLiteral("Courier New");
    bool m_editControl = false, m_wordBreak = true, m_header = true, m_footer = true;
    bool m_headerPageNumber = false, m_footerPageNumber = true, m_expandTabs = true, m_noPrefix = true;
    bool m_externalLeading = false;
    int m_pageWidth = 0, m_pageHeight = 0, m_offsetX = 0, m_offsetY = 0, m_quarterX = 0, m_quarterY = 0;
    QPainter* m_target = nullptr;
    std::unique_ptr<QPrinter> m_printer;  // the printer dialog's
    std::unique_ptr<QPainter> m_ownPainter;
    int m_averageCharWidth = 0, m_tabSize = 8, m_alignment = kAlignLeft, m_highestPage = 0;
    int m_marginLeft = 2, m_marginTop = 2, m_marginRight = 2, m_marginBottom = 2;
    QRect m_textRect, m_lastPageRect;
    std::optional<QFont> m_font;  // the font the text is drawn in
    bool m_pageSizeSet = false;
    std::uint32_t m_lastError = 0;
};
