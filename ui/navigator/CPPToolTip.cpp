/*
 * Shows QToolTip pop-ups for rectangles of one window, driven by the events that window relays.
 * Create binds the window that AddTool and RemoveTool check their argument against, so it comes
 * before them. RelayEvent searches the tools in the order they were added, so the earlier one wins
 * where two overlap. The showing flag and the last mouse point link the event that shows a tip to
 * the move that hides it.
 */
#include "ui/navigator/CPPToolTip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

CPPToolTip::~CPPToolTip() = default;

bool CPPToolTip::Create(QWidget* window, bool balloon)
{
    if (!window) return false;
    m_window = window;
    m_balloon = balloon;
    return true;
}

void CPPToolTip::Destroy()
{
    if (m_showing) QToolTip::hideText();
    m_showing = false;
    m_tools.clear();
    m_window = nullptr;
}

int CPPToolTip::GetSize(int which) const
{
    if (which == kSizeDistance) return m_balloon ? 16 : 0;
    return 0;
}

void CPPToolTip::AddTool(QWidget* window, const QString& text, const QRect& rect)
{
    if (window != m_window || rect.isEmpty()) return;
    m_tools.push_back({rect, text});
}

void CPPToolTip::RemoveTool(QWidget* window, const QRect& rect)
{
    if (window != m_window) return;
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it)
        if (it->rect == rect) {
            // Erasing invalidates the iterator, so the loop ends here; a second tool with the same
            // rectangle stays.
            m_tools.erase(it);
            return;
        }
}

bool CPPToolTip::HasTool(const QRect& rect) const
{
    for (const Tool& tool : m_tools)
        if (tool.rect == rect) return true;
    return false;
}

QString CPPToolTip::ToolTextAt(const QPoint& contentPoint) const
{
    for (const Tool& tool : m_tools)
        if (tool.rect.contains(contentPoint)) return tool.text;
    return QString();
}

QString CPPToolTip::ToHtml(const QString& text) const
{
    QString body = text;
    // CR LF pairs are reduced first, so "a\r\nb" becomes "a<br>b" with no stray carriage return.
    // Markup in the text is not escaped and takes effect as HTML.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<html><head><style>") + m_styles + QStringLiteral("</style></head><body>") + body +
           QStringLiteral("</body></html>");
}

QPoint CPPToolTip::GetScrollPosition(QWidget*) const { return QPoint(0, 0); }

bool CPPToolTip::RelayEvent(QEvent* event)
{
    if (!m_window || !event) return false;
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A move event that reports the same point again leaves the tip up.
        if (m_showing && at != m_lastMouse) {
            QToolTip::hideText();
            m_showing = false;
        }
        m_lastMouse = at;
        return false;
    }
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    // With a scroll position of (0, 100), a mouse at (10, 20) matches a tool that covers (10,
    // 120).
    const QPoint content = help->pos() + GetScrollPosition(m_window);
    for (const Tool& tool : m_tools) {
        if (!tool.rect.contains(content)) continue;
        QPoint point = help->globalPos();
        // The callback must not add or remove tools: the loop still reads this one from the vector
        // afterwards.
        if (m_notify) m_notify(*this, &point);
        m_shownText = tool.text;
        m_shownPoint = point;
        m_showing = true;
        m_lastMouse = help->pos();
        // One day in milliseconds, or -1 to let Qt choose the time.
        const int time = (m_behaviour & kBehaviourNoAutoHide) ? 24 * 3600 * 1000 : -1;
        QToolTip::showText(point, ToHtml(tool.text), m_window, QRect(), time);
        return true;
    }
    return false;
}
