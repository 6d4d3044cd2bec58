// The "Directories" page of the Preferences sheet: the panel, backup and
// temporary folders, each checked (and created on request) before it is
// taken.
#pragma once

#include "ui/common/preferences/CPreferencePage.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class CPropPageDirectories : public CPreferencePage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 62;
    static constexpr std::int32_t kPanelsId = 1053;
    static constexpr std::int32_t kBackupId = 1055;
    static constexpr std::int32_t kTempId = 1056;
    enum Folder { Panels = 0, Backup = 1, Temp = 2 };

    explicit CPropPageDirectories(const CPreferencesSheetServices& services, QWidget* parent = nullptr);

    // The id of the first bad folder edit, or 0.
    std::int32_t ValidateFolders();
    void FocusControl(std::int32_t id);
    void ApplyValues();
    void ResetValues();

    QLineEdit* Edit(Folder folder) const { return m_edits[folder]; }
    QPushButton* Browse(Folder folder) const { return m_browse[folder]; }
    QLabel* TempLabel() const { return m_tempLabel; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    void OnInitDialog() override;

private:
    void Fill();
    void OnBrowse(Folder folder);
    std::string StoredFolder(Folder folder) const;

    std::array<QLineEdit*, 3> m_edits{};
    std::array<QPushButton*, 3> m_browse{};
    std::array<bool, 3> m_changed{};
    std::array<bool, 3> m_valid{true, true, true};
    QLabel* m_tempLabel;
    QPushButton* m_reset;
    bool m_filling = false;
};
