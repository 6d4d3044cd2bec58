// The "Pages" tab of the Workspace pane: one root entry per open project
// with its external controls, pages, popup pages by popup group, sub-pages
// and application windows. It tells the view controller which entry the user
// points at, opens pages in design windows on double click or Enter, renames
// projects, pages, popup pages and popup groups in place, regroups popup
// pages dropped on a group and drags pages and popup pages to the design
// view.
#pragma once

#include "ui/navigator/tree/CProjectTreeCtrl.h"

#include <QPoint>

class CWIPopupPage;

class CPageTreeCtrl : public CProjectTreeCtrl {
    Q_OBJECT
public:
    static constexpr std::int32_t kSourceId = 1;
    static constexpr std::uint32_t kPageFormat = 9;
    static constexpr std::uint32_t kPopupPageFormat = 10;
    static constexpr int kProjectTitleLimit = 59;
    // Overlay marks of an entry (Qt::UserRole + 3): 1 active, 2 failed to open.
    static constexpr int kOverlayRole = Qt::UserRole + 3;

    CPageTreeCtrl(const Services& services, QWidget* parent);

    void OnNavNotify(CNavControllerObservable* observable, std::int32_t code, std::int32_t flag, CWIBase* item1,
                     CWIBase* item2) override;
    QStandardItem* EntryOf(const CWIBase* item) const override;
    std::int32_t GetItemPanelId(const CWIBase* item) const override;
    void IndicateItem(const QModelIndex& index) override;
    // Opens the entry as a double click does.
    void OpenEntry(const QModelIndex& index);
    // The regrouping a drop of the block (format 10) on the entry runs;
    // false when it is refused or changes nothing.
    bool DropPopupPages(const QByteArray& block, const QModelIndex& target);
    // The drag block of the selected entries and its format (0: nothing).
    QByteArray DragBlock(std::uint32_t* format) const;

signals:
    // The context menu (332) asked for at a global position.
    void contextMenuWanted(const QPoint& globalPosition);

protected:
    void SetEntryOf(CWIBase* item, QStandardItem* entry) override;
    void OnEndLabelEdit(CWIBase* item, const std::string& text) override;
    bool CanEditLabel(CWIBase* item, QString* text, int* maximum) const override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnOpenPanel(CWIPanel* panel);
    void InsertPage(CWIPanel* panel, CWIBase* item);
    void InsertPopup(CWIPanel* panel, CWIBase* item);
    // Hangs an item the panel keeps into the folder; false when it cannot.
    bool Adopt(CWIPanel* panel, CWIBase* item, CWIFolder* folder);
    void SortFolder(CWIFolder* folder);
    void RecomputeInsertAfter(CWIFolder* folder);
    void UpdateExternalControls(CWIPanel* panel);
    void UpdateSubPagesFolder(CWIPanel* panel);
    void OnGroupChange(CWIPanel* panel, CWIPopupPage* popup);
    void SetActiveMarks(CWIPanel* panel, CWIBase* page);
    void StartEntryDrag();
    bool CanDragItem(const CWIBase* item) const;

    QPersistentModelIndex m_pressed;
    QPoint m_pressPoint;
    bool m_keyGuard = false;
};
