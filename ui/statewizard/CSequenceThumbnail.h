// One frame of the sequence page's list: the image file decoded once, on its
// first draw, and drawn fitted into the item, over a checkerboard where the
// image carries alpha.
#pragma once

#include "ui/navigator/CThumbnailBase.h"

#include <QColor>
#include <QImage>

#include <string>

class CSequenceThumbnail : public CThumbnailBase {
public:
    static constexpr int kCheckerSquare = 12;

    CSequenceThumbnail(const std::string& imageFolder, const std::string& fileName);

    void Draw(QPainter& painter, const QRect& image) override;

    // The list's background and button-face colours for the checkerboard.
    void SetColours(QColor background, QColor buttonFace);
    // Decodes on the first call only; false when the file cannot be read.
    bool Decode();
    int DecodeCount() const { return m_decodes; }
    bool HasPixels() const { return !m_pixels.isNull(); }
    bool HasAlpha() const { return m_hasAlpha; }
    // The area a picture of the image's size takes in the item rectangle.
    static QRect FitRect(const QRect& item, int width, int height);
    // The picture as drawn into an item rectangle of that size.
    QImage Compose(const QRect& fitted) const;

private:
    std::string m_folder;
    QImage m_pixels;  // with alpha when the file has it
    bool m_hasAlpha = false;
    bool m_tried = false;
    int m_decodes = 0;
    QColor m_background{Qt::white};
    QColor m_buttonFace{0xF0, 0xF0, 0xF0};
};
