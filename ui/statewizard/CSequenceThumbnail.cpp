/*
 * Decodes one frame's image file a single time and paints it fitted into its list item. Draw runs
 * Decode, gets the target area from FitRect and lets Compose lay the pixels over the background at
 * the image's own size; the painter then scales that buffer if the area differs. Only the decoded
 * pixels are kept between draws, so new colours take effect with the next Draw.
 */
#include "ui/statewizard/CSequenceThumbnail.h"

#include "support-libs/fggraphics/CFGSurfaceKit.h"
#include "ui/common/controls/ImagePixelLoader.h"
#include "ui/resources/CResourceServices.h"

#include <QPainter>

#include <cmath>
#include <mutex>

CSequenceThumbnail::CSequenceThumbnail(const std::string& imageFolder, const std::string& fileName)
    : CThumbnailBase(fileName, nullptr), m_folder(imageFolder)
{
}

void CSequenceThumbnail::SetColours(QColor background, QColor buttonFace)
{
    m_background = background;
    m_buttonFace = buttonFace;
}

bool CSequenceThumbnail::Decode()
{
    // Failure is remembered as well: an unreadable file is not tried again on each paint.
    if (m_tried) return !m_pixels.isNull();
    m_tried = true;
    ++m_decodes;
    std::string path;
    // Only a plain name inside the image folder is read.
    if (!ResourcePathIn(m_folder, GetCaption(), &path)) return false;
    PixelBuffer colour, alpha;
    std::int32_t width = 0, height = 0;
    if (!LoadImagePixelsFullSize(path, &colour, &alpha, &width, &height)) return false;
    // The loader hands back an alpha buffer only for some images; its presence decides whether
    // Compose paints the checkerboard.
    m_hasAlpha = alpha != nullptr;
    m_pixels = PixelsToImage(colour.get(), alpha.get(), width, height);
    return !m_pixels.isNull();
}

QRect CSequenceThumbnail::FitRect(const QRect& item, int width, int height)
{
    if (width < 1 || height < 1 || item.isEmpty()) return QRect();
    // An image that fits is centred and never enlarged: 50x50 in a 100x80 item lies 25 pixels in
    // and 15 down.
    if (item.width() >= width && item.height() >= height)
        return QRect(item.left() + (item.width() - width) / 2, item.top() + (item.height() - height) / 2, width, height);
    // Aspect ratios compared as whole hundredths.
    const int itemAspect = static_cast<int>((static_cast<double>(item.width()) / item.height() + 0.005) * 100);
    // A 100x100 item gives 100 and a 200x100 image 200, so the height becomes 50, placed 25 down.
    // Equal hundredths fill the whole item, accepting a tiny distortion.
    const int imageAspect = static_cast<int>((static_cast<double>(width) / height + 0.005) * 100);
    QRect fitted = item;
    if (itemAspect < imageAspect) {
        // Relatively narrower: padded at top and bottom.
        const int h = static_cast<int>(static_cast<double>(item.width()) * height / width);
        // setTop moves the top edge and keeps the bottom, which changes the height; setHeight
        // therefore has to follow it.
        fitted.setTop(item.top() + (item.height() - h) / 2);
        fitted.setHeight(h);
    } else if (itemAspect > imageAspect) {
        const int w = static_cast<int>(static_cast<double>(item.height()) * width / height);
        fitted.setLeft(item.left() + (item.width() - w) / 2);
        fitted.setWidth(w);
    }
    return fitted;
}

QImage CSequenceThumbnail::Compose(const QRect& fitted) const
{
    if (m_pixels.isNull() || fitted.isEmpty()) return QImage();
    const int width = m_pixels.width(), height = m_pixels.height();
    QImage buffer(width, height, QImage::Format_RGB888);
    buffer.fill(m_background);
    QPainter painter(&buffer);
    if (m_hasAlpha) {
        // Squares of 12 pixels on screen, measured in image pixels when scaled.
        const bool scaled = fitted.width() != width || fitted.height() != height;
        int square = kCheckerSquare;
        // An image 400 wide shown 100 wide gets squares of 48 image pixels, which shrink to 12 on
        // screen. The minimum of 1 keeps the loops below advancing.
        if (scaled) square = std::max(1, static_cast<int>(std::lround(12.0 * width / fitted.width())));
        for (int y = 0, row = 0; y < height; y += square, ++row)
            for (int x = (row % 2) * square; x < width; x += 2 * square)
                painter.fillRect(QRect(x, y, square, square), m_buttonFace);
        painter.drawImage(0, 0, m_pixels);
    } else {
        painter.drawImage(0, 0, m_pixels);
    }
    painter.end();
    return buffer;
}

void CSequenceThumbnail::Draw(QPainter& painter, const QRect& image)
{
    if (!Decode()) return;
    const QRect fitted = FitRect(image, m_pixels.width(), m_pixels.height());
    // A very flat image can round to a height of 0, as 1000x10 does in a 10x10 item; nothing is
    // drawn then.
    if (fitted.isEmpty()) return;
    // The imaging kit keeps one drawing state for the whole process.
    std::lock_guard<std::recursive_mutex> lock(CFGSurfaceKit::RenderMutex());
    const QImage buffer = Compose(fitted);
    if (fitted.size() == buffer.size())
        painter.drawImage(fitted.topLeft(), buffer);
    else
        painter.drawImage(fitted, buffer);
}
