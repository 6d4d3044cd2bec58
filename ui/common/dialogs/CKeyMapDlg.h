// "Keyboard Map": the program's commands with their keys, by menu. A
// category list chooses one menu or all of them; each row shows the
// command, its keys and its description. Copy puts the shown rows on the
// clipboard as text; Print (when the owner allows printing) hands the same
// text to the owner's printing.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTableWidget;

class CKeyMapDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Keyboard Map";
    static constexpr const char* kAllCategories = "All Commands";

    struct Row {
        QString category;  // the menu, without its mnemonic
        QString command;   // the command's text, without mnemonics
        QString keys;      // its shortcuts, ", " between them; empty when none
        QString description;
    };

    // print: when set, the Print button hands it the shown rows as text.
    CKeyMapDlg(std::vector<Row> rows, std::function<void(const QString& text)> print, QWidget* parent = nullptr);

    QComboBox* Categories() const { return m_categories; }
    QTableWidget* Table() const { return m_table; }
    QPushButton* PrintButton() const { return m_print; }
    // The shown rows: command, keys and description separated by tabs, one
    // line each, under a heading line.
    QString ShownText() const;
    void CopyToClipboard() const;

private:
    void ShowCategory();

    std::vector<Row> m_rows;
    std::function<void(const QString&)> m_printText;
    QComboBox* m_categories = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_print = nullptr;
};
