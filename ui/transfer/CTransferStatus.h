// The Transfer Status pane's content: the list of the transfer queue
// filling the pane, and its context menu (menu 376), whose entries are the
// main window's commands.
#pragma once

#include "ui/transfer/CTransferStatusListCtrl.h"

#include <QWidget>

#include <functional>

class QMenu;

class CTransferStatus : public QWidget {
    Q_OBJECT
public:
    // Builds the context menu at the point (global), owned by the caller's window.
    using MenuBuilder = std::function<void(const QPoint& at)>;

    CTransferStatus(CTransferManager& manager, CSettingsStore* settings, IUiPrompt* prompt,
                    CTransferStatusListCtrl::MessagePoster poster, QWidget* parent = nullptr);

    CTransferStatusListCtrl* List() const { return m_list; }
    void SetMenuBuilder(MenuBuilder builder) { m_menu = std::move(builder); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CTransferStatusListCtrl* m_list;
    MenuBuilder m_menu;
};
