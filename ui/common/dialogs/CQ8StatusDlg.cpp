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
}

void CQ8StatusDlg::closeEvent(QCloseEvent* event) { event->ignore(); }

std::int32_t CQ8StatusDlg::Notify(ModelNotification* notification)
{
    if (notification == nullptr) return 1;
    return OnNotification(*notification);
}

void CQ8StatusDlg::SetBar(QProgressBar* bar, std::int32_t* lastTotal, std::int32_t total, std::int32_t position)
{
    // A negative total counts as none; a position outside 0..total shows
    // at the nearer end.
    total = std::max<std::int32_t>(total, 0);
    position = std::clamp<std::int32_t>(position, 0, total);
    // The bar repaints itself when its value moves visibly; the window's
    // own repaint below does that at its own pace.
    bar->setUpdatesEnabled(false);
    if (total != *lastTotal) {
        *lastTotal = total;
        bar->setRange(0, total);
    }
    bar->setValue(position);
    bar->setUpdatesEnabled(true);
}

std::int32_t CQ8StatusDlg::OnNotification(const ModelNotification& notification)
{
    SetBar(m_minor, &m_minorTotal, notification.firstRange, notification.firstPosition);
    SetBar(m_major, &m_majorTotal, notification.secondRange, notification.secondPosition);
    if (notification.text != m_shownText) {
        m_shownText = notification.text;
        m_text->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(m_shownText)));
        ++m_textWrites;
    }
    const bool final = notification.secondPosition == notification.secondRange;
    if (isVisible() && (final || m_sinceRepaint.elapsed() >= kRepaintIntervalMs)) {
        repaint();
        ++m_repaints;
        m_sinceRepaint.restart();
    }
    if (final) CDialogHost::Post(CDialogHost::kStatusClosed);
    return 0;
}
