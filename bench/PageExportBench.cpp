// Export Page Images of 100 pages of 1920 x 1080 as PNG files, each page
// with 40 filled and named buttons, against the same pages rendered through
// a page window directly and encoded with CImagingLibrary (goal <= 1.2), and
// against the same rendered pixels saved by QImage::save (goal <= 1.5). The
// sides run in interleaved rounds (BenchRounds.h); the files go to a private
// temporary folder, one file per side overwritten page after page.
#include "BenchRenderServices.h"
#include "BenchRounds.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Page.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImageFormatCode.h"
#include "platform/imaging/CImagingLibrary.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGDevice.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/pageexport/CPageExport.h"
#include "ui/viewctl/CPageViewLoader.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <unistd.h>

namespace {

// 40 buttons in 8 columns make 5 full rows. The button count should stay a multiple of the
// columns, since the cell height is computed from the whole-number quotient.
constexpr int kPages = 100, kButtons = 40, kColumns = 8;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr std::int32_t kPng = 75;

// The renderer's rows (blue, green, red) copied into 24-bit rows of the same
// order, clipped to the picture.
template <class Rows>
class CRowsDevice : public CFGDevice {
public:
    // Rows is a callable that returns the start of target row y. It is held by value, but what a
    // lambda captured by reference must outlive the device.
    CRowsDevice(Rows rows, std::int32_t width, std::int32_t height) : m_rows(rows), m_width(width), m_height(height) {}
    void PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                   std::size_t stride) override
    {
        for (std::int32_t row = 0; row < height; ++row) {
            const std::int32_t ty = y + row;
            // Rows above or below the picture are dropped one by one: a block of 5 rows at y = -2
            // still fills rows 0 to 2. A block that starts left of the picture is dropped whole,
            // not trimmed.
            if (ty < 0 || ty >= m_height || x < 0) continue;
            // Cuts the block at the right edge: 64 pixels at x = 1900 in a picture 1920 wide leave
            // 20, copied as 60 bytes to offset 5700.
            const std::int32_t count = std::min(width, m_width - x);
            if (count <= 0) continue;
            std::memcpy(m_rows(ty) + static_cast<std::size_t>(x) * 3, pixels + static_cast<std::size_t>(row) * stride,
                        static_cast<std::size_t>(count) * 3);
        }
    }

private:
    Rows m_rows;
    std::int32_t m_width, m_height;
};
// The rows come as lambdas, whose types cannot be written out. This function deduces the type for
// the device.
template <class Rows>
CRowsDevice<Rows> RowsDevice(Rows rows, std::int32_t width, std::int32_t height)
{
    return CRowsDevice<Rows>(rows, width, height);
}

class CExportScene {
public:
    CExportScene()
    {
        CQ8Command created(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        m.Execute(&created);
        // Execute puts the new id into the command itself, so ids are read back from the command
        // after it ran. Pages and buttons below work the same way.
        panel = created.PanelID();
        IDocumentPanel* document = nullptr;
        m.FindPanel(panel, &document);
        // The size is set on the model class, which the document interface does not offer. The
        // cast gives null for another class, and the loop tests for that.
        auto* model = dynamic_cast<CQ7Panel*>(document);
        for (int n = 1; n <= kPages; ++n) {
            CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Page " + std::to_string(n)),
                            panel, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            // Pages, buttons and values take 100 x (1 + 40 x 7) = 28,100 commands. None is undone
            // later, so they are marked as not undoable.
            page.SetUndoable(VARIANT_FALSE);
            m.Execute(&page);
            const std::int32_t pageId = page.PageID();
            pages.push_back(pageId);
            // Full-screen pages of a panel type the bench has no database for:
            // the page's own size, set in the model.
            CQ7Page* made = nullptr;
            if (!model || model->GetPage(pageId, &made) != S_OK || !made) continue;
            CPageFileList* entry = nullptr;
            if (model->GetPageFileEntry(pageId, &entry) != S_OK || !entry) continue;
            // The page and its entry in the page list both carry a size, and both are set so that
            // they agree. The casts give the list one element type.
            for (CQ7DMBase* sized : {static_cast<CQ7DMBase*>(made), static_cast<CQ7DMBase*>(entry)}) {
                sized->SetBoundWidth(kWidth);
                sized->SetBoundHeight(kHeight);
                sized->SetWidth(VARIANT::I2(kWidth));
                sized->SetHeight(VARIANT::I2(kHeight));
            }
            std::vector<std::int32_t> ids;
            for (int b = 0; b < kButtons; ++b) {
                CQ8Command make(CA_Create, CT_Button, VARIANT(), VARIANT(), panel, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0);
                make.SetUndoable(VARIANT_FALSE);
                m.Execute(&make);
                const std::int32_t id = make.ButtonID();
                ids.push_back(id);
                // Cells are 240 x 216. Button b = 13 is in column 5 of row 1, so it lies at left
                // 1210 and top 226 and measures 220 x 196, which leaves 20 pixels between
                // neighbours.
                const int cellW = kWidth / kColumns, cellH = kHeight / (kButtons / kColumns);
                Set(CT_Button, pageId, id, 0, kPropButtonLeft, VARIANT::I2(static_cast<std::int16_t>((b % kColumns) * cellW + 10)));
                Set(CT_Button, pageId, id, 0, kPropButtonTop, VARIANT::I2(static_cast<std::int16_t>((b / kColumns) * cellH + 10)));
                Set(CT_Button, pageId, id, 0, kPropButtonWidth, VARIANT::I2(static_cast<std::int16_t>(cellW - 20)));
                Set(CT_Button, pageId, id, 0, kPropButtonHeight, VARIANT::I2(static_cast<std::int16_t>(cellH - 20)));
                Set(CT_Button, pageId, id, 0, kPropButtonName, VARIANT::Bstr("Zone " + std::to_string(b + 1)));
                char colour[16];
                // The factors vary the fill from button to button and page to page, and the
                // remainder keeps each part to two hex digits. Page 1, button 0 gives 37, 0 and
                // 17, so #250011FF, which with its end mark takes 10 of the 16 bytes.
                std::snprintf(colour, sizeof colour, "#%02X%02X%02XFF", (n * 37 + b * 11) % 256, (b * 53) % 256,
                              (n * 17 + b * 29) % 256);
                Set(CT_State, pageId, id, 1, kPropStateFillColor, VARIANT::Bstr(colour));
            }
            // RenderDirect uses one index for both lists, pages and buttons.
            buttons.push_back(std::move(ids));
        }
        VARIANT w, h;
        // The size is read back from the document instead of taken from the constants, so that
        // main can tell whether the sizes set above took hold.
        m.GetProperty(kPropPageWidth, &w, panel, pages.front(), 0, 0, -1, 0);
        m.GetProperty(kPropPageHeight, &h, panel, pages.front(), 0, 0, -1, 0);
        // The value may come as a 16-bit or a 32-bit integer, and each has its own accessor.
        width = w.vt() == VT_I2 ? w.iVal() : w.lVal();
        height = h.vt() == VT_I2 ? h.iVal() : h.lVal();
        // An array and not a string literal, because mkdtemp writes the final name into it. On
        // failure out stays empty, which main reports as no scene.
        char folder[] = "/tmp/rvl5-page-export-bench-XXXXXX";
        if (::mkdtemp(folder)) out = folder;
    }
    ~CExportScene()
    {
        std::error_code ignored;
        // With an error code, a file that cannot be removed is ignored and does not throw out of
        // the destructor.
        if (!out.empty()) std::filesystem::remove_all(out, ignored);
    }

    void Set(std::int32_t type, std::int32_t pageId, std::int32_t button, std::int32_t state, std::int32_t property,
             const VARIANT& value)
    {
        CQ8Command c(CA_SetValue, type, VARIANT::I4(property), value, panel, pageId, button, state, 0, 0, 0, 0, 0, 0,
                     0, 0);
        c.SetUndoable(VARIANT_FALSE);
        m.Execute(&c);
    }

    // The page drawn by a page window of its own, every button in state 1,
    // blitted into the rows given.
    template <class Rows>
    bool RenderDirect(std::size_t index, Rows rows)
    {
        // Loads the page first, then adds its buttons, and draws once when they are all in. A
        // window or page that fails gives false, while a button that cannot be written is left out
        // and the result is still true.
        const std::int32_t pageId = pages[index];
        CFGView view(panel, pageId);
        if (view.Create(RECT{0, 0, width, height}, 1.0) == 0) return false;
        // The cache is the one the exporter is given as well, so neither side gains from borders
        // already loaded.
        view.SetBorderCache(&render.borders);
        view.SetReadOnly(1);
        auto tree = CPageViewLoader::WritePage(m, panel, pageId);
        if (!tree || FAILED(view.LoadPage(tree.get()))) return false;
        for (std::int32_t id : buttons[index])
            if (auto item = CPageViewLoader::WriteButton(m, panel, pageId, id))
                view.AddButton(item.get(), id, CFGButton::NotSelected);
        view.RedrawAll();
        auto device = RowsDevice(rows, width, height);
        // The window was created with the full width and height, but this rectangle names the last
        // pixel, 1919 and 1079.
        view.BlitSurface(&device, CFGRect(0, 0, width - 1, height - 1));
        return true;
    }

    // Must stay ahead of m, whose initializer reads the manager out of it. Members are initialized
    // in the order they are declared.
    CBenchRenderServices render;
    CQ7DocManager& m = *render.bench.manager;
    std::int32_t panel = 0;
    std::int32_t width = 0, height = 0;
    std::vector<std::int32_t> pages;
    std::vector<std::vector<std::int32_t>> buttons;
    std::string out;
};

using Clock = std::chrono::steady_clock;
// Wall time, so waiting for the disk while a file is written counts too.
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv)
{
    InitializePropertyDictionary();
    // No benchmark is registered here. The library only takes its command line options, and the
    // timing is done by the rounds below.
    benchmark::Initialize(&argc, argv);
    // Declared outside the block so that the scene, with its documents, is gone before the
    // property dictionary is terminated, while the result is still there for the exit code.
    bool met = true;
    {
        CExportScene scene;
        if (scene.out.empty() || scene.width != kWidth || scene.height != kHeight) {
            std::fprintf(stderr, "no scene: pages of %d x %d\n", scene.width, scene.height);
            return 1;
        }
        bool failed = false;
        const auto exportAll = [&] {
            const auto t0 = Clock::now();
            for (std::int32_t pageId : scene.pages) {
                CPageExport exporter(&scene.m, nullptr, &scene.render.borders);
                // The old value of failed stands last, so an earlier failure sticks but does not
                // keep later pages from being rendered and timed. If Render fails, the save of
                // that page is skipped.
                failed = exporter.Render(scene.panel, pageId, true, true, false, 100) != S_OK ||
                         exporter.SaveImage(scene.out + "/export.png", kPng, 2) != S_OK || failed;
            }
            return Seconds(t0);
        };
        const auto direct = [&] {
            const auto t0 = Clock::now();
            for (std::size_t n = 0; n < scene.pages.size(); ++n) {
                CImageBitmap bitmap;
                bitmap.Create(scene.width, scene.height, 24);
                // White ground for the parts the renderer does not write. The QImage below is
                // filled alike.
                for (std::int32_t y = 0; y < scene.height; ++y)
                    std::memset(bitmap.Row(y), 0xff, static_cast<std::size_t>(scene.width) * 3);
                failed = !scene.RenderDirect(n, [&](std::int32_t y) { return bitmap.Row(y); }) ||
                         CImagingLibrary::SaveFile(bitmap, scene.out + "/direct.png", EImageFileFormat::Png, 0) !=
                             S_OK ||
                         failed;
            }
            return Seconds(t0);
        };
        const auto qt = [&] {
            const auto t0 = Clock::now();
            for (std::size_t n = 0; n < scene.pages.size(); ++n) {
                // BGR888 has the byte order the renderer delivers, so the same row copy serves and
                // no conversion is added to this side's time.
                QImage image(scene.width, scene.height, QImage::Format_BGR888);
                image.fill(Qt::white);
                failed = !scene.RenderDirect(n, [&](std::int32_t y) { return image.scanLine(y); }) ||
                         !image.save(QString::fromStdString(scene.out + "/qt.png"), "PNG") || failed;
            }
            return Seconds(t0);
        };
        // The three pictures of a page are the same.
        {
            // Compares the first page before anything is timed, since times for different pictures
            // would say nothing. The Qt side draws through the same RenderDirect, so the bitmap
            // stands for both peers.
            CPageExport exporter(&scene.m, nullptr, &scene.render.borders);
            exporter.Render(scene.panel, scene.pages.front(), true, true, false, 100);
            CImageBitmap bitmap;
            bitmap.Create(scene.width, scene.height, 24);
            for (std::int32_t y = 0; y < scene.height; ++y)
                std::memset(bitmap.Row(y), 0xff, static_cast<std::size_t>(scene.width) * 3);
            scene.RenderDirect(0, [&](std::int32_t y) { return bitmap.Row(y); });
            // Without an exported image the loop does not start, so Image() is not asked for. Each
            // row is compared over its 1920 x 3 = 5760 pixel bytes, leaving out whatever padding
            // follows.
            bool same = exporter.HasImage();
            for (std::int32_t y = 0; same && y < scene.height; ++y)
                same = std::memcmp(bitmap.Row(y), exporter.Image().Row(y), static_cast<std::size_t>(scene.width) * 3) == 0;
            if (!same) {
                std::fprintf(stderr, "the exported picture differs from the direct render\n");
                return 1;
            }
        }
        CBenchRounds rounds;
        const std::size_t ours = rounds.AddSide("Export Page Images (CPageExport)", exportAll);
        const std::size_t peer = rounds.AddSide("CFGView + CImagingLibrary::SaveFile", direct);
        const std::size_t qtPeer = rounds.AddSide("CFGView + QImage::save", qt);
        rounds.Run(3);
        // One failed page in any round makes the times worthless, so the run ends before a ratio
        // is printed.
        if (failed) {
            std::fprintf(stderr, "a page could not be rendered or saved\n");
            return 1;
        }
        std::printf("\n%d pages of %d x %d with %d buttons each as PNG, seconds per 100 pages:\n", kPages, kWidth,
                    kHeight, kButtons);
        for (std::size_t side : {ours, peer, qtPeer}) rounds.PrintSide(side, "s");
        // met stands last in both lines so that the second ratio is printed even when the first
        // goal is missed.
        met = rounds.PrintRatioAtMost(ours, peer, 1.2).median <= 1.2 && met;
        met = rounds.PrintRatioAtMost(ours, qtPeer, 1.5).median <= 1.5 && met;
    }
    benchmark::Shutdown();
    TerminatePropertyDictionary();
    return met ? 0 : 1;
}
