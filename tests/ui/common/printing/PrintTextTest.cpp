// Plain text printed onto PDF pages: the pages, headers, footers and page
// numbers read back as text, the text rectangle from the margins, and the
// last errors of the failures.
#include "support/ScopedTempFolder.h"
#include "ui/common/printing/CPrintText.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Prints plain text through CPrintText onto PDF files and checks the outcome by turning each PDF
// back into text with the pdftotext tool, which the shell must be able to find. A test begins a
// PdfDocument, gives its painter to a CPrintText, prints, and only then calls Pages(), because
// that ends the painter and completes the file. Print(-1) prints the whole job and a positive
// number prints that page alone. A false result with kEndOfText is the normal end of a job, so the
// result and GetLastError() have to be read together.
constexpr int kDpi = 300;

// A4 without margins at 300 dpi, the painter begun on it.
class PdfDocument {
public:
    explicit PdfDocument(const std::string& path) : m_path(path), m_writer(QString::fromStdString(path))
    {
        m_writer.setResolution(kDpi);
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Comes after the resolution, size and margins, so that the first page already has them
        // when the painter starts on it.
        m_painter.begin(&m_writer);
    }
    QPainter* Painter() { return &m_painter; }
    QPdfWriter& Writer() { return m_writer; }
    // Ends the document; its text, pages split at form feeds.
    std::vector<std::string> Pages()
    {
        // The PDF is only complete on disk once the painter has ended, so nothing more can be
        // printed after this. The check lets Pages() be called again.
        if (m_painter.isActive()) m_painter.end();
        const std::string out = m_path + ".txt";
        const std::string command = "pdftotext -layout '" + m_path + "' '" + out + "'";
        // A failed conversion yields a single entry holding the message in place of page text.
        if (std::system(command.c_str()) != 0) return {"pdftotext failed"};
        std::ifstream in(out);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> pages;
        std::string page;
        for (const char c : all.str()) {
            if (c == '\f') {
                pages.push_back(page);
                page.clear();
            } else {
                page += c;
            }
        }
        // pdftotext closes each page with a form feed, so normally nothing is left here. "A\fB\f"
        // and "A\fB" both give the two pages "A" and "B".
        if (!page.empty()) pages.push_back(page);
        return pages;
    }

private:
    std::string m_path;
    // Declared before the painter so that it is destroyed after it: a painter still active at
    // destruction needs its device alive.
    QPdfWriter m_writer;
    QPainter m_painter;
};

std::string Lines(int count)
{
    std::string text;
    char line[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, "Line %04d\n", i);
        text += line;
    }
    return text;
}

bool Has(const std::string& page, const std::string& what) { return page.find(what) != std::string::npos; }

// GoogleTest builds a new fixture for each test, so each has its own folder object, and it
// outlives the documents created in the test body.
class PrintTextTest : public ::testing::Test {
protected:
    std::string Pdf(const char* name) { return folder.File(name); }
    ScopedTempFolder folder;
};

TEST_F(PrintTextTest, ATextThatFitsOnOnePageEndsTheTextWithItsHeaderAndFooter)
{
    PdfDocument pdf(Pdf("one.pdf"));
    CPrintText print(pdf.Painter(), "First line\nSecond\tline", nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    print.SetHeaderText("Lobby project");
    print.SetFooterText("Ravlin5 report");
    EXPECT_FALSE(print.Print(-1));
    EXPECT_EQ(print.GetLastError(), CPrintText::kEndOfText);
    EXPECT_EQ(print.HighestPage(), 1);
    // Read only after printing, since this call ends the painter that print draws with.
    const std::vector<std::string> pages = pdf.Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Has(pages[0], "Lobby project"));
    EXPECT_TRUE(Has(pages[0], "First line"));
    EXPECT_TRUE(Has(pages[0], "Second"));
    EXPECT_TRUE(Has(pages[0], "Ravlin5 report"));
    EXPECT_TRUE(Has(pages[0], "Page 1")) << "the footer's page number is on by default";
    // The header, then the text, then the footer, down the page.
    EXPECT_LT(pages[0].find("Lobby project"), pages[0].find("First line"));
    // find returns npos, the largest value, for missing text, which would satisfy this comparison
    // on the right-hand side. The Has checks above rule that out.
    EXPECT_LT(pages[0].find("Second"), pages[0].find("Ravlin5 report"));
}

TEST_F(PrintTextTest, AllPagesCarryTheTextInOrderAndOnlyPageTwoDrawsOnlyItsPart)
{
    const std::string text = Lines(250);
    std::vector<std::string> all;
    {
        PdfDocument pdf(Pdf("all.pdf"));
        CPrintText print(pdf.Painter(), text, nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
        EXPECT_FALSE(print.Print(-1));
        EXPECT_EQ(print.GetLastError(), CPrintText::kEndOfText);
        EXPECT_GE(print.HighestPage(), 3);
        all = pdf.Pages();
        ASSERT_EQ(all.size(), static_cast<std::size_t>(print.HighestPage()));
    }
    // Every line once, in order, and each page numbered.
    std::size_t lineOnPage2 = 0;
    int next = 1;
    for (std::size_t p = 0; p < all.size(); ++p) {
        EXPECT_TRUE(Has(all[p], "Page " + std::to_string(p + 1))) << p;
        char line[32];
        for (;;) {
            std::snprintf(line, sizeof line, "Line %04d", next);
            if (!Has(all[p], line)) break;
            // Records the first line found on the second page. Zero means none was found yet, as
            // the numbering starts at 1.
            if (p == 1 && lineOnPage2 == 0) lineOnPage2 = static_cast<std::size_t>(next);
            ++next;
        }
    }
    EXPECT_EQ(next, 251) << "no line lost or doubled at the page breaks";
    ASSERT_GT(lineOnPage2, 1u);

    PdfDocument pdf(Pdf("two.pdf"));
    CPrintText print(pdf.Painter(), text, nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    EXPECT_TRUE(print.Print(2)) << "text is left after page 2";
    EXPECT_EQ(print.GetLastError(), 0u);
    const std::vector<std::string> pages = pdf.Pages();
    ASSERT_EQ(pages.size(), 1u);
    // Compares the whole extracted page, layout and page number included. The PDF holds a single
    // page, yet its text must still say "Page 2", because all[1] was checked for that above.
    EXPECT_EQ(pages[0], all[1]) << "page 2 alone is page 2 of the whole job";
    EXPECT_FALSE(Has(pages[0], "Line 0001"));

    // A page past the end draws nothing and ends the text.
    PdfDocument past(Pdf("past.pdf"));
    CPrintText beyond(past.Painter(), text, nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    EXPECT_FALSE(beyond.Print(40));
    EXPECT_EQ(beyond.GetLastError(), CPrintText::kEndOfText);
    const std::vector<std::string> none = past.Pages();
    // Loops over whatever pages come back, without asking for a count, because the PDF may still
    // contain a blank page.
    for (const std::string& page : none) EXPECT_FALSE(Has(page, "Line")) << page;
}

TEST_F(PrintTextTest, MarginsInQuarterInchesGiveTheTextRectangleAndNegativeOnesAreRefused)
{
    PdfDocument pdf(Pdf("margins.pdf"));
    CPrintText print(pdf.Painter(), "\n\n\n", nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    print.documentCalls = false;
    print.SetHeaderPageNumber(false);
    print.SetEditControlStyle(true);
    EXPECT_TRUE(print.SetMargins(1, 1, 1, 0));
    // A refused call must leave the margins set just above in force; the rectangle checks below
    // depend on that.
    EXPECT_FALSE(print.SetMargins(1, -1, 1, 0));
    EXPECT_EQ(print.GetLastError(), CPrintText::kBadParameter);
    EXPECT_FALSE(print.Print(1));
    // The successful run replaces the kBadParameter left by the refused margins.
    EXPECT_EQ(print.GetLastError(), CPrintText::kEndOfText);
    const QRect r = print.GetLastPageRect();
    // One margin unit in device pixels: 300 / 4 = 75. The left and right edges must therefore be
    // 75 pixels in, while the zero margin puts the bottom at the page edge.
    const int quarter = kDpi / 4;
    const int width = pdf.Writer().width(), height = pdf.Writer().height();
    EXPECT_EQ(r.left(), quarter);
    // QRect::right() is left + width - 1, the last pixel inside, so 1 is added to compare it with
    // an edge; bottom() works the same way.
    EXPECT_EQ(r.right() + 1, width - quarter) << "the old margins were kept";
    EXPECT_EQ(r.bottom() + 1, height);
    EXPECT_GT(r.top(), 0) << "below the header";
    EXPECT_LT(r.top(), quarter * 2);
}

TEST_F(PrintTextTest, HeaderPlacementLeavesOutWhatDoesNotFit)
{
    struct Row {
        const char* what;
        std::string header;
        bool headerShown, pageShown;
    };
    // A header just too wide to share the line with "Page 1", by the
    // device's own measures.
    std::size_t crowded = 0;
    {
        PdfDocument pdf(Pdf("measure.pdf"));
        CPrintText measure(pdf.Painter(), "x", nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
        const std::optional<QFont> font = measure.CreateDefaultFont();
        ASSERT_TRUE(font.has_value());
        const QFontMetrics metrics(*font, &pdf.Writer());
        const int line = pdf.Writer().width(), number = metrics.horizontalAdvance(QStringLiteral("Page 1"));
        // Stops at the largest count that still fits beside the number; the increment after the
        // loop makes it the smallest that does not. Say the line is 2480 wide, "H" 60 and "Page 1"
        // 200: the loop ends at 38 (2280 + 200 = 2480), and 39 gives 2540, too wide together,
        // though 2340 alone still fits.
        while (metrics.horizontalAdvance(QString(static_cast<int>(crowded) + 1, QLatin1Char('H'))) + number <= line)
            ++crowded;
        ++crowded;
        ASSERT_LE(metrics.horizontalAdvance(QString(static_cast<int>(crowded), QLatin1Char('H'))), line);
    }
    const std::string wide(400, 'W');
    // When the two cannot share the line, the number gives way to the header. When the header
    // cannot fit even alone, it is dropped and the number stays.
    const Row rows[] = {
        {"both fit", "Lobby", true, true},
        {"the header with the number is too wide", std::string(crowded, 'H'), true, false},
        {"the header alone is too wide", wide, false, true},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PdfDocument pdf(Pdf(("header" + std::to_string(n++) + ".pdf").c_str()));
        CPrintText print(pdf.Painter(), "x", nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
        // The footer prints a page number by default, so it is switched off here; otherwise "Page
        // 1" could be found without the header having drawn it.
        print.SetFooter(false);
        print.SetHeaderPageNumber(true);
        print.SetMargins(0, 0, 0, 0);
        print.SetHeaderText(r.header.c_str());
        EXPECT_FALSE(print.Print(-1));
        const std::vector<std::string> pages = pdf.Pages();
        ASSERT_EQ(pages.size(), 1u);
        // substr returns the whole header when it has fewer than 40 characters. For the widest
        // one, even its first 40 letters must be absent, which shows that it is left out and not
        // cut short.
        EXPECT_EQ(Has(pages[0], r.header.substr(0, 40)), r.headerShown);
        EXPECT_EQ(Has(pages[0], "Page 1"), r.pageShown);
    }
}

TEST_F(PrintTextTest, FailuresLeaveTheirCodes)
{
    // No device and no dialog.
    CPrintText nothing(nullptr, "text", nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    EXPECT_FALSE(nothing.Print(-1));
    EXPECT_EQ(nothing.GetLastError(), CPrintText::kNoDevice);
    EXPECT_FALSE(nothing.CreateDefaultFont().has_value());
    EXPECT_EQ(nothing.GetLastError(), CPrintText::kNoDevice);
    EXPECT_FALSE(nothing.InitPageMetrics());
    QFont font;
    EXPECT_FALSE(nothing.SetFont(&font));
    EXPECT_EQ(nothing.GetLastError(), CPrintText::kNoDevice);

    PdfDocument pdf(Pdf("empty.pdf"));
    CPrintText empty(pdf.Painter(), "", nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    EXPECT_FALSE(empty.Print(-1));
    EXPECT_EQ(empty.GetLastError(), CPrintText::kNoText);
    // An alignment value of 3 is refused, while the named constant is accepted on the same object,
    // even after its failed print.
    EXPECT_FALSE(empty.SetAlignment(3));
    EXPECT_TRUE(empty.SetAlignment(CPrintText::kAlignCentre));

    // One word wider than the page is broken, not lost.
    const std::string word(400, 'Q');
    PdfDocument wide(Pdf("word.pdf"));
    CPrintText print(wide.Painter(), word, nullptr, CPrintText::kNoPrinterDialog | CPrintText::kNoFontDialog);
    EXPECT_FALSE(print.Print(-1));
    EXPECT_EQ(print.GetLastError(), CPrintText::kEndOfText);
    std::size_t printed = 0;
    // Counts over all pages, because the broken word may run on to further lines or pages. "Page
    // 1" contains no capital Q, so only the word's own 400 letters are counted.
    for (const std::string& page : wide.Pages())
        for (const char c : page) printed += c == 'Q' ? 1 : 0;
    EXPECT_EQ(printed, word.size());
}

}  // namespace
