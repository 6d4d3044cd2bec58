// The "Function Maps" tab of the Workspace pane: for every open project the
// channel, address and level codes, string outputs and command outputs in
// use, grouped by port, with the page, popup page, button or sensor that
// uses each. The designer renumbers a code or a whole port in place, moves
// codes to another port by drag and drop, clears codes with Delete and
// jumps from a code to the object and property that holds it.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/navigator/tree/CProjectTreeCtrl.h"

#include <QPoint>

#include <vector>

class CQ8Command;
class CWIFunctionMap;

class CChannelMapTree : public CProjectTreeCtrl {
    Q_OBJECT
public:
    static constexpr std::int32_t kSourceId = 2;
    static constexpr int kUserRangeCode = 4000;
    static constexpr int kUserRangeLevel = 600;
    static constexpr int kUserRangePort = 100;

    CChannelMapTree(const Services& services, QWidget* parent);

    void OnNavNotify(CNavControllerObservable* observable, std::int32_t code, std::int32_t flag, CWIBase* item1,
                     CWIBase* item2) override;
    QStandardItem* EntryOf(const CWIBase* item) const override;
    std::int32_t GetItemPanelId(const CWIBase* item) const override;
    void IndicateItem(const QModelIndex& index) override;
    bool CanDeleteItem(const CWIBase* item) const;

    // The selected entries in visible order.
    std::vector<CWIBase*> SelectedItems() const;
    // Delete on the selection: one composite clearing the codes.
    void DeleteSelection();
    // Double click or Enter on an entry.
    void OpenEntry(const QModelIndex& index);
    // The drag block of the selection and its format (0: nothing).
    QByteArray DragBlock(std::uint32_t* format) const;
    // The port moves a move drop of the block onto the entry runs; false
    // when it is refused or changes nothing.
    bool DropCodes(std::uint32_t format, const QByteArray& block, const QModelIndex& target);
    // Renames as an in-place edit ending with the text does.
    void RenameItem(CWIBase* item, const std::string& text);
    // The port folder of a category folder (null when none).
    CWIFolder* FindPortFolder(CWIFolder* category, std::int32_t port) const;

signals:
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
    void OnOpenPanel(CWIPanel* panel, bool sync);
    // Items built in a batch (opening, rebuilding: flag 0) open their
    // folders once the batch is done, not one insertion at a time.
    void AddFunctionMap(CWIPanel* panel, CWIFunctionMap* item, bool batch = false);
    void ExpandLater(QStandardItem* entry);
    // Inserts the entries a batch left waiting, each port's sorted once, and
    // opens the folders the batch opened. Runs before anything else looks
    // at the tree.
    void FlushPending();
    void QueueFlush();
    void InsertSorted(CWIFunctionMap* item, QStandardItem* portEntry);
    void RemoveFunctionMap(CWIFunctionMap* item, bool sync);
    // Removes the function-map entries of the panel (all, or the outputs
    // matching the pattern) and the port folders left empty.
    void ClearPanelMaps(CWIPanel* panel, const CWIFunctionMap* pattern);
    void RemoveEmptyPort(CWIFolder* port);
    void SortPort(CWIFolder* port);
    void ExpandPorts(bool expand);
    void SyncSelection();
    // Keeps only code items of the current entry's panel selected.
    void FilterSelection();
    // Runs a command of the tree (never two at once) and shows a range error.
    HRESULT RunCommand(CQ8Command* command, bool reportRange);
    void StartCodesDrag();

    std::vector<QPersistentModelIndex> m_pendingExpansions;
    std::vector<std::pair<CWIFolder*, std::vector<CWIFunctionMap*>>> m_pendingRows;
    // Panels whose items are being built (after opening or clearing) until
    // the next flush: their additions are a batch.
    std::vector<const CWIPanel*> m_building;
    bool m_flushQueued = false;
    bool m_commandInProgress = false;
    bool m_keyGuard = false;
    bool m_filtering = false;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPoint;
};
