// The picture of one page or popup page: an off-screen, read-only page
// window of the renderer built from the model (page state 1, the buttons in
// their display state, the popup pages an open design window shows, the
// information overlay on request), captured into a 24-bit bitmap and scaled.
// The bitmap is then saved to a file or put on the clipboard. The open design
// windows are only read.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/imaging/CImageBitmap.h"

#include <cstdint>
#include <string>

class CBorderCache;
class CFGView;
class CPageViewController;
class CQ7DocManager;

class CPageExport {
public:
    CPageExport(CQ7DocManager* documents, CPageViewController* pageViews, CBorderCache* borders);
    ~CPageExport();
    CPageExport(const CPageExport&) = delete;
    CPageExport& operator=(const CPageExport&) = delete;

    // Frees any picture held, then renders the page (1..501) or popup page
    // (502..1001). E_INVALIDARG for ids below 1; E_FAIL when the window
    // cannot be made or the picture not captured or scaled; the document
    // manager's code when the page cannot be opened. A scale of 1..99 shrinks
    // the picture to trunc(scale x size / 100 + 0.5); any other keeps it.
    HRESULT Render(std::int32_t panelId, std::int32_t pageId, bool displayStates, bool popups, bool overlay,
                   std::int32_t scale);
    // Writes the picture held: format codes 75 (PNG), 6 and 84 (BMP), 10
    // (JPEG at the quality factor); E_INVALIDARG for another code, 1 without
    // a picture, E_FAIL when it cannot be written (the previous file stays).
    HRESULT SaveImage(const std::string& path, std::int32_t formatCode, std::int32_t qualityFactor) const;
    // Puts the picture held on the clipboard as a device-independent bitmap:
    // 1 without a picture, E_FAIL when the clipboard refuses.
    HRESULT CopyToClipboard() const;
    void FreeBitmap();

    bool HasImage() const { return m_held; }
    const CImageBitmap& Image() const { return m_image; }

    // The file extension of a format code (".png", ".bmp", ".jpg"); empty
    // for a code SaveImage refuses.
    static const char* Extension(std::int32_t formatCode);
    // The JPEG quality factor of a compression position: 255 at 0 ("Size")
    // to 2 at the maximum ("Quality").
    static std::int32_t QualityFactor(std::int32_t position, std::int32_t maximum);

private:
    HRESULT RenderPage(std::int32_t panelId, std::int32_t pageId, bool displayStates, bool popups,
                       CFGView* view, std::int32_t* width, std::int32_t* height);
    HRESULT AddButtons(CFGView& view, const CFGView* design, std::int32_t holderId, bool displayStates);
    HRESULT Capture(CFGView& view, std::int32_t width, std::int32_t height, bool overlay, std::int32_t scale);

    CQ7DocManager* m_documents;
    CPageViewController* m_pageViews;
    CBorderCache* m_borders;
    std::int32_t m_panelId = 0;
    std::int32_t m_pageId = 0;
    CImageBitmap m_image;
    bool m_held = false;
};
