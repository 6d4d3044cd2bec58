// The "Preferences" sheet: five pages over the preferences store. Each page
// copies the store's values into its controls when it is first shown and
// writes them back only on OK or Apply; the sheet then writes every group
// in one save and tells the view controller (request 181), whose observers
// read the preferences again. Cancel reads the stored values back, so that
// the values a Reset put into the store are dropped.
#pragma once

#include "ui/common/preferences/CPreferencesSheetServices.h"

#include <QDialog>

#include <cstdint>

class CPropPageDesignView;
class CPropPageDirectories;
class CPropPageEditorSelect;
class QPushButton;
class QTabWidget;

namespace Ravlin5 {

class CPropPageApplication;
class CPropPageUndoRedo;

class CRVLPreferencesSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 59;
    static constexpr std::int32_t kPageCount = 5;
    static constexpr const char* kSaveFailedText =
        "The preferences could not be saved.\n\nThe changed values apply until the program ends.";

    CRVLPreferencesSheet(const CPreferencesSheetServices& services, QWidget* parent = nullptr);
    ~CRVLPreferencesSheet() override;

    // Shows the sheet modally; 0 from every way of closing.
    int DoModal();

    virtual void OnResetAll();
    virtual void OnOK();
    virtual void OnApply();
    virtual void OnCancel();
    // Checks, applies and writes every page: 0, or nonzero when a page
    // refused its input (that page is then shown with the control focused).
    std::int32_t ApplyAllPages();

    QTabWidget* Tabs() const { return m_tabs; }
    std::int32_t ActivePage() const;
    void SetActivePage(std::int32_t index);
    CPropPageApplication* ApplicationPage() const { return m_application; }
    CPropPageDesignView* DesignViewPage() const { return m_designView; }
    CPropPageDirectories* DirectoriesPage() const { return m_directories; }
    CPropPageEditorSelect* EditorPage() const { return m_editors; }
    CPropPageUndoRedo* UndoRedoPage() const { return m_undoRedo; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* ResetAllButton() const { return m_resetAll; }

protected:
    void reject() override { OnCancel(); }

private:
    void OnInitDialog();
    void UpdateApplyButton();

    CPreferencesSheetServices m_services;
    QTabWidget* m_tabs;
    CPropPageApplication* m_application;
    CPropPageDesignView* m_designView;
    CPropPageDirectories* m_directories;
    CPropPageEditorSelect* m_editors;
    CPropPageUndoRedo* m_undoRedo;
    QPushButton* m_resetAll;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
};

}  // namespace Ravlin5
