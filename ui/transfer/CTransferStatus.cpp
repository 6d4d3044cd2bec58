#include "ui/transfer/CTransferStatus.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>

CTransferStatus::CTransferStatus(CTransferManager& manager, CSettingsStore* settings, IUiPrompt* prompt,
                                 CTransferStatusListCtrl::MessagePoster poster, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TransferStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new CTransferStatusListCtrl(manager, settings, prompt, std::move(poster), this);
    m_list->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_list);
}

void CTransferStatus::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menu) m_menu(event->globalPos());
    event->accept();
}
