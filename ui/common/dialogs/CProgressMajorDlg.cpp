#include "ui/common/dialogs/CProgressMajorDlg.h"

#include "platform/TextCodec.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

CProgressMajorDlg::CProgressMajorDlg(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressMajorDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    m_caption = new QLabel(QString::fromLatin1(kInitialText), this);
    m_caption->setMinimumWidth(280);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_caption);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, m_total);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
}

void CProgressMajorDlg::ShowCentred()
{
    adjustSize();
    if (const QWidget* owner = parentWidget()) move(owner->window()->frameGeometry().center() - rect().center());
    show();
}

void CProgressMajorDlg::SetProgress(const std::string& caption, std::int32_t position, std::int32_t total)
{
    m_caption->setText(QString::fromStdString(TextCodec::Cp1252ToUtf8(caption)));
    total = std::max<std::int32_t>(total, 0);
    if (total != m_total) {
        m_total = total;
        m_bar->setRange(0, total);
    }
    m_bar->setValue(std::clamp<std::int32_t>(position, 0, total));
    if (isVisible()) repaint();
}
