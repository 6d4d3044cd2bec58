// A page drawn by a page view of its own (CFGView, no window) with the
// program's resolvers and the look of the design view that shows the page:
// what the renderer alone makes of the page, for setting beside the page
// window's picture. The application tests and the page-window benchmark
// share it.
#pragma once

#include "app/CRavlin5.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGDevice.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/shell/CDesignView.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CPageViewLoader.h"
#include "ui/viewctl/CViewController.h"

#include <QImage>
#include <QPalette>

#include <cstdint>

namespace AppTest {

// The kit's blue-green-red rows written into a 32-bit QImage.
class CImageDevice : public CFGDevice {
public:
    explicit CImageDevice(QImage& image) : m_image(image) {}
    void PutPixels(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                   std::size_t stride) override
    {
        for (std::int32_t row = 0; row < height; ++row) {
            if (y + row < 0 || y + row >= m_image.height()) continue;
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y + row));
            const std::uint8_t* p = pixels + static_cast<std::size_t>(row) * stride;
            for (std::int32_t col = 0; col < width; ++col, p += 3)
                if (x + col >= 0 && x + col < m_image.width()) line[x + col] = qRgb(p[2], p[1], p[0]);
        }
    }

private:
    QImage& m_image;
};

// What a design view shows besides the page: the information overlay, the
// text rendering kind, the surround and the checkerboard of its window.
struct SViewLook {
    std::int32_t showInfo = 0;
    std::int32_t textType = 0;
    std::uint32_t surround = 0;
    std::uint32_t chequer1 = 0, chequer2 = 0;

    static SViewLook Of(const CDesignView& shown, const QPalette& palette)
    {
        const auto colorRef = [](const QColor& c) {
            return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
                   (static_cast<std::uint32_t>(c.blue()) << 16);
        };
        SViewLook look;
        look.showInfo = shown.GetShowButtonInfo();
        shown.GetTextRenderingType(&look.textType);
        look.surround = shown.GetSurroundColour();
        look.chequer1 = colorRef(palette.color(QPalette::Base));
        look.chequer2 = colorRef(palette.color(QPalette::Button));
        return look;
    }
};

// The page's picture at 100 %, margins included; a null image when the
// page cannot be loaded.
inline QImage DrawPageAlone(CRavlin5& app, std::int32_t panelId, std::int32_t pageId, const SViewLook& look)
{
    CQ7DocManager& dm = *app.GetDocManager();
    VARIANT width, height, folder;
    dm.GetProperty(kPropPageWidth, &width, panelId, pageId, 0, 0, -1, 0);
    dm.GetProperty(kPropPageHeight, &height, panelId, pageId, 0, 0, -1, 0);
    std::int64_t w = 0, h = 0;
    if (!width.GetInteger(w) || !height.GetInteger(h)) return QImage();
    CFGView view(panelId, pageId);
    if (view.Create(RECT{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)}, 1.0) == 0) return QImage();
    view.SetBorderCache(app.GetBorderCache());
    view.SetPanelAccess(app.GetPageViewController()->GetPanelAccess(panelId));
    dm.GetProperty(kPropMapResourceLocation, &folder, panelId, 0, 0, 0, -1, 0);
    view.SetProjectFolder(folder.vt() == VT_BSTR ? folder.bstrVal() : std::string());
    view.SetShowButtonInfo(look.showInfo);
    view.SetTextType(look.textType);
    view.SetSurroundColour(look.surround);
    view.SetCheckerboard(12, look.chequer1, look.chequer2);
    auto page = CPageViewLoader::WritePage(dm, panelId, pageId);
    if (!page || FAILED(view.LoadPage(page.get()))) return QImage();
    for (const std::int32_t id : app.GetViewController()->GetButtonIDs(CPageViewController::PageTarget(panelId, pageId))) {
        auto tree = CPageViewLoader::WriteButton(dm, panelId, pageId, id);
        if (!tree || FAILED(view.AddButton(tree.get(), id, 1))) return QImage();
    }
    if (FAILED(view.RedrawAll())) return QImage();
    QImage image(view.Zoomed(view.SurfaceWidth()), view.Zoomed(view.SurfaceHeight()), QImage::Format_RGB32);
    CImageDevice device(image);
    view.OnPaint(&device);
    return image;
}

}  // namespace AppTest
