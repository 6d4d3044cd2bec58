// Measures and draws UTF-16 text in any script with the text shaper behind
// QTextLayout, in the font of the painter. A second base of the rows and
// lists that show Unicode text. The text is laid out left to right unless
// the right-to-left flag is set. Each object keeps its last layout with its
// shaped glyphs, keyed by text, font and device resolution, so that a row
// painted again does not shape its text again; the pixels are the same as
// from a fresh layout.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

class QPainter;

namespace Ravlin5 {

class CUniscribeBase {
public:
    static constexpr std::uint32_t kGlyphs = 0x80;
    static constexpr std::uint32_t kRightToLeft = 0x100;

    CUniscribeBase();
    virtual ~CUniscribeBase();
    CUniscribeBase(const CUniscribeBase&) = delete;
    CUniscribeBase& operator=(const CUniscribeBase&) = delete;

    // The size of the zero-terminated text in the painter's font; 0 x 0 for
    // an empty or null text.
    QSize& MeasureString(QSize& out, const QPainter& dc, const char16_t* text) const;
    // Draws the first 'length' code units at (x, y), clipped to the
    // rectangle; nothing for a length below 1.
    void DrawString(QPainter& dc, int x, int y, const QRect& clip, const char16_t* text, int length) const;

    bool IsRightToLeft() const { return m_rightToLeft != 0; }
    std::uint32_t AnalysisFlags() const { return m_extraFlags | kGlyphs | (m_rightToLeft ? kRightToLeft : 0); }

protected:
    std::int32_t m_rightToLeft = 0;
    std::uint32_t m_extraFlags = 0;

private:
    struct CLayout;
    // The laid-out line of the text, from the cache or made anew; null when
    // nothing can be laid out.
    const CLayout* LayOut(const QPainter& dc, const char16_t* text, qsizetype length) const;

    mutable std::unique_ptr<CLayout> m_last;
};

}  // namespace Ravlin5
