#include "ui/common/dialogs/CQ8StatusDlg.h"

#include "model/core/ModelTrace.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/common/dialogs/CDialogHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

CQ8StatusDlg::CQ8StatusDlg(CQ7DocManager* docManager, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_docManager(docManager)
{
    setObjectName(QStringLiteral("StatusDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(QString::fromLatin1(kInitialText), this);
    m_text->setObjectName(QStringLiteral("StatusText"));
    m_text->setMinimumWidth(320);
    // A long text is cut at the window's edge; the window keeps its size.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_text);
    const auto makeBar = [this, layout](const char* name) {
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setRange(0, kInitialTotal);
        bar->setValue(0);
        bar->setTextVisible(false);
        layout->addWidget(bar);
        return bar;
    };
    m_major = makeBar("MajorBar");
    m_minor = makeBar("MinorBar");
    if (m_docManager != nullptr && m_docManager->AddProgressTarget(this) == S_OK) {
        SetRegistered(1);
    } else {
        TraceText("%%%%%%% CStatusController: Failed to register for DocManager notifications. %%%%%%% \n");
    }
    m_sinceRepaint.start();
}

CQ8StatusDlg::~CQ8StatusDlg()
{
    // A document manager that ended first has cleared the flag.
    if (m_docManager != nullptr && IsRegistered()) m_docManager->RemoveProgressTarget(this);
    SetRegistered(0);
}

void CQ8StatusDlg::ShowCentred()
{
    adjustSize();
    QRect area;
    if (const QWidget* owner = parentWidget()) area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    if (area.isValid()) move(area.center() - rect().center());
    show();
    // Drawn now, before the work starts: the loop may not run until it ends.
    repaint();
    m_sinceRepaint.restart();
}

void CQ8StatusDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

std::int32_t CQ8StatusDlg::Notify(ModelNotification* notification)
{
    if (notification == nullptr) return 1;
    return OnNotification(*notification);
}

void CQ8StatusDlg::SetBar(QProgressBar* bar, const BarState& state)
{
    // The bar would repaint itself when its value moves visibly; the
    // window's own repaint does that at its own pace.
    bar->setUpdatesEnabled(false);
    if (bar->maximum() != state.total) bar->setRange(0, state.total);
    bar->setValue(state.position);
    bar->setUpdatesEnabled(true);
}

void CQ8StatusDlg::ShowBars()
{
    if (m_minorShown.total != m_minorState.total || m_minorShown.position != m_minorState.position) {
        SetBar(m_minor, m_minorState);
        m_minorShown = m_minorState;
    }
    if (m_majorShown.total != m_majorState.total || m_majorShown.position != m_majorState.position) {
        SetBar(m_major, m_majorState);
        m_majorShown = m_majorState;
    }
}

void CQ8StatusDlg::ShowText()
{
    if (m_latestText == m_shownText) return;
    m_shownText = m_latestText;
    m_text->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(m_shownText)));
    ++m_textWrites;
}

void CQ8StatusDlg::Repaint()
{
    // Only the controls whose look changed are drawn again.
    const BarState minor = m_minorShown, major = m_majorShown;
    const std::string text = m_shownText;
    ShowBars();
    ShowText();
    m_sinceRepaint.restart();
    if (!isVisible()) return;
    const auto moved = [](const BarState& a, const BarState& b) {
        return a.total != b.total || a.position != b.position;
    };
    if (text != m_shownText) m_text->repaint();
    if (moved(minor, m_minorShown)) m_minor->repaint();
    if (moved(major, m_majorShown)) m_major->repaint();
    ++m_repaints;
}

std::int32_t CQ8StatusDlg::OnNotification(const ModelNotification& notification)
{
    // A negative total counts as none; a position outside 0..total shows
    // at the nearer end.
    const auto state = [](std::int32_t total, std::int32_t position) {
        BarState b;
        b.total = std::max<std::int32_t>(total, 0);
        b.position = std::clamp<std::int32_t>(position, 0, b.total);
        return b;
    };
    m_minorState = state(notification.firstRange, notification.firstPosition);
    m_majorState = state(notification.secondRange, notification.secondPosition);
    if (notification.text != m_latestText) m_latestText = notification.text;
    // The final notification shows nothing more: its window is about to go
    // (what it brings shows should the event loop run first).
    const bool final = notification.secondPosition == notification.secondRange;
    if (m_sinceRepaint.elapsed() >= kRepaintIntervalMs) {
        Repaint();
    } else {
        // Should the event loop run before the next repaint, the window
        // shows the latest state there.
        if (!m_flushQueued) {
            m_flushQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_flushQueued = false;
                    ShowBars();
                    ShowText();
                },
                Qt::QueuedConnection);
        }
    }
    if (final) CDialogHost::Post(CDialogHost::kStatusClosed);
    return 0;
}
