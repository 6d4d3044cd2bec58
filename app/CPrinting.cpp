#include "app/CPrinting.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "platform/TextCodec.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/common/printing/CPrintText.h"
#include "ui/common/printing/PrintSupport.h"
#include "ui/pageview/CQImageDevice.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QAbstractPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <iterator>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr std::int32_t kToolModeSelect = 2;

bool ReadNumber(const CQ7DocManager& dm, std::int32_t property, std::int32_t panelId, std::int32_t pageId,
                std::int32_t* out)
{
    VARIANT v;
    if (dm.GetProperty(property, &v, panelId, pageId, 0, 0, -1, 0) != S_OK) return false;
    if (v.vt() == VT_I2)
        *out = v.iVal();
    else if (v.vt() == VT_I4)
        *out = v.lVal();
    else
        return false;
    return true;
}

bool DefaultPrintDialog(QPrinter& printer, int sheets, QWidget* parent)
{
    const PrintSupport::SFunctions* print = PrintSupport::Functions();
    if (print == nullptr) return false;
    static constexpr PrintSupport::SPrintDialogSetup::SOption kOptions[] = {
        {QAbstractPrintDialog::PrintSelection, false},
        {QAbstractPrintDialog::PrintToFile, false},
        {QAbstractPrintDialog::PrintPageRange, true},
        {QAbstractPrintDialog::PrintCollateCopies, true},
    };
    PrintSupport::SPrintDialogSetup setup;
    setup.pageRangeSet = true;
    setup.minPage = 1;
    setup.maxPage = sheets;
    setup.options = kOptions;
    setup.optionCount = static_cast<int>(std::size(kOptions));
    return print->printDialog(printer, parent, setup);
}

}  // namespace

CPrinting::CPrinting(Services services) : m_services(std::move(services)), m_dialog(DefaultPrintDialog) {}

CPrinting::~CPrinting() = default;

bool CPrinting::Prepare()
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || m_services.viewController == nullptr) return false;
    m_panelId = m_services.viewController->GetIndicated(0).PanelID();
    m_pages.clear();
    m_popupPages.clear();
    m_lastPage = 0;
    if (m_panelId <= 0) return false;
    std::vector<CPageFileList> pages, popups;
    if (dm->GetPageList(m_panelId, &pages) == S_OK)
        for (const CPageFileList& p : pages) m_pages.push_back(p.EntryPageID());
    if (dm->GetPopupPageList(m_panelId, &popups, VARIANT_FALSE, VARIANT_FALSE) == S_OK)
        for (const CPageFileList& p : popups) m_popupPages.push_back(p.EntryPageID());
    (void)ReadNumber(*dm, kPropPanelScreenWidth, m_panelId, 0, &m_screenWidth);
    (void)ReadNumber(*dm, kPropPanelScreenHeight, m_panelId, 0, &m_screenHeight);
    return true;
}

int CPrinting::SheetCount() const { return static_cast<int>(m_pages.size() + m_popupPages.size()); }

std::int32_t CPrinting::GetPageIdAt(int sheet) const
{
    const int p = static_cast<int>(m_pages.size());
    if (sheet >= 1 && sheet <= p) return m_pages[static_cast<std::size_t>(sheet - 1)];
    if (sheet > p && sheet <= SheetCount()) return m_popupPages[static_cast<std::size_t>(sheet - p - 1)];
    return 0;
}

HRESULT CPrinting::ReadPageInfo(std::int32_t pageId, std::string* name, std::int32_t* width,
                                std::int32_t* height) const
{
    const CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_FAIL;
    VARIANT v;
    HRESULT hr = dm->GetProperty(CTargID::IsPopupPageId(pageId) ? kPropPagePopupName : kPropPageName, &v, m_panelId,
                                 pageId, 0, 0, -1, 0);
    if (hr != S_OK) return hr;
    *name = v.vt() == VT_BSTR ? v.bstrVal() : std::string();
    if (!ReadNumber(*dm, kPropPageWidth, m_panelId, pageId, width)) return E_FAIL;
    if (!ReadNumber(*dm, kPropPageHeight, m_panelId, pageId, height)) return E_FAIL;
    return S_OK;
}

HRESULT CPrinting::RenderPage(std::int32_t panelId, std::int32_t pageId)
{
    CQ7DocManager* dm = m_services.docManager;
    // A page that cannot be rendered shows no picture, not the last one's.
    m_view.reset();
    if (dm == nullptr || panelId < 1 || pageId < 1) return E_FAIL;
    ++m_renders;
    // Opened in the model only: no undo step and nobody told.
    VARIANT name;
    (void)dm->GetProperty(kPropPageName, &name, panelId, pageId, 0, 0, -1, 0);
    CQ8Command open(CA_Open, CTargID::IsPopupPageId(pageId) ? CT_PopupPage : CT_Page, VARIANT::I4(kPropPageName),
                    name.vt() == VT_BSTR ? name : VARIANT::Bstr(std::string()), panelId, pageId, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0);
    open.SetUndoable(VARIANT_FALSE);
    HRESULT hr = dm->Execute(&open);
    if (hr != S_OK) return hr;
    VARIANT job;
    if (dm->GetProperty(kPropPanelJobName, &job, panelId, 0, 0, 0, -1, 0) == S_OK && job.vt() == VT_BSTR)
        m_jobName = job.bstrVal();
    std::int32_t width = 0, height = 0;
    if (!ReadNumber(*dm, kPropPageWidth, panelId, pageId, &width) ||
        !ReadNumber(*dm, kPropPageHeight, panelId, pageId, &height))
        return E_FAIL;
    auto view = std::make_unique<CFGView>(panelId, pageId);
    if (view->Create(RECT{0, 0, width, height}, 1.0) == 0) return E_FAIL;
    view->SetBorderCache(m_services.borders);
    (void)view->SetReadOnly(1);
    (void)view->SetShowButtonInfo(m_services.showFunctionCodes && m_services.showFunctionCodes() ? 1 : 0);
    VARIANT folder;
    if (dm->GetProperty(kPropMapResourceLocation, &folder, panelId, 0, 0, 0, -1, 0) == S_OK &&
        folder.vt() == VT_BSTR)
        view->SetProjectFolder(folder.bstrVal());
    if (m_services.pageViews != nullptr) view->SetPanelAccess(m_services.pageViews->GetPanelAccess(panelId));
    (void)view->SetToolMode(kToolModeSelect);
    std::unique_ptr<CQ7DataModelItem> tree = CPageViewLoader::WritePage(*dm, panelId, pageId);
    if (!tree) return E_OUTOFMEMORY;
    hr = view->LoadPage(tree.get());
    VARIANT ids;
    const HRESULT listed = dm->GetButtonIdArray(panelId, pageId, &ids);
    if (listed == S_FALSE || (listed == S_OK && (!ids.IsArray() || ids.parray() == nullptr))) {
        // A page without buttons.
        hr = view->RedrawAll();
        m_view = std::move(view);
        return hr;
    }
    if (listed != S_OK) {
        (void)view->RedrawAll();
        m_view = std::move(view);
        return E_FAIL;
    }
    for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
        VARIANT id = ids.parray()->At(i);
        if (VariantChangeType(&id, &id, 0, VT_I4) != S_OK) continue;
        const std::int32_t buttonId = id.lVal();
        std::unique_ptr<CQ7DataModelItem> button = CPageViewLoader::WriteButton(*dm, panelId, pageId, buttonId);
        if (!button) continue;
        hr = view->AddButton(button.get(), buttonId, 1);
    }
    hr = view->RedrawAll();
    m_view = std::move(view);
    return hr;
}

void CPrinting::PaintPageImage()
{
    if (!m_view || m_view->MainSurface() < 0) {
        m_pageImage = QImage();
        return;
    }
    // A 32-bit picture, the form the PDF and printer engines embed as it
    // stands (any other they convert pixel by pixel and scan for
    // transparency first); the surface covers all of it, so no white ground.
    // The picture of a sheet painted already is painted over when it has the
    // size: the pictures stay where they are in memory instead of being let
    // go on the painting thread and made anew here, which left the
    // renderer's own memory where that thread had been working.
    const QSize size(m_view->SurfaceWidth(), m_view->SurfaceHeight());
    QImage image = TakeSparePicture(size);
    if (image.isNull()) image = QImage(size, QImage::Format_RGB32);
    CQImageDevice device(image);
    m_view->OnPaint(&device);
    m_pageImage = image;
}

QImage CPrinting::TakeSparePicture(QSize size)
{
    std::lock_guard<std::mutex> lock(m_spareMutex);
    for (auto it = m_sparePictures.begin(); it != m_sparePictures.end(); ++it)
        if (it->size() == size && it->isDetached()) {
            QImage image = std::move(*it);
            m_sparePictures.erase(it);
            return image;
        }
    return {};
}

void CPrinting::GiveBackPicture(QImage&& picture)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) return;
    QImage kept = std::move(picture);
    std::lock_guard<std::mutex> lock(m_spareMutex);
    if (m_sparePictures.size() < kSparePictures) m_sparePictures.push_back(std::move(kept));
    // else let go here: more sheets than were ever in flight at once
}

QRect CPrinting::PictureRect(const QRect& body, QSize screen, QSize page)
{
    if (screen.width() <= 0 || screen.height() <= 0) return {};
    const double scale = std::min(static_cast<double>(body.width()) / screen.width(),
                                  static_cast<double>(body.height()) / screen.height());
    const int left = body.left(), top = body.top();
    const int right = static_cast<int>(left + page.width() * scale);
    const int bottom = static_cast<int>(top + page.height() * scale);
    const int bodyRight = body.left() + body.width(), bodyBottom = body.top() + body.height();
    const int dx = (bodyRight - right) / 2, dy = (bodyBottom - bottom) / 2;
    return QRect(QPoint(left + dx, top + dy), QPoint(right + dx - 1, bottom + dy - 1));
}

CPrinting::Sheet CPrinting::PrepareSheet(int sheet)
{
    const std::int32_t pageId = GetPageIdAt(sheet);
    if (pageId != m_lastPage) {
        m_lastPage = pageId;
        m_pageImage = QImage();  // its picture may come back to be painted over once its sheets are painted
        (void)RenderPage(m_panelId, pageId);
        m_infoResult = ReadPageInfo(pageId, &m_pageName, &m_pageWidth, &m_pageHeight);
        PaintPageImage();
    }
    Sheet s;
    s.number = sheet;
    s.reach = std::max(sheet, SheetCount());
    s.jobName = m_jobName;
    s.pageName = m_pageName;
    if (m_infoResult == S_OK && m_view) s.picture = m_pageImage;
    s.screen = QSize(m_screenWidth, m_screenHeight);
    s.page = QSize(m_pageWidth, m_pageHeight);
    return s;
}

void CPrinting::PaintSheet(QPainter& painter, const Sheet& sheet, QSize size, SheetText* kept)
{
    const int W = size.width(), H = size.height();
    // The header and footer of sheet n: an empty text long enough to reach
    // the job's last sheet, one text for all, so that where each sheet
    // starts is laid out once for the job, not again for every sheet. A job
    // keeps the text (its font, its body read once) for all its sheets.
    SheetText own;
    SheetText& made = kept != nullptr ? *kept : own;
    if (!made.text || made.reach != sheet.reach || made.height != H) {
        const std::string body(static_cast<std::size_t>(std::max(1, H / 10)) *
                                   static_cast<std::size_t>(sheet.reach + 1),
                               '\n');
        made.text = std::make_unique<CPrintText>(&painter, body, nullptr, 1 | CPrintText::kNoFontDialog);
        made.reach = sheet.reach;
        made.height = H;
    }
    CPrintText& text = *made.text;
    text.SetHeader(true);
    text.SetFooter(true);
    text.SetFooterPageNumber(true);
    text.SetHeaderPageNumber(false);
    text.SetEditControlStyle(true);
    text.documentCalls = false;
    text.SetMargins(1, 1, 1, 0);
    text.SetDocName(sheet.jobName.c_str());
    text.SetFooterText(sheet.jobName.c_str());
    text.SetHeaderText(sheet.pageName.c_str());
    text.SetPageSize(W, H);
    (void)text.Print(sheet.number);
    if (sheet.picture.isNull()) return;
    const QRect picture = PictureRect(text.GetLastPageRect(), sheet.screen, sheet.page);
    if (!picture.isEmpty()) painter.drawImage(picture, sheet.picture);
}

void CPrinting::PrintSheet(QPainter& painter, int sheet, QSize size) { PaintSheet(painter, PrepareSheet(sheet), size); }

// Runs the painting of the sheets, one after another in the order handed
// over, on a thread of its own. A painter on a printer or PDF writer may be
// used by any one thread at a time: here each job has it alone, from its
// start to its end. A few jobs wait while another runs, so that pages that
// render fast make up for one that renders slowly, and a sheet that paints
// slowly does not hold up the rendering.
class CPrinting::SheetPainter {
public:
    SheetPainter() : m_thread([this] { Run(); }) {}
    ~SheetPainter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_one();
        m_thread.join();
    }
    SheetPainter(const SheetPainter&) = delete;
    SheetPainter& operator=(const SheetPainter&) = delete;

    // False once a job has failed.
    bool Ok()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ok;
    }
    // Waits until every job handed over has finished: false when one failed.
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_running; });
        return m_ok;
    }
    // Hands the job over. With kWaiting jobs waiting already it first waits
    // until no more than kResume are left, so that the two threads wake each
    // other once every few sheets rather than for every one.
    void Post(std::function<bool()> job)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_jobs.size() >= kWaiting) m_room.wait(lock, [this] { return m_jobs.size() <= kResume; });
        m_jobs.push_back(std::move(job));
        m_work.notify_one();
    }

private:
    static constexpr std::size_t kWaiting = 4, kResume = 1;

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_jobs.empty()) {
                if (m_stop) return;
                m_work.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                continue;
            }
            std::function<bool()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
            if (m_jobs.size() <= kResume) m_room.notify_one();
            lock.unlock();
            bool ok = false;
            try {
                ok = job();
            } catch (...) {
                ok = false;
            }
            job = nullptr;  // the sheet's picture goes here, not under the lock
            lock.lock();
            m_ok = m_ok && ok;
            m_running = false;
            if (m_jobs.empty()) m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work, m_room, m_idle;  // the painter's, the poster's, Wait's
    std::deque<std::function<bool()>> m_jobs;
    bool m_running = false;
    bool m_ok = true;
    bool m_stop = false;
    std::thread m_thread;  // last: started once the rest is set up
};

bool CPrinting::PrintSheets(QPagedPaintDevice& device, int from, int to, std::string* error)
{
    // The painter lives on the painting thread from begin to end: the fonts
    // the PDF writer embeds at the end are that thread's.
    QPainter painter;
    bool paged = true;
    SheetText text;  // the painting thread's alone, let go there before the end
    SheetPainter painting;
    painting.Post([&] { return painter.begin(&device); });
    if (!painting.Wait()) {
        if (error != nullptr) *error = "The printer could not be started.";
        return false;
    }
    const QSize size(device.width(), device.height());
    try {
        for (int n = from; n <= to && painting.Ok(); ++n) {
            Sheet sheet = PrepareSheet(n);
            painting.Post([this, &painter, &device, &paged, &text, size, newPage = n > from,
                           sheet = std::move(sheet)]() mutable {
                // A job handed over before the page was refused paints nothing.
                if (!paged || (newPage && !device.newPage())) return paged = false;
                PaintSheet(painter, sheet, size, &text);
                GiveBackPicture(std::move(sheet.picture));
                return true;
            });
        }
    } catch (...) {
        // The painter is ended on its own thread even when a page cannot be made.
        painting.Post([&painter, &text] {
            text.text.reset();
            return painter.end();
        });
        (void)painting.Wait();
        throw;
    }
    painting.Post([&painter, &text] {
        text.text.reset();
        return painter.end();
    });
    const bool ended = painting.Wait();
    if (!paged && error != nullptr) *error = "The printer refused a new page.";
    return paged && ended;
}

void CPrinting::EndPrinting()
{
    m_pages.clear();
    m_popupPages.clear();
    m_preview = false;
    m_view.reset();
    m_pageImage = QImage();
    {
        std::lock_guard<std::mutex> lock(m_spareMutex);
        m_sparePictures.clear();
    }
    m_panelId = 0;
    m_lastPage = 0;
}

bool CPrinting::PrintTo(const PrintSupport::SFunctions& print, QPrinter& printer, std::string* error)
{
    int from = print.fromPage(printer), to = print.toPage(printer);
    if (from <= 0 || to <= 0) {
        from = 1;
        to = SheetCount();
    }
    from = std::max(from, 1);
    to = std::min(to, SheetCount());
    return PrintSheets(printer, from, to, error);
}

namespace {

// The print support's functions, or null with the reason in *error.
const PrintSupport::SFunctions* LoadPrintSupport(std::string* error)
{
    const PrintSupport::SFunctions* print = PrintSupport::Functions();
    if (print == nullptr && error != nullptr) *error = PrintSupport::Error();
    return print;
}

}  // namespace

QPrinter* CPrinting::Printer(const PrintSupport::SFunctions& print)
{
    if (!m_printer) m_printer.reset(print.makePrinter(true));
    return m_printer.get();
}

bool CPrinting::DoPrintSetup(QWidget* parent, std::string* error)
{
    const PrintSupport::SFunctions* print = LoadPrintSupport(error);
    if (print == nullptr) return false;
    return print->pageSetupDialog(*Printer(*print), parent);
}

bool CPrinting::DoPrint(QWidget* parent, std::string* error)
{
    if (!Prepare() || SheetCount() == 0) {
        EndPrinting();
        return false;
    }
    const PrintSupport::SFunctions* print = LoadPrintSupport(error);
    if (print == nullptr) {
        EndPrinting();
        return false;
    }
    QPrinter* printer = Printer(*print);
    print->setDocName(*printer, QString::fromStdString(TextCodec::Cp1252ToUtf8(m_jobName)));
    print->setFromTo(*printer, 0, 0);
    bool printed = false;
    if (m_dialog && m_dialog(*printer, SheetCount(), parent)) printed = PrintTo(*print, *printer, error);
    EndPrinting();
    return printed;
}

bool CPrinting::DoPrintPreview(QWidget* parent, std::string* error)
{
    if (!Prepare() || SheetCount() == 0) {
        EndPrinting();
        return false;
    }
    const PrintSupport::SFunctions* print = LoadPrintSupport(error);
    if (print == nullptr) {
        EndPrinting();
        return false;
    }
    m_preview = true;
    print->previewDialog(*Printer(*print), parent, QStringLiteral("PrintPreview"), [this, print](QPrinter* target) {
        // Each pass (the preview's, its Print button's) renders afresh.
        m_lastPage = 0;
        (void)PrintTo(*print, *target, nullptr);
    });
    EndPrinting();
    return true;
}
