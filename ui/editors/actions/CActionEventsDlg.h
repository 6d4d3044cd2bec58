// "Edit Event Actions": the designer adds, edits, deletes and reorders the
// actions of one event on copies of them. Command and string rows are edited
// in place (port and text), launch and page-flip rows through a value combo
// box over the row (with a password combo box for password-protected
// flips), custom rows through "Edit Custom..."; page-flip animations below
// the list. OK checks every action first and keeps the dialog open on a
// refusal; Enter does not close it; Ctrl+K toggles the list's colours.
//
// The in-place text editor is a line edit, the port editor an editable
// combo box and the menu buttons push buttons with menus.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class CPreferences;
class CQ7DocManager;
class IUiPrompt;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

namespace Ravlin5 {

class CActionListCtrl;
class CPgFlipctionListEntry;

class CActionEventsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpId = 144;
    static constexpr const char* kValueRequiredText = "Action value required";
    static constexpr const char* kDurationText = "Animation duration: %s";
    static constexpr const char* kRangeText = "You must enter a value in the range %d to %d.";
    static constexpr const char* kPasswordRequiredText = "Password level required";
    static constexpr const char* kUndefinedErrorText = "Undefined Data Error";
    // The state bits.
    enum : std::uint32_t {
        kBitAddAction = 1u << 0,
        kBitAddPageFlip = 1u << 1,
        kBitAddLaunch = 1u << 2,
        kBitDelete = 1u << 3,
        kBitClearAll = 1u << 4,
        kBitMoveUp = 1u << 5,
        kBitMoveDown = 1u << 6,
        kBitReadOnly = 1u << 7,
        kBitAnimations = 1u << 9,
        kBitAnimatedRow = 1u << 10,
    };

    struct Services {
        CQ7DocManager* docManager = nullptr;
        IUiPrompt* prompt = nullptr;
        CPreferences* preferences = nullptr;
    };

    CActionEventsDlg(std::int32_t eventIndex, std::int32_t panelId, bool readOnly, const Services& services,
                     QWidget* parent);
    ~CActionEventsDlg() override;

    HRESULT SetEntries(const CActionEntryList& entries);
    const CActionEntryList& Entries() const { return m_entries; }

    // The parts, for the keyboard and for tests.
    CActionListCtrl* List() const { return m_list; }
    QPushButton* Button(int controlId) const;
    QMenu* AddActionMenu() const { return m_addMenu; }
    QMenu* PageFlipMenu() const { return m_pageFlipMenu; }
    QMenu* LaunchMenu() const { return m_launchMenu; }
    QComboBox* ValueCombo() const { return m_valueCombo; }
    QComboBox* PortCombo() const { return m_portCombo; }
    QComboBox* PasswordCombo() const { return m_passwordCombo; }
    QLineEdit* ValueEditor() const { return m_valueEditor; }
    QPushButton* EditCustomButton() const { return m_editCustom; }
    QListWidget* AnimationList() const { return m_animations; }
    QLineEdit* DurationEdit() const { return m_duration; }
    std::uint32_t State() const { return m_state; }
    int EditedRow() const { return m_editedRow; }

    // The handlers.
    void OnAddAction(std::int32_t kind);
    void OnAddPageFlip(std::int32_t flipAction);
    void OnAddLaunch(std::int32_t launchAction);
    void OnDelete();
    void OnClearAll();
    void OnMoveUp();
    void OnMoveDown();
    void OnEditCustom();
    void SelectRow(int row);
    // The first entry that fails its check selects its row and says why;
    // false then.
    bool ValidateEntries();

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void LoadPanelLists();
    void BuildMenus();
    void UpdateButtons();
    void OnRowSelectionChanged();
    void HideEditors();
    void PlaceEditors();
    void FillValueCombo(const CActionListEntry& entry);
    void FillPortCombo(const CActionListEntry& entry);
    void OnValueComboChanged(int index);
    void OnPortComboChanged(int index);
    void OnPasswordComboChanged(int index);
    void OnAnimationChanged();
    void OnOrigin(std::int32_t origin);
    void OnDurationEdited();
    void ShowAnimationOf(const CPgFlipctionListEntry* entry);
    void AppendEntry(std::unique_ptr<CActionListEntry> entry);
    CActionListEntry* EditedEntry() const;
    CPgFlipctionListEntry* EditedPageFlip() const;
    int Message(const std::string& text) const;
    bool Test(std::uint32_t bit, int controlId);

    Services m_services;
    std::int32_t m_eventIndex = 0;
    std::int32_t m_panelId = 0;
    int m_editedRow = -1;
    std::uint32_t m_state = 0;
    bool m_committingEditors = false;
    CActionEntryList m_entries;
    std::vector<std::string> m_pages;
    std::vector<std::string> m_popupPages;
    std::vector<std::int32_t> m_popupPageIds;
    std::vector<std::string> m_popupGroups;
    std::vector<std::string> m_appWindows;
    std::vector<std::int32_t> m_appWindowIds;

    CActionListCtrl* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_pageFlipButton = nullptr;
    QPushButton* m_launchButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_pageFlipMenu = nullptr;
    QMenu* m_launchMenu = nullptr;
    QListWidget* m_animations = nullptr;
    QRadioButton* m_origins[5] = {};
    QLabel* m_durationLabel = nullptr;
    QLineEdit* m_duration = nullptr;
    QComboBox* m_valueCombo = nullptr;
    QComboBox* m_portCombo = nullptr;
    QComboBox* m_passwordCombo = nullptr;
    QLineEdit* m_valueEditor = nullptr;
    QPushButton* m_editCustom = nullptr;
};

}  // namespace Ravlin5
