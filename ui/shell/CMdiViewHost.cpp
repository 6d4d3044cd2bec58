/*
 * Makes MDI child windows for pages and hands them out either as a frame id or as the design view
 * inside. Both creation calls go through MakeFrame, which builds the window, gives it its design
 * view and enters it in the id map. The id is also stored on the window as a property, so the
 * active window can be turned back into an id without a search. The map holds guarded pointers, so
 * a window deleted elsewhere reads as null here and its entry simply stops counting.
 */
#include "ui/shell/CMdiViewHost.h"

#include "platform/TextCodec.h"
#include "ui/shell/CChildFrame.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

// Affects only frames made afterwards. The preferences are kept as a function, so MakeFrame gets
// the values current at that moment.
void CMdiViewHost::SetDesignViewSetup(const CDesignView::Services& services,
                                      std::function<CDesignPreferences()> preferences, CBorderCache* borders)
{
    m_services = services;
    m_preferences = std::move(preferences);
    m_borders = borders;
}

CChildFrame* CMdiViewHost::MakeFrame(const CPageFrameRequest& request)
{
    // Both ids must be positive; zero or less is refused before any window is made.
    if (!m_area || request.panelId <= 0 || request.pageId <= 0) return nullptr;
    auto* frame = new CChildFrame;
    // In the area first: the fit zooms measure it.
    m_area->addSubWindow(frame);
    const CDesignPreferences preferences = m_preferences ? m_preferences() : CDesignPreferences();
    if (!frame->CreateDesignView(request.panelId, request.pageId, request.pageRect, request.showExternalButtons,
                                 m_services, preferences, m_borders)) {
        // On failure the half-made window is taken out of the area before it is deleted. No id has
        // been used up by then.
        m_area->removeSubWindow(frame);
        delete frame;
        return nullptr;
    }
    frame->SetTitle(request.frameTitle, request.pageName);
    // The handler looks at m_viewClosed when the view goes, so a callback set after the frame was
    // made is still called.
    frame->GetDesignView()->SetDestroyedHandler([this] {
        if (m_viewClosed) m_viewClosed();
    });
    // Ids start at 1 and count up, so the id of a closed frame is not given to a later one.
    const FrameId id = m_next++;
    frame->setProperty("rvlFrameId", id);
    m_frames[id] = frame;
    frame->show();
    return frame;
}

IDesignView* CMdiViewHost::CreateChildFrame(const CPageFrameRequest& request)
{
    CChildFrame* frame = MakeFrame(request);
    return frame != nullptr ? frame->GetDesignView() : nullptr;
}

IDesignView* CMdiViewHost::GetActiveDesignView() const
{
    if (!m_area) return nullptr;
    auto* frame = dynamic_cast<CChildFrame*>(m_area->activeSubWindow());
    return frame != nullptr ? frame->GetDesignView() : nullptr;
}

// Qt stacks override cursors, so each begin needs its own end; two begins and one end leave the
// wait cursor showing.
void CMdiViewHost::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CMdiViewHost::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

CChildFrame* CMdiViewHost::FrameOf(const IDesignView* view) const
{
    if (view == nullptr) return nullptr;
    for (const auto& [id, frame] : m_frames) {
        auto* child = dynamic_cast<CChildFrame*>(frame.data());
        if (child != nullptr && child->GetDesignView() == view) return child;
    }
    return nullptr;
}

IViewHost::FrameId CMdiViewHost::CreatePageFrame(const CTargID& page, const std::string& title)
{
    // Only the ids and the page name are filled in; the other fields keep what CPageFrameRequest
    // starts with.
    CPageFrameRequest request;
    request.panelId = page.PanelID();
    request.pageId = page.PageID();
    request.pageName = title;
    CChildFrame* frame = MakeFrame(request);
    return frame != nullptr ? frame->property("rvlFrameId").toInt() : kNoFrame;
}

QMdiSubWindow* CMdiViewHost::Frame(FrameId frame) const
{
    const auto found = m_frames.find(frame);
    return found == m_frames.end() ? nullptr : found->second.data();
}

std::size_t CMdiViewHost::FrameCount() const
{
    // Counts live windows only, since an entry whose window has been deleted stays in the map
    // until CloseFrame erases it.
    std::size_t n = 0;
    for (const auto& [id, frame] : m_frames)
        if (frame) ++n;
    return n;
}

void CMdiViewHost::ActivateFrame(FrameId frame)
{
    if (QMdiSubWindow* w = Frame(frame); w != nullptr && m_area) m_area->setActiveSubWindow(w);
}

void CMdiViewHost::CloseFrame(FrameId frame)
{
    // The pointer is fetched first because the entry is erased before the close; anything that
    // runs during the close no longer finds this id.
    QMdiSubWindow* w = Frame(frame);
    m_frames.erase(frame);
    if (w != nullptr) w->close();
}

void CMdiViewHost::SetFrameTitle(FrameId frame, const std::string& title)
{
    QMdiSubWindow* w = Frame(frame);
    // A page frame keeps its panel part and changes only the page part. A plain MDI window has
    // just one title, which must be converted from Windows-1252 here.
    if (auto* child = dynamic_cast<CChildFrame*>(w))
        child->SetTitle(child->GetPanelPart(), title);
    else if (w != nullptr)
        w->setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(title)));
}

void CMdiViewHost::ResizeFrame(FrameId frame, std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) return;
    // For a page frame the numbers are the page's size, for any other window the size of the
    // window itself. An unknown id matches neither branch and nothing happens.
    if (auto* child = dynamic_cast<CChildFrame*>(Frame(frame)))
        child->SetFramePageSize(width, height);
    else if (QMdiSubWindow* w = Frame(frame))
        w->resize(width, height);
}

IViewHost::FrameId CMdiViewHost::GetActiveFrame() const
{
    if (!m_area) return kNoFrame;
    QMdiSubWindow* active = m_area->activeSubWindow();
    if (active == nullptr) return kNoFrame;
    return active->property("rvlFrameId").toInt();
}

void CMdiViewHost::Beep() { QApplication::beep(); }

void CMdiViewHost::UpdateFrameTitle()
{
    if (m_titleHandler) m_titleHandler();
}
