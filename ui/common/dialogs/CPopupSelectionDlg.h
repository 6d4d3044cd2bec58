// "Select popup pages to show": the panel's popup pages (without sub-pages
// and application windows) on the left. "Order >>" opens the ordered list on
// the right; pages moved there are shown in its order, otherwise the pages
// selected on the left are, from the top.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QListWidget;
class QPushButton;
class QWidget;

class CPopupSelectionDlg : public QDialog {
    Q_OBJECT
public:
    using Page = std::pair<std::int32_t, std::string>;  // page id, name (Windows-1252)

    explicit CPopupSelectionDlg(const std::vector<Page>& pages, QWidget* parent = nullptr);

    // The page ids to show, in order; empty until OK.
    const std::vector<std::int32_t>& GetSelection() const { return m_result; }
    bool OrderShown() const { return m_orderShown; }

    // The buttons and lists, as the user meets them.
    QListWidget* Pages() const { return m_left; }
    QListWidget* OrderedPages() const { return m_ordered; }
    QPushButton* OrderButton() const { return m_order; }
    void ToggleOrder();
    void MoveRight();
    void MoveLeft();
    void MoveUp();
    void MoveDown();
    void DoubleClickPages();
    void DoubleClickOrdered();
    void accept() override;

private:
    // Moves the selected rows; the index the last moved row had, -1 when none.
    int MoveSelected(QListWidget* from, QListWidget* to, bool inIdOrder);

    QListWidget* m_left;
    QListWidget* m_ordered;
    QWidget* m_orderPart;
    QPushButton* m_order;
    bool m_orderShown = false;
    std::vector<std::int32_t> m_result;
};
