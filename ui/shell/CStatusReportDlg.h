// The modeless "Errors & Warnings Report" of one panel: the result records
// of its errors list and warnings list in two lists (Page, Level, State,
// Description). A double-click on a row opens the record's page and selects
// its button while the report stays open. Closing it (OK, Escape, the close
// box) only tells the owner, which destroys it.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"
#include "ui/shell/CStatusReportItem.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;
class CQ7DocManager;
class CViewController;

class CStatusReportDlg : public QDialog {
    Q_OBJECT
public:
    // The column texts and their initial widths in pixels.
    static constexpr int kColumnWidths[4] = {110, 50, 50, 300};

    explicit CStatusReportDlg(QWidget* owner);
    ~CStatusReportDlg() override;

    std::int32_t PanelId() const { return m_panelId; }
    void SetPanelId(std::int32_t panelId) { m_panelId = panelId; }
    // What a double-click asks and drives: the model's getter and the view
    // controller's requests. Without them a double-click only beeps.
    void SetNavigation(CQ7DocManager* docManager, CViewController* viewController)
    {
        m_docManager = docManager;
        m_viewController = viewController;
    }
    // The warning beep and the message of a record without object (tests
    // catch them).
    std::function<void()> beep;
    std::function<void(const std::string&)> showMessage;

    QTreeWidget* ErrorsList() const { return m_errors; }
    QTreeWidget* WarningsList() const { return m_warnings; }

    // A filled list loses its rows; an empty one receives its columns.
    void PrepareList(QTreeWidget* list);
    // Adds the record at the index: the row index, or -1 when the record
    // does not parse (nothing is shown for it).
    int AddRecord(QTreeWidget* list, int index, const std::string& record);
    // Prepares the list and adds every element of an array of texts at its
    // index; anything else leaves the list empty.
    void FillFrom(QTreeWidget* list, const VARIANT& records);
    // The item of a row; null for none.
    static const CStatusReportItem* ItemOf(const QTreeWidgetItem* row);
    // The double-click: leads to the selected row's page and button.
    void GoToItem(QTreeWidget* list);

    // Fills the lists (the save-as-panel-type results fill them from the
    // conversion; the report's own lists are filled by its opener).
    virtual void FillList(int kind) { (void)kind; }

signals:
    // The window asked to close (OK, Escape, the close box).
    void Closed();

public slots:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyWidthRule(QTreeWidget* list, QTreeWidgetItem* row);

    std::int32_t m_panelId = 0;
    std::array<int, 4> m_columnMaxima{};
    QTreeWidget* m_errors = nullptr;
    QTreeWidget* m_warnings = nullptr;
    CQ7DocManager* m_docManager = nullptr;       // not owned
    CViewController* m_viewController = nullptr;  // not owned
};
