// The view controller's frame host on a QMdiArea: each page frame is an
// MDI child window with a frame id of its own. Until the main window hands
// over its MDI area nothing can be made (kNoFrame).
#pragma once

#include "ui/viewctl/IViewHost.h"

#include <QMdiArea>
#include <QPointer>

#include <functional>
#include <map>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class CMdiViewHost : public IViewHost {
public:
    // Makes the content widget of a new page frame; without one a plain
    // widget stands in the frame.
    using ContentFactory = std::function<QWidget*(const CTargID& page)>;

    void SetMdiArea(QMdiArea* area) { m_area = area; }
    void SetContentFactory(ContentFactory factory) { m_factory = std::move(factory); }
    // Called for the frame's title changes of the main window.
    void SetFrameTitleHandler(std::function<void()> handler) { m_titleHandler = std::move(handler); }

    FrameId CreatePageFrame(const CTargID& page, const std::string& title) override;
    void ActivateFrame(FrameId frame) override;
    void CloseFrame(FrameId frame) override;
    void SetFrameTitle(FrameId frame, const std::string& title) override;
    void ResizeFrame(FrameId frame, std::int32_t width, std::int32_t height) override;
    FrameId GetActiveFrame() const override;
    void Beep() override;
    void UpdateFrameTitle() override;

    QMdiSubWindow* Frame(FrameId frame) const;
    std::size_t FrameCount() const;

private:
    QPointer<QMdiArea> m_area;
    ContentFactory m_factory;
    std::function<void()> m_titleHandler;
    std::map<FrameId, QPointer<QMdiSubWindow>> m_frames;
    FrameId m_next = 1;
};
