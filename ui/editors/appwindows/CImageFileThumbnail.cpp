#include "ui/editors/appwindows/CImageFileThumbnail.h"

#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "ui/common/controls/ImagePixelLoader.h"
#include "ui/editors/appwindows/CImageFileListCtrl.h"

#include <QPainter>

namespace {

// The decoded bitmap's rows as a QImage over the same memory (no copy): the
// bitmap's 32-bit layout is Qt's ARGB32 and its 24-bit layout Qt's BGR888
// byte for byte; other depths are widened to 24 bits first.
QImage WrapBitmap(CImageBitmap& bitmap)
{
    if (bitmap.BitsPerPixel() != 32 && bitmap.BitsPerPixel() != 24 && FAILED(CImagingLibrary::ConvertTo24(bitmap)))
        return {};
    const QImage::Format format = bitmap.BitsPerPixel() == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
    return QImage(bitmap.Row(0), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(), format);
}

// A 32-bit bitmap with at least one pixel that is not fully opaque.
bool HasTransparency(const CImageBitmap& bitmap)
{
    if (bitmap.BitsPerPixel() != 32) return false;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.Row(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            if (row[4 * x + 3] != 255) return true;
    }
    return false;
}

// Decodes the file with the imaging library and scales it, keeping its
// aspect, to fit the box (a non-positive side: full size). The result owns
// its pixels: RGB32, or ARGB32 premultiplied when the file has alpha.
QImage LoadScaled(const std::string& path, int maxWidth, int maxHeight)
{
    CImageBitmap bitmap;
    if (path.empty() || FAILED(CImagingLibrary::LoadFile(path, bitmap)) || bitmap.IsEmpty()) return {};
    const QImage wrapped = WrapBitmap(bitmap);
    if (wrapped.isNull()) return {};
    std::int32_t width = 0, height = 0;
    FitPictureInBox(bitmap.Width(), bitmap.Height(), maxWidth, maxHeight, &width, &height);
    // Converted first (a copy of its own: the wrapped rows go with the
    // bitmap), in the format the smooth scaling works in, then scaled.
    const QImage::Format target = HasTransparency(bitmap) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const QImage own = wrapped.convertToFormat(target);
    if (own.isNull() || (width == own.width() && height == own.height())) return own;
    return own.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    // What is missing is read under the mutex; the files are decoded outside
    // it, so that a paint of this cell never waits for a decode.
    bool wantImage = false, wantOverlay = false;
    std::string imageFile, overlayFile;
    {
        std::lock_guard guard(m_mutex);
        wantImage = m_imageLoading && m_image.isNull();
        imageFile = m_imageFile;
        wantOverlay = m_overlayLoading && !m_overlayFile.empty() && m_overlay.isNull();
        overlayFile = m_overlayFile;
    }
    QImage image = wantImage ? LoadScaled(imageFile, cellWidth, cellHeight) : QImage();
    QImage overlay = wantOverlay ? LoadScaled(overlayFile, -1, -1) : QImage();
    bool repaint = false;
    {
        std::lock_guard guard(m_mutex);
        if (wantImage && m_imageLoading && m_image.isNull()) {
            if (image.isNull()) {
                m_imageLoading = false;
                return false;
            }
            m_image = std::move(image);
            if (m_requested) {
                m_requested = false;
                repaint = true;
            }
        }
        if (wantOverlay && m_overlayLoading && m_overlay.isNull()) {
            m_overlay = std::move(overlay);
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
