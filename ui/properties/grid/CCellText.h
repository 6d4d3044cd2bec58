// One cell's text as the grid draws it: one line (line breaks as spaces),
// cut with an ellipsis to the cell's width. The cut text and its laid-out
// line, with the shaped glyphs, are kept while the text, the width and the
// font stay the same, so that a row painted again neither measures nor
// shapes its text again. The pixels are those of QPainter::drawText with
// AlignLeft | AlignVCenter | TextSingleLine for the shown text.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <string>

class QPainter;

class CCellText {
public:
    // Texts longer than this are cut before they are measured: no cell is
    // that wide, and a text of a megabyte would otherwise be laid out whole.
    static constexpr std::size_t kLongestDrawnText = 4096;

    CCellText();
    ~CCellText();
    CCellText(const CCellText&) = delete;
    CCellText& operator=(const CCellText&) = delete;

    // The 8-bit text as shown in a cell 'width' pixels wide in the font
    // (empty for a width below 1); 'truncated' tells whether it was cut.
    static QString Cut(const std::string& text, int width, const QFont& font, bool* truncated);

    // Fits the text to the width in the font, reusing the last fit when
    // all three are the same; returns the shown text.
    const QString& Fit(const std::string& text, int width, const QFont& font);
    const QString& Shown() const { return m_shown; }
    bool IsTruncated() const { return m_truncated; }
    // Draws the shown text in the painter's font and pen, at the left of
    // the rectangle and centred in its height.
    void Draw(QPainter& painter, const QRect& rect);

private:
    struct CLine;

    bool m_fitted = false;
    std::string m_text;
    int m_width = 0;
    QFont m_font;
    QString m_shown;
    bool m_truncated = false;
    std::unique_ptr<CLine> m_line;
};
