// File > Print, Print Preview and the sheets, offscreen through the real
// frame: one sheet per page and popup page, the header and footer of each,
// the picture at the one scale of the panel's screen, a range of sheets,
// Cancel, and the preview opening and closing.
#include "ProgramFixture.h"
#include "app/CMainFrame.h"
#include "app/CPrinting.h"
#include "app/CRavlin5.h"
#include "app/MenuCommandIds.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "ui/common/dialogs/CKeyMapDlg.h"
#include "ui/common/printing/PrintSupport.h"
#include "ui/viewctl/CViewController.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace {

// Command ids as the frame takes them: Command(id) gives the action whose enabled state is
// checked, RunCommand(id) carries the command out.
constexpr std::uint32_t kPrint = 32997, kPrintPreview = 32998;

// Returns what a shell command writes to its standard output. The exit status is dropped and a
// pipe that cannot be opened gives an empty string, so a tool that is not installed shows up as
// zero sheets or pictures in the callers' size checks.
std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The sheets of a PDF as text, split at form feeds.
std::vector<std::string> Sheets(const std::string& pdf)
{
    // The dash sends the text to standard output, where Run collects it. The path stands in single
    // quotes, so spaces are fine but the path itself must hold no single quote.
    const std::string text = Run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // One empty sheet from the start, so that back() is valid for the first character.
    std::vector<std::string> sheets(1);
    for (const char c : text) {
        if (c == '\f')
            sheets.emplace_back();
        else
            sheets.back() += c;
    }
    // pdftotext ends each page with a form feed, so the split leaves one empty entry too many:
    // "A\fB\f" gives A, B and an empty one, which goes. Output with no text at all ends as zero
    // sheets, and a blank last page still counts.
    if (sheets.back().empty()) sheets.pop_back();
    return sheets;
}

class PrintingTest : public AppTest::ProgramFixture<> {
protected:
    // GoogleTest builds a new fixture object for each test, so every test body begins with a
    // program just started.
    PrintingTest() { Start(); }

    void Create(CQ8Command&& c) { Run(std::move(c)); }
    // Two more pages and two popup pages, the second half as wide as the screen.
    void MakeProject()
    {
        // The project has one page before this, so the two pages and two popup pages added here
        // make five sheets: 1 the first page, 2 Kitchen, 3 Garden, 4 Volume, 5 Narrow. The tests
        // rely on these numbers.
        for (const char* name : {"Kitchen", "Garden"})
            Create(CQ8Command(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panelId, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0));
        for (const char* name : {"Volume", "Narrow"}) {
            // Created without a property value; the names are set further down, once the ids are
            // known.
            CQ8Command c(CA_Create, CT_PopupPage, VARIANT(), VARIANT(), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            Create(std::move(c));
        }
        std::vector<CPageFileList> popups;
        // Create consumes its command, so the ids of the new popup pages are read back from the
        // document manager.
        ASSERT_EQ(dm->GetPopupPageList(panelId, &popups, VARIANT_FALSE, VARIANT_FALSE), S_OK);
        // A failed ASSERT returns from MakeProject only, and the calling test goes on with a
        // project half made. The macro also needs a function that returns void.
        ASSERT_EQ(popups.size(), 2u);
        const char* names[] = {"Volume", "Narrow"};
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int32_t id = popups[i].EntryPageID();
            Create(CQ8Command(CA_SetValue, CT_PopupPage, VARIANT::I4(kPropPagePopupName), VARIANT::Bstr(names[i]),
                              panelId, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        }
        VARIANT width;
        // The width is taken from the panel instead of being written down here, so half of it
        // stays right for whatever screen the fixture's panel has: 800 would give 400.
        ASSERT_EQ(dm->GetProperty(kPropPanelScreenWidth, &width, panelId, 0, 0, 0, -1, 0), S_OK);
        Create(CQ8Command(CA_SetValue, CT_PopupPage, VARIANT::I4(kPropPageWidth),
                          VARIANT::I2(static_cast<std::int16_t>(width.iVal() / 2)), panelId,
                          popups[1].EntryPageID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }
    // The print dialog answered with a PDF file and a range (0: all).
    void AnswerPrintDialog(const std::string& pdf, int from, int to, bool ok = true)
    {
        // The callback runs later, inside RunCommand, when this function has returned. It
        // therefore holds copies of the path, the range and the answer, and reaches only the
        // fixture's member offered through this.
        app->GetPrinting()->SetPrintDialog([=, this](QPrinter& printer, int sheets, QWidget*) {
            offered = sheets;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            // Sheets count from 1 and both ends are included. In Qt a range of 0 to 0 means the
            // whole document.
            printer.setFromTo(from, to);
            // False plays the user pressing Cancel.
            return ok;
        });
    }

    // The sheet count last handed to the print dialog; it stays 0 until the callback has been
    // asked.
    int offered = 0;
};

TEST_F(PrintingTest, EveryPageAndPopupPageIsOneSheetWithItsNameAndTheJobsFooter)
{
    MakeProject();
    ASSERT_NE(app->GetPrinting(), nullptr);
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Command(kPrint)->isEnabled());
    const std::string pdf = folder.File("all.pdf");
    AnswerPrintDialog(pdf, 0, 0);
    // The counter runs on over the life of the printing object, so the tests compare differences
    // and not absolute values.
    const int rendered = app->GetPrinting()->RenderCount();
    ASSERT_TRUE(frame->RunCommand(kPrint));
    EXPECT_EQ(offered, 5);
    const std::vector<std::string> sheets = Sheets(pdf);
    ASSERT_EQ(sheets.size(), 5u);
    // Pages come first, then popup pages. MakeProject does not name the first page, so its header
    // is left unchecked.
    const char* headers[] = {nullptr, "Kitchen", "Garden", "Volume", "Narrow"};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(sheets[i].find("Lobby"), std::string::npos) << "the job name in the footer";
        // The index counts from 0 and the footer from 1. With five sheets "Page 1" cannot be found
        // by mistake inside "Page 10".
        EXPECT_NE(sheets[i].find("Page " + std::to_string(i + 1)), std::string::npos);
        if (headers[i] != nullptr) EXPECT_NE(sheets[i].find(headers[i]), std::string::npos);
    }
    // One rendering for each sheet: neither the count offered to the dialog nor the printing
    // itself renders a page a second time.
    EXPECT_EQ(app->GetPrinting()->RenderCount(), rendered + 5);
    // A good print job tells the user nothing, so any message collected by the prompt is a failure
    // and is shown with its text.
    for (const auto& m : prompt.messages) ADD_FAILURE() << m.text;
}

TEST_F(PrintingTest, ARangePrintsOnlyItsSheetsAndCancelPrintsNothing)
{
    MakeProject();
    const std::string pdf = folder.File("range.pdf");
    // Sheets 2 and 3 are Kitchen and Garden.
    AnswerPrintDialog(pdf, 2, 3);
    const int rendered = app->GetPrinting()->RenderCount();
    ASSERT_TRUE(frame->RunCommand(kPrint));
    const std::vector<std::string> sheets = Sheets(pdf);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_NE(sheets[0].find("Kitchen"), std::string::npos);
    // The second sheet of the output still carries its number in the whole project, 3, and not its
    // place in the range.
    EXPECT_NE(sheets[1].find("Page 3"), std::string::npos);
    EXPECT_EQ(app->GetPrinting()->RenderCount(), rendered + 2) << "only those two pages are rendered";

    const std::string cancelled = folder.File("cancelled.pdf");
    AnswerPrintDialog(cancelled, 0, 0, false);
    // A cancelled print still counts as a command carried out, so RunCommand gives true; what
    // shows the cancelling is that no file was made.
    ASSERT_TRUE(frame->RunCommand(kPrint));
    EXPECT_FALSE(std::ifstream(cancelled).good());

    // A folder that cannot be written: an error, the project untouched.
    AnswerPrintDialog(folder.File("missing/folder/out.pdf"), 0, 0);
    // Emptied so that the count of exactly one below belongs to this failed job alone.
    prompt.messages.clear();
    ASSERT_TRUE(frame->RunCommand(kPrint));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "The printer could not be started.");
    EXPECT_EQ(vc->GetOpenPanelIDs().size(), 1u);
}

TEST_F(PrintingTest, ASheetRenderedOnceIsDrawnAgainWithoutRenderingAndThePreviewOpensAndCloses)
{
    MakeProject();
    CPrinting* printing = app->GetPrinting();
    // Prepare sets up the sheets, and the count, the page ids and PrintSheet are used between it
    // and EndPrinting.
    ASSERT_TRUE(printing->Prepare());
    EXPECT_EQ(printing->SheetCount(), 5);
    // Sheet numbers run from 1 to SheetCount; 6 lies past the last of the five and gives 0, not an
    // error.
    EXPECT_EQ(printing->GetPageIdAt(6), 0);
    EXPECT_GE(printing->GetPageIdAt(4), 502) << "sheet 4 is the first popup page";
    QImage sheet(850, 1100, QImage::Format_RGB32);
    const int rendered = printing->RenderCount();
    // Sheet 4 is drawn by two painters one after the other. The second drawing must use the
    // picture kept from the first, so the counter rises by 1 and not by 2.
    for (int i = 0; i < 2; ++i) {
        QPainter painter(&sheet);
        printing->PrintSheet(painter, 4, sheet.size());
    }
    EXPECT_EQ(printing->RenderCount(), rendered + 1);
    printing->EndPrinting();

    bool previewShown = false, previewFlag = false;
    // Queued before the command, because RunCommand does not return while the modal preview is
    // open. The timer fires in the preview's own event loop, notes its state and closes it;
    // without it the test would wait for ever.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        previewShown = preview != nullptr;
        // Read while the dialog is still open; the check after RunCommand wants the flag cleared
        // again.
        previewFlag = printing->IsPreviewActive();
        if (preview != nullptr) preview->reject();
    });
    const int beforePreview = printing->RenderCount();
    ASSERT_TRUE(frame->RunCommand(kPrintPreview));
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(previewFlag);
    EXPECT_FALSE(printing->IsPreviewActive());
    // At least five and not exactly five: the test leaves the preview free to render a sheet more
    // than once.
    EXPECT_GE(printing->RenderCount(), beforePreview + 5) << "the preview painted every sheet";
}

// pdfimages -list: one row per picture drawn, its object number in the sixth column.
std::vector<std::string> ImageObjects(const std::string& pdf)
{
    std::istringstream rows(Run("pdfimages -list '" + pdf + "' 2>/dev/null"));
    std::vector<std::string> objects;
    std::string line;
    for (int n = 0; std::getline(rows, line); ++n) {
        if (n < 2) continue;  // the heading and its rule
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        // The object number is the eleventh field, f[10], so a row needs at least eleven fields to
        // be read. Two rows with the same number draw one and the same embedded picture.
        if (f.size() > 10) objects.push_back(f[10]);
    }
    return objects;
}

TEST_F(PrintingTest, ASheetDrawnTwiceIntoOneDocumentEmbedsItsPictureOnce)
{
    MakeProject();
    CPrinting* printing = app->GetPrinting();
    ASSERT_TRUE(printing->Prepare());
    const std::string pdf = folder.File("twice.pdf");
    {
        // The inner block ends the painter first and then the writer, which completes the file.
        // Only after that can pdfimages read it.
        QPdfWriter writer(QString::fromStdString(pdf));
        // Set before the size is taken, since width() and height() count in dots of this
        // resolution.
        writer.setResolution(150);
        QPainter painter(&writer);
        const QSize size(writer.width(), writer.height());
        bool first = true;
        for (const int sheet : {2, 2, 3}) {
            // A new writer already has its first page, so three sheets need only two page breaks.
            if (!first) writer.newPage();
            first = false;
            printing->PrintSheet(painter, sheet, size);
        }
    }
    printing->EndPrinting();
    const std::vector<std::string> objects = ImageObjects(pdf);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], objects[1]) << "sheet 2 twice: one picture";
    EXPECT_NE(objects[1], objects[2]) << "sheet 3: its own picture";
}

// A PDF writer that refuses its n-th new page.
class RefusingPdfWriter : public QPdfWriter {
public:
    RefusingPdfWriter(QIODevice* device, int refused) : QPdfWriter(device), m_refused(refused) {}
    // Counts the calls from 1. The refused call returns false before the base class is reached, so
    // no page is added; calls before and after it go through.
    bool newPage() override { return ++m_pages != m_refused && QPdfWriter::newPage(); }

private:
    int m_refused = 0, m_pages = 0;
};

// The document without its creation date, the one part that differs from run to run.
std::string WithoutCreationDate(QByteArray pdf)
{
    // Cuts from the key up to and including the closing bracket: a key at 10 and a bracket at 40
    // remove 31 bytes. A document without the key comes back unchanged.
    const qsizetype at = pdf.indexOf("/CreationDate (");
    if (at >= 0) pdf.remove(at, pdf.indexOf(')', at) - at + 1);
    return pdf.toStdString();
}

// Makes the same five sheets twice, once with PrintSheet and page breaks made here, once with
// PrintSheets, and compares the two documents byte for byte. Order, pictures and text must all
// agree.
TEST_F(PrintingTest, SheetsPaintedBesideTheRenderingMakeTheDocumentOfSheetsPaintedOneByOne)
{
    MakeProject();
    CPrinting* printing = app->GetPrinting();
    QBuffer oneByOne, beside;
    ASSERT_TRUE(oneByOne.open(QIODevice::WriteOnly));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    ASSERT_TRUE(printing->Prepare());
    {
        QPdfWriter writer(&oneByOne);
        writer.setResolution(150);
        QPainter painter(&writer);
        const QSize size(writer.width(), writer.height());
        for (int n = 1; n <= 5; ++n) {
            if (n > 1) writer.newPage();
            printing->PrintSheet(painter, n, size);
        }
    }
    printing->EndPrinting();
    // Each document gets its own Prepare and EndPrinting, so the second starts from the same state
    // as the first.
    ASSERT_TRUE(printing->Prepare());
    {
        QPdfWriter writer(&beside);
        // Must equal the resolution of the first document, or the bytes would differ for that
        // reason alone.
        writer.setResolution(150);
        std::string error;
        // PrintSheets makes its own painter and page breaks; the caller gives only the writer and
        // the first and last sheet.
        EXPECT_TRUE(printing->PrintSheets(writer, 1, 5, &error));
        EXPECT_EQ(error, "");
    }
    printing->EndPrinting();
    // Two documents that are both empty would also be equal, so one of them must hold something.
    ASSERT_GT(oneByOne.data().size(), 1000);
    EXPECT_EQ(WithoutCreationDate(beside.data()), WithoutCreationDate(oneByOne.data()));

    // A printer that refuses the third sheet's page: the job stops there and says why.
    const std::string pdf = folder.File("refused.pdf");
    ASSERT_TRUE(printing->Prepare());
    {
        QFile file(QString::fromStdString(pdf));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sheet 1 uses the page the writer starts with, the first newPage is for sheet 2 and the
        // second for sheet 3. Refusing call 2 therefore leaves two finished sheets.
        RefusingPdfWriter writer(&file, 2);
        std::string error;
        EXPECT_FALSE(printing->PrintSheets(writer, 1, 5, &error));
        EXPECT_EQ(error, "The printer refused a new page.");
    }
    printing->EndPrinting();
    const std::vector<std::string> sheets = Sheets(pdf);
    ASSERT_EQ(sheets.size(), 2u) << "the two sheets before the refused page";
    EXPECT_NE(sheets[1].find("Kitchen"), std::string::npos);
}

// A job long enough that later pages are painted over the pictures of sheets
// painted already, each page with a button somewhere else: any picture
// painted over too early or shown with an earlier page's pixels makes the
// document differ from the one painted sheet by sheet.
TEST_F(PrintingTest, ALongJobPaintingPicturesOverAgainMakesTheDocumentOfSheetsPaintedOneByOne)
{
    MakeProject();
    constexpr int kMorePages = 9;
    for (int p = 0; p < kMorePages; ++p) {
        // Sent through the view controller and not through Create, because the command is needed
        // afterwards: it carries the id of the new page, and below that of the new button.
        CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Room " + std::to_string(p)),
                        panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&page, CViewController::kModeNormal), S_OK);
        const std::int32_t id = page.PageID();
        CQ8Command button(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_EQ(vc->ProcessCommand(&button, CViewController::kModeNormal), S_OK);
        // Each page has its button in a different place: left 10 and top 5 on the first, left 306
        // and top 189 on the ninth. No two of these pages look alike, so a picture shown on the
        // wrong sheet changes the document.
        const std::pair<std::int32_t, int> place[] = {{kPropButtonLeft, 10 + 37 * p}, {kPropButtonTop, 5 + 23 * p}};
        for (const auto& [property, value] : place)
            Run(CQ8Command(CA_SetValue, CT_Button, VARIANT::I4(property),
                           VARIANT::I2(static_cast<std::int16_t>(value)), panelId, id, button.ButtonID(), 0, 0, 0, 0,
                           0, 0, 0, 0, 0));
    }
    CPrinting* printing = app->GetPrinting();
    ASSERT_TRUE(printing->Prepare());
    const int sheets = printing->SheetCount();
    // Five sheets from MakeProject and nine more make 14.
    ASSERT_EQ(sheets, 5 + kMorePages);
    QBuffer oneByOne, beside;
    ASSERT_TRUE(oneByOne.open(QIODevice::WriteOnly));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    {
        QPdfWriter writer(&oneByOne);
        writer.setResolution(100);
        QPainter painter(&writer);
        const QSize size(writer.width(), writer.height());
        for (int n = 1; n <= sheets; ++n) {
            if (n > 1) writer.newPage();
            printing->PrintSheet(painter, n, size);
        }
    }
    printing->EndPrinting();
    ASSERT_TRUE(printing->Prepare());
    {
        QPdfWriter writer(&beside);
        writer.setResolution(100);
        std::string error;
        EXPECT_TRUE(printing->PrintSheets(writer, 1, sheets, &error));
    }
    printing->EndPrinting();
    EXPECT_EQ(WithoutCreationDate(beside.data()), WithoutCreationDate(oneByOne.data()));
}

// The scale is the largest at which the whole screen fits the body, and the page is drawn at that
// scale whatever its own size. A popup page thus keeps its true size beside a full page.
TEST(PrintingLayout, EveryPageIsDrawnAtTheScaleOfTheWholeScreenCentredInTheBody)
{
    // The corner is not at 0, 0, so a picture centred without adding the body's offset would be
    // found out.
    const QRect body(100, 200, 2000, 3000);
    struct Row {
        const char* what;
        QSize screen, page;
        QRect picture;
    };
    // A small popup of 200 x 100 at 2.5 becomes 500 x 250, at x = 100 + (2000 - 500) / 2 = 850 and
    // y = 200 + (3000 - 250) / 2 = 1575. For the tall screen the height decides: 3000 / 960 =
    // 3.125 is less than 2000 / 480. A screen without a size gives an empty rectangle.
    const Row rows[] = {
        // 800 x 480 fits at 2.5: 2000 x 1200, centred down the body.
        {"a full-screen page", {800, 480}, {800, 480}, QRect(100, 1100, 2000, 1200)},
        {"half as wide", {800, 480}, {400, 480}, QRect(600, 1100, 1000, 1200)},
        {"a small popup", {800, 480}, {200, 100}, QRect(850, 1575, 500, 250)},
        {"a tall screen", {480, 960}, {480, 960}, QRect(350, 200, 1500, 3000)},
        {"no screen size", {0, 0}, {100, 100}, QRect()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(CPrinting::PictureRect(body, r.screen, r.page), r.picture);
    }
}

// The printers and page ranges of the print support module, opened from
// beside the test as from beside the program, against Qt's own.
TEST(PrintSupportModule, MakesQtsPrintersAndKeepsTheirPageRanges)
{
    const PrintSupport::SFunctions* print = PrintSupport::Functions();
    ASSERT_NE(print, nullptr) << PrintSupport::Error();
    EXPECT_EQ(PrintSupport::Error(), "");
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high ? "high resolution" : "screen resolution");
        // makePrinter hands over ownership, so the printer is held in a unique_ptr.
        const std::unique_ptr<QPrinter> made(print->makePrinter(high));
        ASSERT_NE(made, nullptr);
        // A printer made by Qt directly is the measure, since the resolution can depend on the
        // machine.
        QPrinter own(high ? QPrinter::HighResolution : QPrinter::ScreenResolution);
        EXPECT_EQ(made->resolution(), own.resolution());
        struct Range {
            int from, to;
        };
        // One printer takes all three ranges in turn, so each must replace the one before; 0 to 0
        // goes back to the whole document.
        for (const Range r : {Range {2, 3}, Range {1, 1}, Range {0, 0}}) {
            print->setFromTo(*made, r.from, r.to);
            own.setFromTo(r.from, r.to);
            EXPECT_EQ(print->fromPage(*made), own.fromPage());
            EXPECT_EQ(print->toPage(*made), own.toPage());
        }
        print->setDocName(*made, QStringLiteral("Job"));
        EXPECT_EQ(made->docName(), QStringLiteral("Job"));
    }
}

// The print support module the loader opens, for one test; the one beside
// the test (as beside the program) again afterwards.
class ScopedPrintModule {
public:
    explicit ScopedPrintModule(const std::string& path) { PrintSupport::UseModuleForTests(path); }
    ~ScopedPrintModule() { PrintSupport::UseModuleForTests(""); }
    // No copies: the end of a copy would bring back the usual module while the test still needs
    // its own.
    ScopedPrintModule(const ScopedPrintModule&) = delete;
    ScopedPrintModule& operator=(const ScopedPrintModule&) = delete;
};

// A module that is missing or belongs to another version of the program is
// refused, with the module and the reason named, and stays refused; the
// right one opens again afterwards.
TEST(PrintSupportModule, AMissingModuleOrOneOfAnotherVersionIsRefusedWithTheReason)
{
    const RavlinTestSupport::ScopedTempFolder folder;
    // Only a path in a fresh folder; the file is never made, so loading it must fail.
    const std::string missing = folder.File("librvl_printsupport.so");
    struct Case {
        std::string path, reason;
    };
    // The second module reports a version one above the program's, and the message must name both
    // numbers.
    for (const Case& c : {Case {missing, "cannot be loaded"},
                          Case {RVL_WRONG_PRINT_MODULE, "does not match this version of the program (module version " +
                                                            std::to_string(PrintSupport::kModuleVersion + 1) +
                                                            ", the program needs version " +
                                                            std::to_string(PrintSupport::kModuleVersion) + ")"}}) {
        SCOPED_TRACE(c.path);
        const ScopedPrintModule module(c.path);
        // Choosing a module does not load it. The first call of Functions tries, and only then is
        // there an error to report.
        EXPECT_EQ(PrintSupport::Error(), "") << "nothing tried yet";
        // The second call shows that the refusal lasts: again no functions, and the same path and
        // reason.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(PrintSupport::Functions(), nullptr);
            const std::string error = PrintSupport::Error();
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    // The last ScopedPrintModule ended with the loop, so this call opens the usual module and the
    // old error must be gone.
    ASSERT_NE(PrintSupport::Functions(), nullptr) << PrintSupport::Error();
    EXPECT_EQ(PrintSupport::Error(), "");
}

// File > Print, Print Preview, Print Setup and the keyboard map's Print each
// tell once why the print support cannot be loaded, and show no dialog of it.
TEST_F(PrintingTest, EveryPrintCommandShowsWhyThePrintSupportCannotBeLoaded)
{
    MakeProject();
    const RavlinTestSupport::ScopedTempFolder folder;
    const std::string missing = folder.File("librvl_printsupport.so");
    const ScopedPrintModule module(missing);
    bool dialogAsked = false;
    // Notes that it was asked and answers as if OK was pressed. The flag must still be false at
    // the end, which shows that no road reached the print dialog.
    app->GetPrinting()->SetPrintDialog([&](QPrinter&, int, QWidget*) { return dialogAsked = true; });
    struct Road {
        const char* name;
        std::uint32_t command;
    };
    for (const Road road : {Road {"Print", ID_FILE_PRINT}, Road {"Print Preview", ID_FILE_PRINT_PREVIEW},
                            Road {"Print Setup", ID_FILE_PRINT_SETUP}, Road {"keyboard map", ID_HELP_KEYBOARD_MAP}}) {
        SCOPED_TRACE(road.name);
        prompt.messages.clear();
        QString shown;
        // Looks at the modal window, if there is one. For the keyboard map it fires in that
        // dialog's event loop; for a command that opens nothing it fires in processEvents below
        // and leaves shown empty.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            shown = modal->metaObject()->className();
            if (auto* keys = qobject_cast<CKeyMapDlg*>(modal)) {
                keys->PrintButton()->click();
                // After the click the keyboard map must still be the active modal window; a print
                // dialog on top of it would change the text and fail the comparison.
                if (QApplication::activeModalWidget() != keys) shown += QStringLiteral(" and another");
            }
            // Closes the window in a later turn of the event loop. With the window as context the
            // call is dropped if the window is gone by then.
            QTimer::singleShot(0, modal, [modal] { qobject_cast<QDialog*>(modal)->reject(); });
        });
        ASSERT_TRUE(frame->RunCommand(road.command));
        // Lets a timer that has not fired yet run now, while the variable shown that it refers to
        // still exists.
        QApplication::processEvents();
        // The keyboard map is a dialog of its own and opens without print support; the other three
        // must open no window.
        EXPECT_EQ(shown, road.command == ID_HELP_KEYBOARD_MAP ? QStringLiteral("CKeyMapDlg") : QString());
        // Exactly one message for each road, so neither silence nor telling it twice will pass.
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0].text, PrintSupport::Error());
        EXPECT_NE(prompt.messages[0].text.find(missing), std::string::npos) << prompt.messages[0].text;
        EXPECT_NE(prompt.messages[0].style & MB_ICONERROR, 0u);
    }
    EXPECT_FALSE(dialogAsked);
}

}  // namespace
