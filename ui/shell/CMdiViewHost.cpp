#include "ui/shell/CMdiViewHost.h"

#include "platform/TextCodec.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

IViewHost::FrameId CMdiViewHost::CreatePageFrame(const CTargID& page, const std::string& title)
{
    if (!m_area) return kNoFrame;
    QWidget* content = m_factory ? m_factory(page) : nullptr;
    if (content == nullptr) content = new QWidget;
    QMdiSubWindow* frame = m_area->addSubWindow(content);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(title)));
    const FrameId id = m_next++;
    frame->setProperty("rvlFrameId", id);
    m_frames[id] = frame;
    frame->show();
    return id;
}

QMdiSubWindow* CMdiViewHost::Frame(FrameId frame) const
{
    const auto found = m_frames.find(frame);
    return found == m_frames.end() ? nullptr : found->second.data();
}

std::size_t CMdiViewHost::FrameCount() const
{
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
    QMdiSubWindow* w = Frame(frame);
    m_frames.erase(frame);
    if (w != nullptr) w->close();
}

void CMdiViewHost::SetFrameTitle(FrameId frame, const std::string& title)
{
    if (QMdiSubWindow* w = Frame(frame)) w->setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(title)));
}

void CMdiViewHost::ResizeFrame(FrameId frame, std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0) return;
    if (QMdiSubWindow* w = Frame(frame)) w->resize(width, height);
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
