/*
 * Timing and drawing are kept apart. The timer runs Tick, which changes m_scrolling and m_position
 * and asks for a repaint, and Paint draws whatever those two say. paintEvent and Render both go
 * through Paint, so a rendered image matches the screen. One timer serves both phases, exchanged
 * by Restart for one of the other interval. Pictures and texts are set in the constructor and stay
 * fixed afterwards.
 */
#include "ui/common/dialogs/CAboutDlg.h"

#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"

#include <QFont>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

// Outside every namespace: the resource's start function is a global one.
static void InitAboutResources() { Q_INIT_RESOURCE(about); }

namespace {

QImage LoadPicture(const char* name, QSize fallback)
{
    QImage image(QStringLiteral(":/ravlin5/about/%1").arg(QLatin1String(name)));
    if (image.isNull()) {
        // A program without its pictures still shows its texts.
        image = QImage(fallback, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    // RGB32 makes each picture opaque, so the background fully covers what was drawn before.
    return image.convertToFormat(QImage::Format_RGB32);
}

QFont ArialBold(int points)
{
    QFont font(QStringLiteral("Arial"), points, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

CAboutDlg::CAboutDlg(std::optional<Version> version, const CQ7DocManager* documents, QWidget* parent)
    : QDialog(parent)
{
    // Has to precede LoadPicture: resources linked in from a static library may not be registered
    // without it, and the pictures would then come out as white fallbacks.
    InitAboutResources();
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Ravlin5"));
    m_background = LoadPicture("about-background.svg", QSize(640, 200));
    m_panel = LoadPicture("about-panel.svg", QSize(220, 176));
    m_credits = LoadPicture("about-credits.svg", QSize(235, 300));
    setFixedSize(m_background.size());
    // QRect takes both corners as inside the rectangle, hence the - 1. With the fallback panel of
    // 220 x 176 the area is 235 wide and 176 high, x from 396 to 630 and y from 12 to 187.
    m_textArea = QRect(QPoint(kTextLeft, kTextTop),
                       QPoint(kTextLeft + m_panel.width() + 15 - 1, kTextTop + m_panel.height() - 1));
    if (version) {
        m_version = QStringLiteral("%1.%2.%3").arg(version->major).arg(version->minor).arg(version->revision);
        m_build = QStringLiteral("Build %1").arg(version->build);
    }
    if (documents != nullptr) {
        std::int32_t border = 0;
        // A failed query shows as "Border Version: 0"; the line is empty only without a document
        // manager.
        if (documents->GetSystemGraphicsVersion(1, &border) != S_OK) border = 0;
        m_border = QStringLiteral("Border Version: %1").arg(border);
        VARIANT support;
        if (documents->GetSupportFilesVersion(&support) == S_OK && support.vt() == VT_BSTR &&
            !support.bstrVal().empty())
            m_supportFiles = QStringLiteral("Support Files Version:\n") +
                             QString::fromStdString(TextCodec::Cp1252ToUtf8(support.bstrVal()));
    }
    Restart(kShowMs);
}

CAboutDlg::~CAboutDlg()
{
    if (m_timer != 0) killTimer(m_timer);
}

void CAboutDlg::Restart(int interval)
{
    // startTimer adds a timer and doesn't replace the running one. An old one left alive would go
    // on waking the dialog with an id that timerEvent ignores.
    if (m_timer != 0) killTimer(m_timer);
    m_interval = interval;
    m_timer = startTimer(interval);
}

void CAboutDlg::Tick()
{
    const int bottom = m_textArea.top() + m_textArea.height();
    // The first tick after the text phase only switches over. It places the credits just below the
    // area, so that frame shows the background alone.
    if (!m_scrolling) {
        m_position = bottom;
        m_scrolling = true;
        update(m_textArea);
        Restart(kScrollMs);
        return;
    }
    --m_position;
    // The pass ends when the last credits row has left the top of the box. With the fallback sizes
    // the position runs from 188 down to -300, which is 488 ticks or about 14.6 seconds.
    if (m_position + m_credits.height() <= 0) {
        m_scrolling = false;
        Restart(kShowMs);
    }
    update(m_textArea);
}

void CAboutDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer) Tick();
    QDialog::timerEvent(event);
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

QImage CAboutDlg::Render()
{
    // The new image starts with undefined pixels; the background, whose size the dialog is fixed
    // to, overwrites them all.
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

void CAboutDlg::Paint(QPainter& painter)
{
    // The background goes first on every paint, so the strips the credits
    // leave behind while they scroll are always drawn over.
    painter.drawImage(0, 0, m_background);
    const int areaBottom = m_textArea.top() + m_textArea.height();
    const int x0 = m_textArea.left();
    if (!m_scrolling) {
        const int top = kTextTop;
        painter.drawImage(x0, top, m_panel);
        painter.setPen(Qt::black);
        const int left = x0 - 10, width = m_textArea.right() + 1 - left;
        // from and to count from kTextTop, so the version's 42 to 72 covers y 54 to 84 in the box.
        const auto line = [&](const QString& text, int from, int to, const QFont& font) {
            painter.setFont(font);
            painter.drawText(QRect(left, top + from, width, to - from), Qt::AlignHCenter | Qt::AlignVCenter, text);
        };
        line(m_version, 42, 72, ArialBold(20));
        line(m_build, 80, 100, ArialBold(9));
        line(m_border, 96, 116, ArialBold(9));
        if (!m_supportFiles.isEmpty()) line(m_supportFiles, 126, 161, ArialBold(9));
    } else {
        // Only the part of the credits inside the bounds is drawn. With p = 100 and the fallback
        // sizes that is y 100 to 188, filled from the first 88 source rows. Source and target
        // rectangles have equal sizes, so nothing is scaled.
        const int p = m_position;
        const int visibleTop = std::max(p, 0);
        const int visibleBottom = std::min(p + m_credits.height(), areaBottom);
        if (visibleTop < visibleBottom)
            painter.drawImage(QRect(x0, visibleTop, m_textArea.width(), visibleBottom - visibleTop), m_credits,
                              QRect(0, visibleTop - p, m_textArea.width(), visibleBottom - visibleTop));
    }
}
