// Edit > Find...: the search criteria grid and the scope ("Entire &Panel" or
// "&Current Page"). "&Find Next" ends with IDOK, "Select &All" with 1455,
// after the criteria were checked.
#pragma once

#include "platform/ResultCodes.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class CQ7DataModelItem;
class CQ7DocManager;
class CSearchListCtrl;
class IUiPrompt;
class QPushButton;
class QRadioButton;

class CFindDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSelectAll = 1455;
    static constexpr int kHelpContext = 47;
    static constexpr const char* kEmptyCriteria =
        "The Search Criteria is empty.  Please enable and set\nvalues on the properties you wish to search for.";

    CFindDialog(CQ7DocManager* documents, IUiPrompt* prompt, std::int32_t panelId, bool currentPageAllowed,
                QWidget* parent = nullptr);
    ~CFindDialog() override;

    // Before the dialog is shown; E_INVALIDARG for a null tree.
    HRESULT SetCriteria(const CQ7DataModelItem* tree);
    HRESULT GetCriteria(std::unique_ptr<CQ7DataModelItem>* out) const;
    // 1 current page, 0 entire panel.
    int GetScope() const { return m_scope; }
    CSearchListCtrl* Grid() const { return m_grid; }

    void OnFindNext();
    void OnSelectAll();

private:
    bool Validate();
    void ApplyScopeRule();

    IUiPrompt* m_prompt;
    CSearchListCtrl* m_grid = nullptr;
    QRadioButton* m_entirePanel = nullptr;
    QRadioButton* m_currentPage = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_selectAll = nullptr;
    bool m_currentPageAllowed;
    int m_scope = 0;
};
