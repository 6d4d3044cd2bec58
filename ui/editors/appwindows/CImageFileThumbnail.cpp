#include "ui/editors/appwindows/CImageFileThumbnail.h"

#include "ui/common/controls/ImagePixelLoader.h"
#include "ui/editors/appwindows/CImageFileListCtrl.h"

#include <QPainter>

namespace {

QImage LoadScaled(const std::string& path, int maxWidth, int maxHeight)
{
    PixelBuffer colour, alpha;
    std::int32_t width = 0, height = 0;
    if (!LoadImagePixels(path, maxWidth, maxHeight, &colour, &alpha, &width, &height)) return {};
    return PixelsToImage(colour.get(), alpha.get(), width, height);
}

}  // namespace

CImageFileThumbnail::CImageFileThumbnail(std::string imageFile, std::string caption, void* userData)
    : CThumbnailBase(std::move(caption), userData), m_imageFile(std::move(imageFile))
{
}

CImageFileThumbnail::~CImageFileThumbnail()
{
    std::lock_guard guard(m_mutex);
    m_image = QImage();
    m_overlay = QImage();
}

void CImageFileThumbnail::SetOverlay(std::string file, int anchor)
{
    std::lock_guard guard(m_mutex);
    m_overlayFile = std::move(file);
    m_overlayAnchor = anchor;
}

bool CImageFileThumbnail::RenderThumbnail(int cellWidth, int cellHeight)
{
    bool repaint = false;
    {
        std::lock_guard guard(m_mutex);
        if (m_imageLoading && m_image.isNull()) {
            m_image = m_imageFile.empty() ? QImage() : LoadScaled(m_imageFile, cellWidth, cellHeight);
            if (m_image.isNull()) {
                m_imageLoading = false;
                return false;
            }
            if (m_requested) {
                m_requested = false;
                repaint = true;
            }
        }
        if (m_overlayLoading && !m_overlayFile.empty() && m_overlay.isNull()) {
            m_overlay = LoadScaled(m_overlayFile, -1, -1);
            if (m_overlay.isNull()) m_overlayLoading = false;
        }
    }
    if (repaint && m_owner) m_owner->PostRedrawItem(this);
    return true;
}

void CImageFileThumbnail::FreeThumbnail()
{
    std::lock_guard guard(m_mutex);
    m_image = QImage();
    m_overlay = QImage();
}

bool CImageFileThumbnail::HasThumbnail() const
{
    std::lock_guard guard(m_mutex);
    return !m_image.isNull();
}

bool CImageFileThumbnail::IsRequested() const
{
    std::lock_guard guard(m_mutex);
    return m_requested;
}

bool CImageFileThumbnail::IsImageLoadingEnabled() const
{
    std::lock_guard guard(m_mutex);
    return m_imageLoading;
}

void CImageFileThumbnail::RequestRender()
{
    {
        std::lock_guard guard(m_mutex);
        m_requested = true;
    }
    if (m_owner) m_owner->QueueThumbnail(this);
}

QRect CImageFileThumbnail::PlaceImage(int rw, int rh, int iw, int ih)
{
    if (iw <= 0 || ih <= 0 || rw <= 0 || rh <= 0) return {};
    if (iw <= rw && ih <= rh) return QRect((rw - iw) / 2, (rh - ih) / 2, iw, ih);
    const double image = static_cast<double>(iw) / ih, box = static_cast<double>(rw) / rh;
    const int imageRatio = static_cast<int>((image + 0.005) * 100), boxRatio = static_cast<int>((box + 0.005) * 100);
    if (imageRatio > boxRatio) {
        const int y = static_cast<int>((rh - rw / image) * 0.5);
        return QRect(0, y, rw, rh - 2 * y);
    }
    if (imageRatio < boxRatio) {
        const int x = static_cast<int>((rw - rh * image) * 0.5);
        return QRect(x, 0, rw - 2 * x, rh);
    }
    return QRect(0, 0, rw, rh);
}

QPoint CImageFileThumbnail::PlaceOverlay(int anchor, int iw, int ih, int ow, int oh)
{
    if (anchor < 0 || anchor > 8) return QPoint(0, -oh + 1);  // bottom-left corner at the top-left
    const int column = anchor % 3, row = anchor / 3;
    const int x = column == 0 ? 0 : column == 1 ? iw / 2 - ow / 2 : iw - ow;
    const int y = row == 0 ? 0 : row == 1 ? (ih / 2 + oh / 2 - 1) - (oh - 1) : ih - oh;
    return QPoint(x, y);
}

void CImageFileThumbnail::Draw(QPainter& painter, const QRect& image)
{
    if (HasChildren()) {
        CThumbnailBase::Draw(painter, image);
        return;
    }
    QImage pixels, overlay;
    int anchor = 0;
    {
        std::lock_guard guard(m_mutex);
        pixels = m_image;  // shared, not copied
        overlay = m_overlay;
        anchor = m_overlayAnchor;
    }
    if (pixels.isNull()) {
        if (IsImageLoadingEnabled()) RequestRender();
        return;  // the frame colour shows
    }
    const QRect place = PlaceImage(image.width(), image.height(), pixels.width(), pixels.height());
    if (overlay.isNull() && !pixels.hasAlphaChannel()) {
        // Opaque and alone: it covers its place, no frame-coloured buffer is needed.
        painter.drawImage(place.translated(image.topLeft()), pixels);
        return;
    }
    QImage cell(pixels.size(), QImage::Format_RGB32);
    cell.fill(painter.background().color());
    {
        QPainter into(&cell);
        into.drawImage(0, 0, pixels);
        if (!overlay.isNull())
            into.drawImage(PlaceOverlay(anchor, pixels.width(), pixels.height(), overlay.width(), overlay.height()),
                           overlay);
    }
    painter.drawImage(place.translated(image.topLeft()), cell);
}

void CImageFileThumbnail::DrawForDragImage(QPainter& painter, const QRect& image) { Draw(painter, image); }
