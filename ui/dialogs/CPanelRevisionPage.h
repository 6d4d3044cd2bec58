// The "Project Information" page: job and revision texts, the
// system-generated file names switch, the protection level with its
// password, and read-only creation, modification and file information.
// The password edits start empty: the stored password is never loaded into
// them, and only a password typed twice alike is applied.
#pragma once

#include "ui/dialogs/CProjectPropertyPage.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace Ravlin5 {

class CPanelRevisionPage : public CProjectPropertyPage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 68;
    struct Fields {
        bool generatedFileNames = false;
        std::string jobName, designerId, dealerId, salesOrder, purchaseOrder;
        std::string created, modified, fileRevision, revisionDate, fileName, jobComment;
        std::int16_t protection = 0;
        // Typed passwords; an empty password leaves the stored one unchanged.
        std::string password, confirmation;
        bool setupPagesProject = false;
    };

    CPanelRevisionPage(const CProjectDialogServices& services, QWidget* parent = nullptr);

    Fields& GetFields() { return m_fields; }
    bool DesignerMode() const { return m_designerMode; }
    // Focuses the job name with its text selected.
    void FocusJobName();

    void LoadControls() override;
    bool ReadControls() override;
    // The password rules, after ReadControls; false after a refusal.
    bool CheckPasswords(bool storedPasswordEmpty);

protected:
    void SetUp() override;

private:
    // The controls are made when the page is first shown.
    void BuildControls();
    void OnProtectionChanged();

    Fields m_fields;
    bool m_designerMode = false;
    QLineEdit* m_job = nullptr;
    QLineEdit* m_designer = nullptr;
    QLineEdit* m_dealer = nullptr;
    QLineEdit* m_sales = nullptr;
    QLineEdit* m_purchase = nullptr;
    QLineEdit* m_created = nullptr;
    QLineEdit* m_modified = nullptr;
    QLineEdit* m_revision = nullptr;
    QLineEdit* m_revisionDate = nullptr;
    QLineEdit* m_fileName = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QComboBox* m_protection = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QCheckBox* m_sgfn = nullptr;
    QCheckBox* m_setupPages = nullptr;
};

}  // namespace Ravlin5
