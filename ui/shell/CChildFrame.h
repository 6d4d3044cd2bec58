// The MDI window of one open page or popup page: it holds the page's design
// view and owns the zoom. It computes the zoom factor for a percentage or
// one of the fit modes, sizes itself to the zoomed page, and shows the zoom
// in its caption.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGRect.h"
#include "ui/shell/CDesignView.h"

#include <QMdiSubWindow>

#include <cstdint>
#include <memory>
#include <string>

class CBorderCache;
class CDesignViewWidget;

class CChildFrame : public QMdiSubWindow, public CDesignView::IFrame {
    Q_OBJECT
public:
    static constexpr std::int32_t kFitPage = -1;
    static constexpr std::int32_t kFitWidth = -2;
    static constexpr std::int32_t kFitHeight = -3;
    static constexpr std::int32_t kActualSize = -4;
    static constexpr std::int32_t kMinZoom = 25;
    static constexpr std::int32_t kMaxZoom = 400;
    static constexpr std::int32_t kZoomSteps[] = {25, 50, 75, 100, 150, 200, 400};
    static constexpr const char* kMonitorSizeText =
        "Please set the visible size of your monitor under the Appearance\ntab of the application Preferences.";
    static constexpr const char* kTooLargeText =
        "The actual size for this panel would be greater\nthan the maximum allowable zoom of %d%%.";
    static constexpr const char* kTooSmallText =
        "The actual size for this panel would be less\nthan the minimum allowable zoom of %d%%.";

    // The frame's decoration around the zoomed page.
    struct Metrics {
        std::int32_t edgeWidth = 2, edgeHeight = 2, caption = 18;
    };

    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    // Makes the view of the page on the rectangle (page units) with the
    // preferences' zoom; false when it cannot be made (no view then).
    bool CreateDesignView(std::int32_t panelId, std::int32_t pageId, const RECT& pageRect, bool showExternalButtons,
                          const CDesignView::Services& services, const CDesignPreferences& preferences,
                          CBorderCache* borders);
    CDesignView* GetDesignView() const noexcept { return m_view.get(); }
    CDesignViewWidget* GetDesignViewWidget() const noexcept { return m_widget; }

    // A percentage 25..400 or a fit mode (-1..-4); false without a view or
    // for another value.
    bool SetZoom(std::int32_t value, bool moveToCorner);
    double GetZoom() const noexcept { return m_zoom; }
    std::int32_t GetZoomRequest() const noexcept { return m_zoomRequest; }
    bool CanZoomIn() const noexcept { return m_zoom * 100 < kMaxZoom; }
    bool CanZoomOut() const noexcept { return m_zoom * 100 > kMinZoom; }
    void ZoomIn();
    void ZoomOut();
    void SetTitle(const std::string& panelPart, const std::string& pagePart);
    const std::string& GetTitle() const noexcept { return m_title; }
    const std::string& GetPanelPart() const noexcept { return m_panelPart; }
    std::string GetWindowText() const;
    void SetPageSize(std::int32_t width, std::int32_t height);
    // The MDI tab's text: the title with the panel name shown, else the page part.
    std::string GetTabText(bool showPanelName) const { return showPanelName ? m_title : m_pagePart; }
    // The frame size that fits the zoomed page.
    QSize FrameSize() const;
    Metrics FrameMetrics() const;

    // ---- the rules, for the frame and its tests ----
    static bool IsZoomRequest(std::int32_t value);
    // The fit factor of a mode for the area and the zoomed extent W x H:
    // whole percent, truncated, held to 0.25 .. 1.0.
    static double FitFactor(std::int32_t mode, std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t w,
                            std::int32_t h);
    // Pixels per inch of a w x h screen with a diagonal of d inches.
    static std::int32_t PixelDensity(std::int32_t w, std::int32_t h, double diagonal);
    static double ActualSizeFactor(std::int32_t monitorDensity, std::int32_t panelDensity);
    // The next step above / below the percentage of the zoom; 0 when none.
    static std::int32_t NextZoomStep(double zoom);
    static std::int32_t PreviousZoomStep(double zoom);
    static std::string WindowText(const std::string& title, double zoom);
    static QSize FrameSizeFor(std::int32_t w, std::int32_t h, double zoom, const Metrics& metrics);

    // ---- the view's frame ----
    void SetFrameTitle(const std::string& panelPart, const std::string& pagePart) override
    {
        SetTitle(panelPart, pagePart);
    }
    void SetFramePageSize(std::int32_t width, std::int32_t height) override;
    void ActivateFrame() override;
    void DestroyFrameLater() override;
    bool IsWindowEnabled() const override { return isEnabled(); }
    void RepaintWindow() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The factor of a request; the current factor when it cannot be found.
    double FactorFor(std::int32_t value, bool* moveToCorner);
    double ActualSize();
    QSize AvailableArea() const;

    std::unique_ptr<CDesignView> m_view;
    CDesignViewWidget* m_widget = nullptr;
    std::int32_t m_zoomRequest = 100;
    double m_zoom = 1.0;
    std::int32_t m_pageWidth = 0, m_pageHeight = 0;
    std::string m_title, m_panelPart, m_pagePart;
    bool m_sizing = false;
};
