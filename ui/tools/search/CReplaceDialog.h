// Edit > Find & Replace...: the criteria grid, the replace-values grid and
// the scope ("Entire &Panel", "&Current Page", "Selected B&uttons").
// "&Find Next" ends with IDOK, "Replace &All" with 3, after both grids were
// checked.
#pragma once

#include "platform/ResultCodes.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class CQ7DataModelItem;
class CQ7DocManager;
class CSearchListCtrl;
class IUiPrompt;
class QPushButton;
class QRadioButton;

class CReplaceDialog : public QDialog {
    Q_OBJECT

public:
    // Must differ from 0 and 1, which QDialog uses for Rejected and Accepted; IDOK has the value 1
    // as well.
    static constexpr int kReplaceAll = 3;
    static constexpr int kHelpContext = 46;
    static constexpr const char* kEmptyValues =
        "The Replace Values are empty.  Please enable and set\nvalues on the properties you wish to replace.";
    static constexpr const char* kAllEqual =
        "The Replace Values are the same as their Search Criteria counterparts.  Please set\nunique values on the "
        "properties you wish to replace.";
    static constexpr const char* kSomeEqual =
        "There are Replace Values that are the same as their Search Criteria counterparts.\nNo action will be taken "
        "for these items.  Continue?";
    static constexpr const char* kEmptyCriteria =
        "The Search Criteria is empty.  This will cause all items\nin the Search Scope to match.  Continue?";

    // The two flags enable their scope buttons and also decide which scope is preselected.
    CReplaceDialog(CQ7DocManager* documents, IUiPrompt* prompt, std::int32_t panelId, bool currentPageAllowed,
                   bool selectedButtonsAllowed, QWidget* parent = nullptr);
    ~CReplaceDialog() override;

    // Both trees or nothing (E_INVALIDARG).
    HRESULT SetCriteria(const CQ7DataModelItem* criteria, const CQ7DataModelItem* values);
    // On S_OK the caller owns two new trees. After any later failure than a null argument both
    // pointers are empty.
    HRESULT GetCriteria(std::unique_ptr<CQ7DataModelItem>* criteria, std::unique_ptr<CQ7DataModelItem>* values) const;
    // 0 entire panel, 1 current page, 2 selected buttons.
    int GetScope() const { return m_scope; }
    // The grid pointers are for use only while the dialog lives.
    CSearchListCtrl* CriteriaGrid() const { return m_criteria; }
    CSearchListCtrl* ValuesGrid() const { return m_values; }

    void OnFindNext();
    void OnReplaceAll();

private:
    // True lets the dialog end. False leaves it open with the focus in the grid that needs
    // attention.
    bool Validate();
    // Has to run after each change of scope, by click or by code, to keep the enabled and default
    // buttons in step.
    void ApplyScopeRule();

    // Not owned; may be null, in which case no message is shown.
    IUiPrompt* m_prompt;
    CSearchListCtrl* m_criteria = nullptr;
    CSearchListCtrl* m_values = nullptr;
    QRadioButton* m_entirePanel = nullptr;
    QRadioButton* m_currentPage = nullptr;
    QRadioButton* m_selectedButtons = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_replaceAll = nullptr;
    bool m_currentPageAllowed;
    bool m_selectedButtonsAllowed;
    // Written by Validate, so it tells the user's choice only after the dialog has ended through
    // Find Next or Replace All.
    int m_scope = 0;
};
