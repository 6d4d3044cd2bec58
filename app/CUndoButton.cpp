#include "app/CUndoButton.h"

#include "app/MenuCommandIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/viewctl/CViewController.h"

#include <QMenu>

CUndoButton::CUndoButton(std::uint32_t id, CViewController* views, CQ7DocManager* documents, CommandRunner run,
                         QWidget* parent)
    : QToolButton(parent), m_id(id), m_views(views), m_documents(documents), m_run(std::move(run))
{
    setObjectName(id == ID_EDIT_REDO ? QStringLiteral("RedoButton") : QStringLiteral("UndoButton"));
    setText(id == ID_EDIT_REDO ? QStringLiteral("&Redo") : QStringLiteral("&Undo"));
    setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(this);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { FillMenu(); });
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_run) m_run(m_id);
    });
}

int CUndoButton::TakeStepCount()
{
    const int steps = m_steps;
    m_steps = 1;
    return steps;
}

std::vector<std::string> CUndoButton::Descriptions() const
{
    std::vector<std::string> list;
    if (m_views == nullptr || m_documents == nullptr) return list;
    const std::int32_t panelId = m_views->GetIndicated(0).PanelID();
    if (panelId <= 0) return list;
    if (m_id == ID_EDIT_REDO)
        m_documents->GetRedoDescriptions(panelId, &list, kMaxDescriptions);
    else
        m_documents->GetUndoDescriptions(panelId, &list, kMaxDescriptions);
    if (list.size() > static_cast<std::size_t>(kMaxDescriptions)) list.resize(kMaxDescriptions);
    return list;
}

void CUndoButton::FillMenu()
{
    QMenu* list = menu();
    list->clear();
    const std::vector<std::string> descriptions = Descriptions();
    m_listed = static_cast<int>(descriptions.size());
    for (int i = 0; i < m_listed; ++i) {
        QAction* entry = list->addAction(
            QString::fromStdString(TextCodec::Cp1252ToUtf8(descriptions[static_cast<std::size_t>(i)])));
        connect(entry, &QAction::triggered, this, [this, count = i + 1] { ChooseSteps(count); });
    }
}

bool CUndoButton::ChooseSteps(int count)
{
    // The list may be stale: the count is checked against the history now.
    const int available = static_cast<int>(Descriptions().size());
    if (count < 1 || count > available) return false;
    m_steps = count;
    if (m_run) m_run(m_id);
    // A command that did not run leaves no count behind.
    m_steps = 1;
    return true;
}
