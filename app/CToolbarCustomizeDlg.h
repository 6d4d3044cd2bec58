// The toolbar customisation dialog (View > Toolbars > Customize... and the
// toolbars' customise buttons). "Commands": the commands by category (one
// per menu of the menu bar, then the extra categories), added to or removed
// from a chosen toolbar. "Toolbars": every toolbar with its visibility,
// new, renamed and deleted user toolbars, and the reset of a toolbar to the
// buttons it was made with. The frame does the changes; the dialog lists.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QPushButton;
class QToolBar;

struct CToolbarCustomizeServices {
    struct Category {
        QString name;
        QList<QAction*> commands;
    };
    std::vector<Category> categories;
    // The toolbars in order: the frame's own, then the user toolbars.
    std::function<std::vector<QToolBar*>()> toolBars;
    std::function<bool(QToolBar*)> isUserToolBar;
    // The buttons of a toolbar in order (no separators, no customise button).
    std::function<QList<QAction*>(QToolBar*)> buttons;
    std::function<void(QToolBar*, QAction*)> addButton;
    std::function<void(QToolBar*, QAction*)> removeButton;
    // A new user toolbar of that name; null when no more can be made.
    std::function<QToolBar*(const QString&)> newToolBar;
    std::function<void(QToolBar*)> deleteToolBar;
    std::function<void(QToolBar*)> resetToolBar;
    // Asks for a toolbar name (caption, start text); false when cancelled.
    std::function<bool(const QString& caption, QString* name)> askName;
    // The Help button.
    std::function<void()> help;
};

class CToolbarCustomizeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Customize";
    static constexpr const char* kAllCommands = "All Commands";

    explicit CToolbarCustomizeDlg(CToolbarCustomizeServices services, QWidget* parent = nullptr);

    QListWidget* Categories() const { return m_categories; }
    QListWidget* Commands() const { return m_commands; }
    QComboBox* TargetToolBar() const { return m_target; }
    QListWidget* ToolBarButtons() const { return m_buttons; }
    QListWidget* ToolBarList() const { return m_toolBars; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* RenameButton() const { return m_rename; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* ResetButton() const { return m_reset; }

    // The commands tab: the selected command goes onto the target toolbar;
    // the selected button leaves it.
    void AddSelectedCommand();
    void RemoveSelectedButton();
    // The toolbars tab, on the selected toolbar.
    void NewToolBar();
    void RenameToolBar();
    void DeleteToolBar();
    void ResetToolBar();

private:
    void FillCommands();
    void FillToolBars();
    void FillButtons();
    void UpdateToolBarButtons();
    QToolBar* SelectedToolBar() const;
    QToolBar* Target() const;

    CToolbarCustomizeServices m_services;
    QListWidget* m_categories = nullptr;
    QListWidget* m_commands = nullptr;
    QComboBox* m_target = nullptr;
    QListWidget* m_buttons = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QListWidget* m_toolBars = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_reset = nullptr;
    bool m_filling = false;
};
