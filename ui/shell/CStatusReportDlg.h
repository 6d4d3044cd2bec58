// The errors-and-warnings report of a panel: a modeless window with an
// errors list and a warnings list. It remembers the panel it reports on and
// tells its owner when it closes itself, so the owner can delete it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QTreeWidget;

class CStatusReportDlg : public QDialog {
    Q_OBJECT
public:
    explicit CStatusReportDlg(QWidget* owner);

    std::int32_t PanelId() const { return m_panelId; }
    void SetPanelId(std::int32_t panelId) { m_panelId = panelId; }

    QTreeWidget* ErrorsList() const { return m_errors; }
    QTreeWidget* WarningsList() const { return m_warnings; }

    // Readies a list for new lines: an empty list receives its columns,
    // a filled one loses its items.
    static void PrepareList(QTreeWidget* list);
    // Adds one report line at the index. The fields of a line are separated
    // by tabs and fill the columns in order; a line without tabs is all
    // description.
    static void AddReportLine(QTreeWidget* list, int index, const std::string& text);

signals:
    // The window closed itself (Close button, Escape, the window's close box).
    void Closed();

public slots:
    void done(int result) override;

private:
    std::int32_t m_panelId = 0;
    QTreeWidget* m_errors = nullptr;
    QTreeWidget* m_warnings = nullptr;
};
