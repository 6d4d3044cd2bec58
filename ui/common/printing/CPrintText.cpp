/*
 * Breaks a text into pages and draws them with a QPainter, either the caller's or one opened on a
 * printer the user picks. Print drives the work: it settles the font, measures the page, then for
 * each page draws header and footer, lets LayOut choose the lines that fit and hands them to
 * DrawLines. The last line's next position is where the following page starts. These starts go
 * into a cache shared by all CPrintText objects, so a later request for one page need not lay out
 * those before it. m_textRect is working state: it is reset for each page and then lowered by the
 * header.
 */
#include "ui/common/printing/CPrintText.h"

#include "ui/common/printing/PrintSupport.h"

#include "platform/TextCodec.h"

#include <QFontDialog>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QAbstractPrintDialog>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
#include <deque>
#include <mutex>

namespace {

QString FromText(const std::string& text)
{
    // Plain ASCII reads the same in Windows-1252 and Latin-1: no conversion.
    unsigned char high = 0;
    // The bytes are OR-ed together, so a single one of 0x80 or above is enough to send the whole
    // text through the codec.
    for (const char c : text) high |= static_cast<unsigned char>(c);
    if (high < 0x80) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromStdString(TextCodec::Cp1252ToUtf8(text));
}

// Where the paragraph that starts at a character ends (at its line break or
// the end of the text), and where the next one starts.
void ParagraphAt(const QString& text, int from, int* end, int* next)
{
    // In "ab\r\ncd" from 0 the end is 2 and the next paragraph starts at 4. A lone \r or \n also
    // counts as one break, but \n\r counts as two.
    int at = from;
    while (at < text.size() && text[at] != QLatin1Char('\n') && text[at] != QLatin1Char('\r')) ++at;
    *end = at;
    if (at < text.size() && text[at] == QLatin1Char('\r')) ++at;
    if (at < text.size() && text[at] == QLatin1Char('\n')) ++at;
    *next = at;
}

// Where each page of a text starts, for the layouts printed lately: printing
// page n again (or a later page) skips laying out the pages before it. The
// key holds everything the breaks depend on.
class PageBreakCache {
public:
    // The text is represented by its hash and length, so the cache need not keep the text itself.
    // The footer is left out because it takes no room from the text rectangle. A new setting that
    // moves line or page breaks has to be added here and to the comparison, or old breaks would be
    // used for it.
    struct Key {
        std::size_t textHash = 0;
        int textSize = 0;
        QString font;
        int dpiX = 0, dpiY = 0;
        QRect rect;
        bool header = false, wordBreak = false, expandTabs = false;
        int tabDistance = 0;
        bool operator==(const Key& o) const
        {
            return textHash == o.textHash && textSize == o.textSize && font == o.font && dpiX == o.dpiX &&
                   dpiY == o.dpiY && rect == o.rect && header == o.header && wordBreak == o.wordBreak &&
                   expandTabs == o.expandTabs && tabDistance == o.tabDistance;
        }
    };
    static PageBreakCache& Instance()
    {
        static PageBreakCache cache;
        return cache;
    }
    // The starts of pages 1, 2, ... known for the key.
    std::vector<int> Find(const Key& key)
    {
        // The starts are returned as a copy, so the caller can go on using and extending them
        // after the lock is released.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [k, starts] : m_entries)
            if (k == key) return starts;
        return {};
    }
    void Store(const Key& key, const std::vector<int>& starts)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [k, known] : m_entries)
            if (k == key) {
                // A print that stopped at page 2 knows fewer starts than one that ran to the end,
                // so the longer list stays.
                if (starts.size() > known.size()) known = starts;
                return;
            }
        // New entries go to the front and the one stored longest ago drops off the back. Find does
        // not move an entry, so being used does not keep it longer.
        m_entries.emplace_front(key, starts);
        while (m_entries.size() > kKept) m_entries.pop_back();
    }

private:
    static constexpr std::size_t kKept = 4;
    std::mutex m_mutex;
    std::deque<std::pair<Key, std::vector<int>>> m_entries;
};

}  // namespace

// The hash is taken from m_text, which works because m_text is declared before m_textHash and is
// therefore initialised first. A constructor cannot return a failure, so the caller has to look at
// GetLastError().
CPrintText::CPrintText(QPainter* target, const std::string& text, const QFont* font, unsigned flags)
    : m_text(FromText(text)), m_textHash(qHash(m_text)), m_target(target)
{
    if (m_target == nullptr && (flags & kNoPrinterDialog) == 0) {
        static constexpr PrintSupport::SPrintDialogSetup::SOption kOptions[] = {
            {QAbstractPrintDialog::PrintSelection, false},
            {QAbstractPrintDialog::PrintPageRange, false},
        };
        PrintSupport::SPrintDialogSetup setup;
        setup.options = kOptions;
        setup.optionCount = static_cast<int>(std::size(kOptions));
        const PrintSupport::SFunctions* printing = PrintSupport::Functions();
        // When the print support module cannot be opened, m_printer stays null and the error
        // becomes kNoDevice.
        if (printing != nullptr) m_printer.reset(printing->makePrinter(true));
        if (m_printer == nullptr) {
            m_lastError = kNoDevice;
        } else if (printing->printDialog(*m_printer, nullptr, setup)) {
            // The painter draws on m_printer and so must go first. The destructor ends it, and the
            // member order destroys it before the printer.
            m_ownPainter = std::make_unique<QPainter>();
            if (m_ownPainter->begin(m_printer.get()))
                m_target = m_ownPainter.get();
            else
                m_lastError = kNoDevice;
        } else {
            m_lastError = kCancelled;
        }
    }
    // Without a target SetFont would fail and replace a kCancelled from the printer dialog with
    // kNoDevice.
    if (m_target == nullptr) return;
    // A font passed in wins over the dialog. With neither, m_font stays empty and Print makes the
    // default font.
    if (font != nullptr) {
        (void)SetFont(font);
    } else if ((flags & kNoFontDialog) == 0) {
        bool chosen = false;
        const QFont picked = QFontDialog::getFont(&chosen, QFont(m_faceName));
        if (chosen)
            (void)SetFont(&picked);
        else
            m_lastError = kCancelled;
    }
}

CPrintText::~CPrintText()
{
    if (m_ownPainter && m_ownPainter->isActive()) m_ownPainter->end();
}

bool CPrintText::SetMargins(int left, int right, int top, int bottom)
{
    m_lastError = 0;
    // All four values are checked before the first is stored, so a refused call leaves the old
    // margins whole.
    if (left < 0 || right < 0 || top < 0 || bottom < 0) {
        m_lastError = kBadParameter;
        return false;
    }
    m_marginLeft = left;
    m_marginRight = right;
    m_marginTop = top;
    m_marginBottom = bottom;
    return true;
}

bool CPrintText::SetAlignment(int alignment)
{
    m_lastError = 0;
    if (alignment != kAlignLeft && alignment != kAlignCentre && alignment != kAlignRight && alignment != kAlignBottom)
        return false;
    m_alignment = alignment;
    return true;
}

// The size is in device pixels and replaces the device's own from now on. It is not checked here:
// InitPageMetrics fails when either side is not positive.
void CPrintText::SetPageSize(int width, int height)
{
    m_pageWidth = width;
    m_pageHeight = height;
    m_pageSizeSet = true;
}

void CPrintText::SetDocName(const char* name)
{
    if (name != nullptr) m_docName = name;
}

void CPrintText::SetHeaderText(const char* text)
{
    // Null keeps the present text, while an empty string clears it.
    if (text != nullptr) m_headerText = text;
}

void CPrintText::SetFooterText(const char* text)
{
    if (text != nullptr) m_footerText = text;
}

bool CPrintText::SetFont(const QFont* font)
{
    m_lastError = 0;
    if (m_target == nullptr || font == nullptr) {
        m_lastError = kNoDevice;
        return false;
    }
    // The font is copied, so the caller's may go away. It is kept here as well as set on the
    // painter because measuring and layout read m_font.
    m_font = *font;
    m_target->setFont(*font);
    return true;
}

// Only builds the font; Print passes it to SetFont. Ten points are 10/72 inch, so at 600 dpi the
// size is 600 * 10 / 72 = 83 pixels, rounded down.
std::optional<QFont> CPrintText::CreateDefaultFont()
{
    m_lastError = 0;
    if (m_target == nullptr || m_target->device() == nullptr) {
        m_lastError = kNoDevice;
        return std::nullopt;
    }
    QFont font(m_faceName);
    // The hint makes Qt look for another typewriter face where the named one is not installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setWeight(QFont::Normal);
    // Ten points in the device's pixels.
    font.setPixelSize(std::max(1, m_target->device()->logicalDpiY() * 10 / 72));
    return font;
}

bool CPrintText::InitPageMetrics()
{
    m_lastError = 0;
    QPaintDevice* device = m_target != nullptr ? m_target->device() : nullptr;
    if (device == nullptr) {
        m_lastError = kNoDevice;
        return false;
    }
    const int dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    // A size from SetPageSize stays; otherwise the device is asked again at each call.
    if (!m_pageSizeSet) {
        m_pageWidth = device->width();
        m_pageHeight = device->height();
    }
    m_offsetX = m_offsetY = 0;
    // Only paged devices have a page layout with an unprintable border. For others, such as an
    // image, the offsets stay zero.
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(device)) {
        const QPageLayout layout = paged->pageLayout();
        const QRect full = layout.fullRectPixels(dpiX);
        const QRect paint = layout.paintRectPixels(dpiX);
        m_offsetX = paint.x() - full.x();
        m_offsetY = paint.y() - full.y();
    }
    m_quarterX = dpiX / 4;
    m_quarterY = dpiY / 4;
    // This and the final test can fail with the last error still 0; Print then reports
    // kBadParameter.
    if (m_quarterY <= 0) return false;
    const QFontMetrics metrics(m_font.value_or(m_target->font()), device);
    m_averageCharWidth = metrics.averageCharWidth();
    // This is the whole page for now; Print narrows it to the margins before laying out.
    m_textRect = QRect(0, 0, m_pageWidth, m_pageHeight);
    return dpiX > 0 && dpiY > 0 && m_pageWidth > 0 && m_pageHeight > 0 && m_quarterX > 0 && m_averageCharWidth > 0;
}

QRect CPrintText::MarginRect() const
{
    // Margins count from the paper's edge but coordinates from the printable area, so the offset
    // is taken off. With W 4800, a quarter inch of 150, an offset of 100 and margins of 2, left is
    // 300 - 100 = 200 and right is the smaller of 4700 and 4800 + 100 - 300 = 4600.
    const int W = m_pageWidth, H = m_pageHeight;
    int left = std::max(0, m_quarterX * m_marginLeft - m_offsetX);
    int right = std::min(W - m_offsetX, W + m_offsetX - m_quarterX * m_marginRight);
    int top = std::max(0, m_quarterY * m_marginTop - m_offsetY);
    int bottom = std::min(H - m_offsetY, H + m_offsetY - m_quarterY * m_marginBottom);
    // Margins that meet or cross leave no room, so they are dropped for this direction alone.
    if (left >= right) {
        left = 0;
        right = W - m_offsetX;
    }
    if (top >= bottom) {
        top = 0;
        bottom = H - m_offsetY;
    }
    // Right and bottom edges are exclusive here, as the page's are.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Stops before the first line that would pass the bottom and returns what fitted, which may be
// nothing. Needs m_font and the metrics from InitPageMetrics.
std::vector<CPrintText::Line> CPrintText::LayOut(int from, const QRect& rect) const
{
    std::vector<Line> lines;
    QPaintDevice* device = m_target->device();
    const QFontMetrics metrics(*m_font, device);
    // DrawLines steps by the same line spacing. If the two differed, lines counted as fitting
    // could land outside the rectangle.
    const int lineHeight = metrics.lineSpacing();
    QTextOption option;
    option.setWrapMode(m_wordBreak ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    if (m_expandTabs) option.setTabStopDistance(m_tabSize * std::max(1, m_averageCharWidth));
    int y = rect.top();
    const int bottom = rect.top() + rect.height();
    int at = from;
    while (at < m_text.size()) {
        int end = 0, next = 0;
        ParagraphAt(m_text, at, &end, &next);
        // A line break with nothing before it still takes a line's height, recorded with length 0.
        if (end == at) {
            // An empty line.
            if (y + lineHeight > bottom) return lines;
            lines.push_back({at, 0, next});
            y += lineHeight;
            at = next;
            continue;
        }
        QTextLayout layout(m_text.mid(at, end - at), *m_font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width decides how many characters the line takes, so it has to be set before the
            // length is read.
            line.setLineWidth(rect.width());
            if (y + lineHeight > bottom) {
                layout.endLayout();
                return lines;
            }
            // The layout counts from the start of its paragraph; adding at turns that into a
            // position in m_text.
            const int start = at + line.textStart();
            const int length = line.textLength();
            // The paragraph's last line continues after the line break, the others at the wrap.
            // For a paragraph at 10 to 21 with the next at 22, wrapped after 6 characters, the
            // lines are {10, 6, 16} and {16, 5, 22}.
            const bool last = line.textStart() + length >= end - at;
            lines.push_back({start, length, last ? next : start + length});
            y += lineHeight;
        }
        layout.endLayout();
        at = next;
    }
    return lines;
}

void CPrintText::DrawLines(QPainter* painter, const std::vector<Line>& lines, const QRect& rect) const
{
    const QFontMetrics metrics(*m_font, painter->device());
    const int lineHeight = metrics.lineSpacing();
    QTextOption option;
    // LayOut has already chosen the breaks. Wrapping again could push characters onto a second
    // line, which is never created here.
    option.setWrapMode(QTextOption::NoWrap);
    if (m_expandTabs) option.setTabStopDistance(m_tabSize * std::max(1, m_averageCharWidth));
    option.setAlignment(m_alignment == kAlignCentre  ? Qt::AlignHCenter
                        : m_alignment == kAlignRight ? Qt::AlignRight
                                                     : Qt::AlignLeft);
    // The painter may be the caller's, so the font, pen and clip set here are undone at the end.
    painter->save();
    painter->setFont(*m_font);
    painter->setPen(Qt::black);
    // With word breaking off a line can be wider than the rectangle; the clip cuts it there.
    painter->setClipRect(rect);
    int y = rect.top();
    for (const Line& line : lines) {
        if (line.length > 0) {
            QTextLayout layout(m_text.mid(line.start, line.length), *m_font, painter->device());
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine text = layout.createLine();
            if (text.isValid()) text.setLineWidth(rect.width());
            layout.endLayout();
            layout.draw(painter, QPointF(rect.left(), y));
        }
        y += lineHeight;
    }
    painter->restore();
}

// Text goes left and the page number right. With a width of 500 and a number 60 wide, a text of
// 440 gets both, one of 441 is drawn without the number, and one of 501 gives way to the number.
bool CPrintText::PlaceLine(QPainter* painter, int y, const QString& text, bool pageNumber, int page, int* height)
{
    const QFontMetrics metrics(*m_font, painter->device());
    const QString pageText = QStringLiteral("Page %1").arg(page);
    const int pageWidth = metrics.horizontalAdvance(pageText);
    const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    const int w = m_textRect.width();
    // drawText places text by its baseline, so the ascent is added to make y the top of the line.
    const int baseline = y + metrics.ascent();
    painter->setFont(*m_font);
    painter->setPen(Qt::black);
    if (textWidth + pageWidth <= w) {
        if (!text.isEmpty()) painter->drawText(m_textRect.left(), baseline, text);
        if (pageNumber) painter->drawText(m_textRect.right() - pageWidth, baseline, pageText);
    } else if (textWidth <= w) {
        painter->drawText(m_textRect.left(), baseline, text);
    } else if (pageNumber) {
        painter->drawText(m_textRect.right() - pageWidth, baseline, pageText);
    }
    *height = metrics.height();
    return true;
}

bool CPrintText::PrintPageHeader(QPainter* painter, int page)
{
    m_lastError = 0;
    if (painter == nullptr || !m_font) {
        m_lastError = kNoDevice;
        return false;
    }
    int h = 0;
    if (!PlaceLine(painter, 0, FromText(m_headerText), m_headerPageNumber, page, &h)) return false;
    painter->drawLine(m_textRect.left(), h + 1, m_textRect.right(), h + 1);
    // With a height of 20 the rule lies at 21 and the text starts at 40. Print sets the same top
    // for pages it does not draw; the two must agree, or the page breaks would depend on which
    // page was asked for.
    m_textRect.setTop(2 * h);
    return true;
}

bool CPrintText::PrintPageFooter(QPainter* painter, int page)
{
    m_lastError = 0;
    if (painter == nullptr || !m_font) {
        m_lastError = kNoDevice;
        return false;
    }
    const int h = QFontMetrics(*m_font, painter->device()).height();
    // The footer is placed up from the page's bottom edge, not from the bottom margin, and leaves
    // m_textRect alone.
    const int y = m_pageHeight - h;
    int placed = 0;
    if (!PlaceLine(painter, y, FromText(m_footerText), m_footerPageNumber, page, &placed)) return false;
    // The rule goes just above the footer line, so that it lies on the page.
    painter->drawLine(m_textRect.left(), y - 2, m_textRect.right(), y - 2);
    return true;
}

bool CPrintText::Print(int page)
{
    m_lastError = 0;
    if (m_target == nullptr || !m_target->isActive()) {
        m_lastError = kNoDevice;
        return false;
    }
    if (m_text.isEmpty()) {
        m_lastError = kNoText;
        return false;
    }
    // The font has to be settled before InitPageMetrics, which measures the average character
    // width with it.
    if (!m_font) {
        const std::optional<QFont> font = CreateDefaultFont();
        if (!font) {
            m_lastError = kNoFont;
            return false;
        }
        (void)SetFont(&*font);
    }
    if (!InitPageMetrics()) {
        if (m_lastError == 0) m_lastError = kBadParameter;
        return false;
    }
    if (m_textRect.left() < 0 || m_textRect.right() <= 0 || m_textRect.top() < 0 || m_textRect.bottom() <= 0) {
        m_lastError = kBadParameter;
        return false;
    }
    const QFontMetrics metrics(*m_font, m_target->device());
    const int h = metrics.height();
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_target->device());
    bool drewOnTarget = false;
    int at = 0;
    int first = 1;
    PageBreakCache::Key key;
    key.textHash = m_textHash;
    key.textSize = static_cast<int>(m_text.size());
    key.font = m_font->key();
    key.dpiX = m_target->device()->logicalDpiX();
    key.dpiY = m_target->device()->logicalDpiY();
    // This is the rectangle before the header takes its part; the header flag and the font in the
    // key account for that.
    key.rect = MarginRect();
    key.header = m_header;
    key.wordBreak = m_wordBreak;
    key.expandTabs = m_expandTabs;
    key.tabDistance = m_tabSize * std::max(1, m_averageCharWidth);
    std::vector<int> starts = PageBreakCache::Instance().Find(key);
    // With known starts {0, 1800, 3600}, page 3 begins at once at character 3600. A request for
    // page 4 finds too few and lays out from page 1.
    if (page > 1 && starts.size() >= static_cast<std::size_t>(page)) {
        // The pages before it draw nothing: start where the asked one starts.
        first = page;
        at = starts[static_cast<std::size_t>(page) - 1];
        m_highestPage = std::max(m_highestPage, page - 1);
    }
    if (starts.empty()) starts.push_back(0);
    for (int i = first;; ++i) {
        const bool onTarget = page == -1 || i == page;
        // The header lowered the top for the page before, so each page starts again from the
        // margins.
        m_textRect = MarginRect();
        if (onTarget) {
            // A new sheet for every page after the first drawn one.
            if (drewOnTarget && documentCalls && (paged == nullptr || !paged->newPage())) {
                m_lastError = kPageFailed;
                return false;
            }
            if (!drewOnTarget) m_target->fillRect(QRect(0, 0, m_pageWidth, m_pageHeight), Qt::white);
            if (m_header && !PrintPageHeader(m_target, i)) {
                m_lastError = kPageFailed;
                return false;
            }
            if (m_footer && !PrintPageFooter(m_target, i)) {
                m_lastError = kPageFailed;
                return false;
            }
            drewOnTarget = true;
        } else if (m_header) {
            // Laid out only: the header takes its room all the same.
            m_textRect.setTop(2 * h);
        }
        m_highestPage = std::max(m_highestPage, i);
        // Taken after the header, so GetLastPageRect gives the room the text itself had.
        m_lastPageRect = m_textRect;
        const std::vector<Line> lines = LayOut(at, m_textRect);
        if (onTarget) DrawLines(m_target, lines, m_textRect);
        const int next = lines.empty() ? at : lines.back().next;
        // A page that took no line would repeat without end, so no progress stops the loop just as
        // the end of the text does.
        if (next <= at || next >= m_text.size()) {
            m_lastError = kEndOfText;
            break;
        }
        at = next;
        // Page i + 1 is added only when the list ends at page i, so starts that came from the
        // cache are not added twice.
        if (starts.size() == static_cast<std::size_t>(i)) starts.push_back(at);
        if (i == page) break;
    }
    // A list that stops early is stored too, and a later print can extend it.
    PageBreakCache::Instance().Store(key, starts);
    // Printing every page ends at the end of the text, so a complete run with -1 returns false
    // with kEndOfText. Callers tell it from a failure by the last error.
    return m_lastError != kEndOfText;
}
