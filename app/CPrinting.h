// Printing of the current project: every page and every popup page becomes
// one sheet, drawn as the panel shows it by the rendering engine, the page's
// name as header, the project's job name and the sheet number as footer.
// Every page of a project is drawn at the one scale at which the panel's
// whole screen fits the sheet. The preview shows the same sheets.
#pragma once

#include "platform/ResultCodes.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CBorderCache;
class CFGView;
class CPrintText;
class CPageViewController;
class CQ7DocManager;
class CViewController;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
namespace PrintSupport {
struct SFunctions;
}

class CPrinting {
public:
    struct Services {
        CQ7DocManager* docManager = nullptr;
        CViewController* viewController = nullptr;
        CPageViewController* pageViews = nullptr;
        CBorderCache* borders = nullptr;
        std::function<bool()> showFunctionCodes;
    };
    // Asks how to print (the printer, the sheets from..to); false: cancelled.
    using PrintDialog = std::function<bool(QPrinter& printer, int sheets, QWidget* parent)>;

    explicit CPrinting(Services services);
    ~CPrinting();
    CPrinting(const CPrinting&) = delete;
    CPrinting& operator=(const CPrinting&) = delete;

    void SetPrintDialog(PrintDialog dialog) { m_dialog = std::move(dialog); }

    // File > Print: the print dialog, then the chosen sheets. False when
    // nothing was printed (no project, cancelled, the printer failed; then
    // *error says why).
    bool DoPrint(QWidget* parent, std::string* error = nullptr);
    // File > Print Preview: the sheets in the preview window (modal). False
    // when it was not shown (no project; the print support cannot be
    // loaded, then *error says why).
    bool DoPrintPreview(QWidget* parent, std::string* error = nullptr);
    // File > Print Setup: the printer's page set-up, kept for the next jobs.
    // False when cancelled or the print support cannot be loaded (then
    // *error says why).
    bool DoPrintSetup(QWidget* parent, std::string* error = nullptr);
    bool IsPreviewActive() const { return m_preview; }

    // The job's sheets: set up for the current project (false without one).
    bool Prepare();
    int SheetCount() const;
    std::int32_t GetPageIdAt(int sheet) const;
    HRESULT ReadPageInfo(std::int32_t pageId, std::string* name, std::int32_t* width, std::int32_t* height) const;
    HRESULT RenderPage(std::int32_t panelId, std::int32_t pageId);
    // One sheet onto a painter whose device is size pixels large.
    void PrintSheet(QPainter& painter, int sheet, QSize size);
    // Sheets from..to onto device, a new page before each but the first.
    // Each page renders here while the sheet before is painted (its picture
    // encoded, the page written) on a thread of the job's own. False when
    // the device could not be started, refused a new page (then *error says
    // which) or failed at the end.
    bool PrintSheets(QPagedPaintDevice& device, int from, int to, std::string* error);
    void EndPrinting();

    // Where a page's picture goes in the body: the scale that fits the
    // whole screen, the picture centred.
    static QRect PictureRect(const QRect& body, QSize screen, QSize page);
    // Pages rendered since start (a sheet printed twice renders once).
    int RenderCount() const { return m_renders; }

private:
    // What painting a sheet needs, all of it its own: it is painted on
    // another thread while the next page renders.
    struct Sheet {
        int number = 0;
        int reach = 0;  // the job's last sheet, or this one's if later
        std::string jobName, pageName;
        QImage picture;  // null: the page cannot be shown
        QSize screen, page;
    };
    class SheetPainter;
    // The header and footer text a job's sheets are printed with.
    struct SheetText {
        std::unique_ptr<CPrintText> text;
        int reach = 0, height = 0;
    };

    bool PrintTo(const PrintSupport::SFunctions& print, QPrinter& printer, std::string* error);
    void PaintPageImage();
    // Renders the sheet's page unless it is the last one rendered.
    Sheet PrepareSheet(int sheet);
    // kept: the text of the sheets before, used again when it fits.
    static void PaintSheet(QPainter& painter, const Sheet& sheet, QSize size, SheetText* kept = nullptr);
    // Pictures of sheets painted already, to be painted over (any thread).
    QImage TakeSparePicture(QSize size);
    void GiveBackPicture(QImage&& picture);

    // The printer the print commands share, made on first use.
    QPrinter* Printer(const PrintSupport::SFunctions& print);

    Services m_services;
    PrintDialog m_dialog;
    std::unique_ptr<QPrinter> m_printer;
    std::string m_jobName, m_pageName;
    std::int32_t m_screenWidth = 0, m_screenHeight = 0;
    std::int32_t m_pageWidth = 0, m_pageHeight = 0;
    std::unique_ptr<CFGView> m_view;
    QImage m_pageImage;  // the rendered page's picture
    static constexpr std::size_t kSparePictures = 8;
    std::mutex m_spareMutex;
    std::vector<QImage> m_sparePictures;
    std::int32_t m_panelId = 0;
    std::int32_t m_lastPage = 0;
    HRESULT m_infoResult = E_FAIL;
    bool m_preview = false;
    std::vector<std::int32_t> m_pages, m_popupPages;
    int m_renders = 0;
};
