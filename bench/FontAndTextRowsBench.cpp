// The font row and the state text row against Qt's own, in the same run
// (interleaved rounds, offscreen):
//  - a Font row filled from a catalogue of 1,000 faces (records over the
//    DejaVu and Liberation test fonts) and dropped down with Space to the
//    painted list, against a QComboBox given the same 1,000 names sorted and
//    shown (goal: at most 2 times the combo box's time);
//  - a grid of 200 state text rows (Latin text and text with characters
//    beyond the 8-bit range, in two fonts) scrolled through all its rows,
//    against QTextLayout laying out and drawing the same 200 texts in the
//    same fonts (goal: at most 1.5 times).
#include "bench/BenchDocManager.h"
#include "bench/BenchRounds.h"
#include "model/core/PropertyIds.h"
#include "model/resources/SystemFontCatalogue.h"
#include "platform/TextCodec.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/CDropDownFrame.h"
#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFaces = 1000;
constexpr int kTextRows = 200;
constexpr int kRounds = 15;
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};

// The benchmark functions take only a State and the round sides take no arguments, so they share
// their fixtures through these globals. Main fills them before the first run; the manager and the
// widgets live only inside main's inner block, so no side may run outside it.
CBenchDocManager* g_documents = nullptr;
std::int32_t g_panelId = 0;
QWidget* g_window = nullptr;
CPropertyListCtrl* g_fontGrid = nullptr;
QComboBox* g_combo = nullptr;
std::vector<QString> g_names;
CPropertyListCtrl* g_textGrid = nullptr;
CPropertyListCtrl* g_plainGrid = nullptr;
std::vector<std::string> g_texts;
std::vector<QFont> g_fonts;

double Milliseconds(CBenchProcessClock::time_point since)
{
    return std::chrono::duration<double, std::milli>(CBenchProcessClock::now() - since).count();
}

// Every pass builds a new row, so the fill is timed as well as the opening. The row is selected
// before the key is sent, and sendEvent delivers the key before it returns, so the list can be
// fetched at once without an event loop.
double FontRowFillAndOpen()
{
    const auto start = CBenchProcessClock::now();
    auto* row = new CQ8FontPropertyItem("Font", g_panelId, kPropStateFont, g_documents->manager.get());
    g_fontGrid->InsertPropertyItem(row);
    g_fontGrid->SelectPropertyItem(row);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(g_fontGrid, &press);
    CDropDownFrame* frame = CListDropDown::Get().Frame(false);
    // Grabbing paints the frame into a pixmap, which puts the painting inside the timing. A
    // missing frame yields a null pixmap and aborts below, before frame is used again.
    const QPixmap shot = frame ? frame->grab() : QPixmap();
    const double spent = Milliseconds(start);
    if (shot.isNull() || CListDropDown::Get().List()->count() != static_cast<int>(g_names.size())) std::abort();
    // Outside the timing, the list is closed and the row taken out, so that the next pass starts
    // from a grid without rows again.
    frame->HideQuietly();
    row->EndEdit(false);
    g_fontGrid->RemovePropertyItem(row, true);
    return spent;
}

double ComboFillAndOpen()
{
    const auto start = CBenchProcessClock::now();
    // Sorting a copy leaves g_names in its scattered order, so each pass has the same sorting work
    // to do.
    std::vector<QString> sorted = g_names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Without this the names of earlier passes would pile up and the count check below would
    // abort.
    g_combo->clear();
    for (const QString& name : sorted) g_combo->addItem(name);
    g_combo->showPopup();
    const QPixmap shot = g_combo->view()->window()->grab();
    const double spent = Milliseconds(start);
    if (shot.isNull() || g_combo->count() != static_cast<int>(g_names.size())) std::abort();
    g_combo->hidePopup();
    return spent;
}

double Scroll(CPropertyListCtrl* grid)
{
    const auto start = CBenchProcessClock::now();
    QScrollBar* bar = grid->verticalScrollBar();
    // A page step of 0 would keep the loop below from ever advancing.
    const int page = std::max(bar->pageStep(), 1);
    int frames = 0;
    // Running to maximum + page - 1 includes a last, partial step, which the scroll bar clamps to
    // its maximum. With a maximum of 185 and a page of 15, at goes 0, 15 up to 195, the last shown
    // at 185: 14 frames, and 14 * 15 = 210 covers the 200 rows.
    for (int at = 0; at <= bar->maximum() + page - 1; at += page, ++frames) {
        bar->setValue(at);
        if (grid->viewport()->grab().isNull()) std::abort();
    }
    const double spent = Milliseconds(start);
    if (frames * page < kTextRows) std::abort();
    bar->setValue(0);
    return spent;
}

double ScrollTextRows() { return Scroll(g_textGrid); }
double ScrollPlainRows() { return Scroll(g_plainGrid); }

// Draws on an image the size of the text grid's viewport, in that grid's row height, so both sides
// fill a like area. Decoding the texts from code page 1252 is part of the timing.
double LayOutAndDrawTexts()
{
    const auto start = CBenchProcessClock::now();
    QImage image(g_textGrid->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int rowHeight = g_textGrid->GetValueCell(0).height();
    // At least one row per page, since the count is the divisor that wraps texts back to the top.
    // With 15 rows of 18 pixels, text 17 lands on row 2 at y = 36, over the text drawn there
    // before.
    const int rowsPerPage = std::max(image.height() / std::max(rowHeight, 1), 1);
    for (int i = 0; i < kTextRows; ++i) {
        const std::u16string wide = TextCodec::Cp1252ToUtf16(g_texts[static_cast<std::size_t>(i)]);
        // Even texts take the first font and odd ones the second, the same alternation by which
        // main gives the rows their fonts.
        QTextLayout layout(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())),
                           g_fonts[static_cast<std::size_t>(i % 2)], &image);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(image.width() / 2.0);
        layout.endLayout();
        layout.draw(&painter, QPointF(image.width() / 2.0, (i % rowsPerPage) * rowHeight));
    }
    painter.end();
    const double spent = Milliseconds(start);
    if (image.isNull()) std::abort();
    return spent;
}

// The library times the whole call here, clean-up included, while the rounds in main use the
// returned milliseconds, which leave it out.
void BM_FontRowFillAndOpen(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(FontRowFillAndOpen());
}
void BM_ComboBoxFillAndOpen(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ComboFillAndOpen());
}
void BM_ScrollStateTextRows(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(ScrollTextRows());
}
void BM_TextLayoutDraw(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(LayOutAndDrawTexts());
}

BENCHMARK(BM_FontRowFillAndOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboBoxFillAndOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollStateTextRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayoutDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. This has to come before
    // QApplication, which picks its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    {
        // The inner block destroys the window and the documents before the application, which
        // widgets must not outlive.
        CBenchDocManager documents;
        g_documents = &documents;
        documents.CreatePanel(&g_panelId);
        // 1,000 records over the two test fonts, each its own file's first face.
        CSystemFontInfoList read;
        for (const char* file : kFontFiles)
            if (ReadFontFileInfo(&read, file) != 1) std::abort();
        CSystemFontInfoList catalogue;
        for (int i = 0; i < kFaces; ++i) {
            CSystemFontInfo record = i % 2 ? read.back() : read.front();
            // The remainders differ for all i below 10007, so no two names share a number, and
            // they come out of order: "Face 0", "face 7919", "face 5831", "Face 3743". The mixed
            // capitals make the order depend on ignoring case.
            record.fullName = (i % 3 ? "face " : "Face ") + std::to_string((i * 7919) % 10007);
            record.fileName = "face" + std::to_string(i) + ".ttf";
            catalogue.push_back(record);
            g_names.push_back(QString::fromStdString(record.fullName));
        }
        documents.manager->AddSystemFonts(catalogue);
        // The two real faces too: the state text rows draw in them.
        documents.manager->AddSystemFonts(read);
        // Both sides compare their item count with g_names, so each record added to the catalogue
        // needs its name here too.
        for (const CSystemFontInfo& record : read) g_names.push_back(QString::fromStdString(record.fullName));

        QWidget window;
        window.resize(700, 500);
        g_window = &window;
        g_fontGrid = new CPropertyListCtrl;
        g_fontGrid->Create(WS_VISIBLE, QRect(0, 0, 300, 200), &window, 1);
        g_combo = new QComboBox(&window);
        g_combo->setGeometry(310, 10, 200, 24);
        g_textGrid = new CPropertyListCtrl;
        g_textGrid->Create(WS_VISIBLE, QRect(0, 210, 400, 280), &window, 2);
        // It has the same rectangle as the text grid, so both scroll through like pages; the
        // overlap does no harm, as grab renders each viewport by itself.
        g_plainGrid = new CPropertyListCtrl;
        g_plainGrid->Create(WS_VISIBLE, QRect(0, 210, 400, 280), &window, 3);
        const std::string fileNames[2] = {read.front().fileName, read.back().fileName};
        for (int i = 0; i < kTextRows; ++i) {
            // In code page 1252 the bytes 0x80, 0x84 and 0x93 stand for U+20AC, U+201E and U+201C,
            // which lie beyond the 8-bit range. A hex escape takes in every hex digit after it, so
            // a letter from a to f or a digit must not follow one directly in the literal.
            std::string text = i % 2 ? "Price \x80" + std::to_string(i) + " \x84quoted\x93" : "Plain text row " + std::to_string(i);
            g_texts.push_back(text);
            auto* row = new CStateTextPropertyItem(g_panelId, "Text " + std::to_string(i), VARIANT::Bstr(text),
                                                   kPropStateText, documents.manager.get());
            row->SetStateFont(fileNames[i % 2], 9);
            g_textGrid->InsertPropertyItem(row);
            g_plainGrid->InsertPropertyItem(new CTextPropertyItem("Text " + std::to_string(i), VARIANT::Bstr(text),
                                                                  CTextPropertyItem::kText, VT_BSTR, kPropStateText));
            // This only gives the list its two entries; the fonts are replaced after the first
            // painting below.
            if (g_fonts.size() < 2) g_fonts.push_back(*row->GetPreviewRowFont());
        }
        window.show();
        QApplication::processEvents();
        (void)g_textGrid->viewport()->grab();
        // The peer draws at the height the rows draw.
        for (int i = 0; i < 2; ++i) {
            // Rows 0 and 1 carry the two fonts. The cast holds because only state text rows are
            // put into this grid.
            auto* row = static_cast<CStateTextPropertyItem*>(g_textGrid->GetPropertyItem(i));
            if (!row || !row->GetDrawnRowFont()) std::abort();
            g_fonts[static_cast<std::size_t>(i)] = *row->GetDrawnRowFont();
        }
        g_fontGrid->setFocus();

        // By now QApplication has taken its own options out of argv, and every fixture the
        // registered benchmarks use is in place.
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();

        CBenchRounds fonts;
        const std::size_t row = fonts.AddSide("font row: fill 1,000 faces, Space, painted (ms)", FontRowFillAndOpen);
        const std::size_t combo = fonts.AddSide("QComboBox: 1,000 sorted names, shown (ms)", ComboFillAndOpen);
        fonts.Run(kRounds);
        std::printf("Font row over 1,000 faces; medians of %d rounds:\n", kRounds);
        fonts.PrintSide(row, "ms");
        fonts.PrintSide(combo, "ms");
        fonts.PrintRatioAtMost(row, combo, 2.0);

        CBenchRounds texts;
        const std::size_t scroll = texts.AddSide("grid of 200 state texts scrolled (ms)", ScrollTextRows);
        const std::size_t layout = texts.AddSide("QTextLayout: 200 texts laid out, drawn (ms)", LayOutAndDrawTexts);
        // This side enters no ratio; its printed time shows what the grid costs with plain rows of
        // the same labels and texts.
        const std::size_t plain = texts.AddSide("the same grid of 200 plain text rows (ms)", ScrollPlainRows);
        texts.Run(kRounds);
        std::printf("200 state text rows in two fonts; medians of %d rounds:\n", kRounds);
        texts.PrintSide(scroll, "ms");
        texts.PrintSide(layout, "ms");
        texts.PrintSide(plain, "ms");
        texts.PrintRatioAtMost(scroll, layout, 1.5);
        benchmark::Shutdown();
    }
    return 0;
}
