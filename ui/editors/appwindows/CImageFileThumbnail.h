// A thumbnail that shows an image file: the file is decoded and scaled to
// the cell by the list's workers (RenderThumbnail), and painted centred in
// its cell once the pixels are there. Painting before that asks the list's
// priority worker for the pixels (RequestRender); a file that cannot be read
// leaves the frame colour and is not tried again. An optional overlay picture
// is drawn over the image at one of nine anchors.
#pragma once

#include "ui/navigator/CThumbnailBase.h"

#include <QImage>

#include <cstdint>
#include <mutex>
#include <string>

class CImageFileListCtrl;

class CImageFileThumbnail : public CThumbnailBase {
public:
    CImageFileThumbnail(std::string imageFile, std::string caption, void* userData);
    ~CImageFileThumbnail() override;

    void Draw(QPainter& painter, const QRect& image) override;
    void DrawForDragImage(QPainter& painter, const QRect& image) override;

    // On a worker: loads the image scaled to fit the cell size, then the
    // overlay at full size. False when the image could not be loaded (loading
    // is then switched off). A thumbnail a paint asked for is repainted.
    virtual bool RenderThumbnail(int cellWidth, int cellHeight);
    virtual void FreeThumbnail();
    virtual bool HasThumbnail() const;
    // Marks the thumbnail requested and queues it with its list's priority worker.
    void RequestRender();
    bool IsRequested() const;
    bool IsImageLoadingEnabled() const;

    void SetOwner(CImageFileListCtrl* owner) { m_owner = owner; }
    void SetOverlay(std::string file, int anchor);
    const std::string& GetImageFile() const { return m_imageFile; }

    // Where an image of iw x ih goes in a rectangle of rw x rh: centred
    // unscaled when it fits, else scaled keeping its aspect ratio.
    static QRect PlaceImage(int rw, int rh, int iw, int ih);
    // The top-left corner of an overlay of ow x oh on an image of iw x ih.
    static QPoint PlaceOverlay(int anchor, int iw, int ih, int ow, int oh);

private:
    mutable std::mutex m_mutex;  // guards every field below
    QImage m_image;
    QImage m_overlay;
    bool m_requested = false;
    bool m_imageLoading = true;
    bool m_overlayLoading = true;
    std::string m_imageFile;
    std::string m_overlayFile;
    int m_overlayAnchor = 0;
    CImageFileListCtrl* m_owner = nullptr;
};
