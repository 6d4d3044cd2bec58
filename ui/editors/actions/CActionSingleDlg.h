// "Find Action": edits the one action a search criterion looks for. Command
// and string criteria take a port and a text (line breaks kept as line
// feeds); launch and page-flip criteria are chosen from menus and a value
// combo box, with the page-flip animation controls below. No checks: what
// the dialog holds on OK is the criterion. The multi-line text field is a
// plain text edit and the menu buttons push buttons with menus.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DocManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Ravlin5 {

class CPgFlipctionListEntry;

class CActionSingleDlg : public QDialog {
    Q_OBJECT
public:
    CActionSingleDlg(std::int32_t kind, std::int32_t panelId, const CActionListEntry* initial,
                     CQ7DocManager* documents, QWidget* parent);
    ~CActionSingleDlg() override;

    const CActionListEntry* Entry() const { return m_entry.get(); }

    QLineEdit* TypeEdit() const { return m_typeEdit; }
    QPlainTextEdit* ValueEditor() const { return m_valueEditor; }
    QComboBox* ValueCombo() const { return m_valueCombo; }
    QComboBox* PortCombo() const { return m_portCombo; }
    QComboBox* PasswordCombo() const { return m_passwordCombo; }
    QPushButton* PageFlipButton() const { return m_pageFlipButton; }
    QPushButton* LaunchButton() const { return m_launchButton; }
    QMenu* Menu() const { return m_menu; }

    void OnLaunchAction(std::int32_t launchAction);
    void OnPageFlipAction(std::int32_t flipAction);
    void accept() override;

private:
    void LoadPanelLists();
    void BuildMenu();
    void FillValueCombo();
    void LayoutPageFlip();
    void UpdateAnimationControls();
    CPgFlipctionListEntry* PageFlip() const;

    CQ7DocManager* m_documents = nullptr;
    std::int32_t m_kind = 0;
    std::int32_t m_panelId = 0;
    bool m_animationsSupported = false;
    std::unique_ptr<CActionListEntry> m_entry;
    std::vector<std::string> m_pages;
    std::vector<std::string> m_standardPopups;
    std::vector<std::string> m_popupGroups;
    std::vector<std::string> m_appWindows;

    QLineEdit* m_typeEdit = nullptr;
    QPlainTextEdit* m_valueEditor = nullptr;
    QPushButton* m_pageFlipButton = nullptr;
    QPushButton* m_launchButton = nullptr;
    QMenu* m_menu = nullptr;
    QComboBox* m_valueCombo = nullptr;
    QComboBox* m_passwordCombo = nullptr;
    QComboBox* m_portCombo = nullptr;
    QLabel* m_animationsLabel = nullptr;
    QListWidget* m_animations = nullptr;
    QRadioButton* m_origins[5] = {};
    QLabel* m_durationLabel = nullptr;
    QLineEdit* m_duration = nullptr;
};

}  // namespace Ravlin5
