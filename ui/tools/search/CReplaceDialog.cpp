/*
 * Builds the dialog from two property grids, a scope box and two action buttons, and decides
 * whether the entered data may be used. SetCriteria fills both grids; both buttons run Validate,
 * which reads the checked rows of the two grids, warns or asks through the prompt and records the
 * scope. Only when it agrees do the buttons end the dialog, with a result code that tells which
 * one was used, and GetCriteria then hands the two trees back. The expanded categories outlive a
 * dialog in a file-level array that the constructor reads and the destructor writes.
 */
#include "ui/tools/search/CReplaceDialog.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "ui/common/CContextHelp.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/tools/search/CSearchListCtrl.h"
#include "ui/tools/search/SearchDialogParts.h"
#include "ui/tools/search/SearchGridRules.h"
#include "ui/tools/searchcore/SearchValueCompare.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kCriteriaGridId = 1439;
constexpr int kValuesGridId = 1443;
// Which categories of each grid were expanded when the dialog last closed.
bool g_expanded[2][CSearchListCtrl::kCategoryCount] = {};

}  // namespace

CReplaceDialog::CReplaceDialog(CQ7DocManager* documents, IUiPrompt* prompt, std::int32_t panelId,
                               bool currentPageAllowed, bool selectedButtonsAllowed, QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_currentPageAllowed(currentPageAllowed),
      m_selectedButtonsAllowed(selectedButtonsAllowed)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    // F1 shows the dialog's own help topic.
    new CContextHelp(this, kHelpContext);
    setWindowTitle(QStringLiteral("Find & Replace"));
    QGroupBox* criteriaBox =
        SearchDialogParts::GridBox(this, documents, QStringLiteral("&Search Criteria"), "SearchCriteria",
                                   CSearchListCtrl::kCriteria, panelId, kCriteriaGridId, &m_criteria);
    QGroupBox* valuesBox =
        SearchDialogParts::GridBox(this, documents, QStringLiteral("&Replace Values"), "ReplaceValues",
                                   CSearchListCtrl::kReplaceValues, panelId, kValuesGridId, &m_values);
    // The partner lets a check change in the criteria grid bring the row of the same property into
    // view in the values grid.
    m_criteria->SetPartner(m_values);

    QGroupBox* scopeBox = SearchDialogParts::ScopeBox(this, &m_entirePanel, &m_currentPage);
    m_selectedButtons = new QRadioButton(QStringLiteral("Selected B&uttons"), scopeBox);
    m_selectedButtons->setObjectName(QStringLiteral("SelectedButtons"));
    scopeBox->layout()->addWidget(m_selectedButtons);
    for (QRadioButton* r : {m_entirePanel, m_currentPage, m_selectedButtons})
        connect(r, &QRadioButton::clicked, this, &CReplaceDialog::ApplyScopeRule);
    QVBoxLayout* buttons = SearchDialogParts::ButtonColumn(this, QStringLiteral("Replace &All"), "ReplaceAll",
                                                           scopeBox, &m_findNext, &m_replaceAll);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(criteriaBox, 1);
    layout->addLayout(buttons);
    layout->addWidget(valuesBox, 1);
    resize(980, 380);

    connect(m_findNext, &QPushButton::clicked, this, &CReplaceDialog::OnFindNext);
    connect(m_replaceAll, &QPushButton::clicked, this, &CReplaceDialog::OnReplaceAll);

    // Index 0 is the criteria grid and 1 the values grid; the destructor must keep the same order.
    // Category gives null when a grid could not be built.
    CSearchListCtrl* grids[2] = {m_criteria, m_values};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < CSearchListCtrl::kCategoryCount; ++i)
            if (g_expanded[g][i] && grids[g]->Category(i)) grids[g]->Expand(grids[g]->Category(i));
    m_currentPage->setEnabled(m_currentPageAllowed);
    // The scope is preselected in this order: selected buttons, else the current page, else the
    // entire panel, which needs no permission.
    m_selectedButtons->setEnabled(m_selectedButtonsAllowed);
    (m_selectedButtonsAllowed ? m_selectedButtons : m_currentPageAllowed ? m_currentPage : m_entirePanel)
        ->setChecked(true);
    // setChecked does not emit clicked, so the rule has to be applied by hand once.
    ApplyScopeRule();
}

// The grids are child widgets, which Qt deletes after this body has run, so their categories can
// still be read here.
CReplaceDialog::~CReplaceDialog()
{
    CSearchListCtrl* grids[2] = {m_criteria, m_values};
    for (int g = 0; g < 2; ++g)
        for (int i = 0; i < CSearchListCtrl::kCategoryCount; ++i)
            if (CPropertyItemBase* c = grids[g]->Category(i)) g_expanded[g][i] = c->IsExpanded();
}

HRESULT CReplaceDialog::SetCriteria(const CQ7DataModelItem* criteria, const CQ7DataModelItem* values)
{
    if (!criteria || !values) return E_INVALIDARG;
    m_criteria->SetCriteria(criteria);
    m_values->SetCriteria(values);
    return S_OK;
}

// The caller gets both trees or none: if either grid fails, both pointers are reset, including a
// criteria tree that was already built.
HRESULT CReplaceDialog::GetCriteria(std::unique_ptr<CQ7DataModelItem>* criteria,
                                    std::unique_ptr<CQ7DataModelItem>* values) const
{
    if (!criteria || !values) return E_INVALIDARG;
    criteria->reset();
    values->reset();
    HRESULT hr = m_criteria->GetCriteria(criteria);
    if (hr == S_OK) hr = m_values->GetCriteria(values);
    if (hr != S_OK) {
        criteria->reset();
        values->reset();
    }
    return hr;
}

// Find Next is off for selected buttons, so Replace All becomes the button that Enter presses; for
// the other two scopes that is Find Next.
void CReplaceDialog::ApplyScopeRule()
{
    const bool selection = m_selectedButtons->isChecked();
    m_findNext->setEnabled(!selection);
    m_replaceAll->setDefault(selection);
    m_findNext->setDefault(!selection);
}

// Counts the checked replace values and how many of them equal their checked criterion. With three
// values, one equal leads to a question, three equal to a warning and a stop. Without a prompt the
// dialog still stops where it would warn, but takes the questions as answered with OK.
bool CReplaceDialog::Validate()
{
    int values = 0;
    int equal = 0;
    for (const auto& [id, row] : m_values->CategoryRows()) {
        if (row->GetCheck() != 1) continue;
        CPropertyItemBase* criterion = m_criteria->FindRow(id);
        // An unchecked criterion takes no part in the comparison, so its replace value counts as a
        // real change.
        if (criterion && criterion->GetCheck() != 1) criterion = nullptr;
        const VARIANT value = SearchGridRules::CheckedValue(*row);
        if (!SearchGridRules::Counts(id, value)) continue;
        ++values;
        if (!criterion) continue;
        const VARIANT wanted = SearchGridRules::CheckedValue(*criterion);
        // Actions are compared by their text, and Counts is asked about the criterion before that
        // text is read.
        if (CSearchListCtrl::IsActionId(id)) {
            if (SearchGridRules::Counts(id, wanted) && wanted.bstrVal() == value.bstrVal()) ++equal;
        } else if (SearchValues::Equal(value, wanted)) {
            ++equal;
        }
    }
    const char* caption = "Find & Replace";
    if (values == 0) {
        if (m_prompt) m_prompt->ShowMessage(kEmptyValues, MB_OK | MB_ICONWARNING, caption);
        m_values->setFocus();
        return false;
    }
    if (equal == values) {
        if (m_prompt) m_prompt->ShowMessage(kAllEqual, MB_OK | MB_ICONWARNING, caption);
        m_values->setFocus();
        return false;
    }
    if (equal > 0 && m_prompt &&
        m_prompt->ShowMessage(kSomeEqual, MB_OKCANCEL | MB_ICONQUESTION, caption) != IDOK) {
        m_values->setFocus();
        return false;
    }
    m_scope = m_entirePanel->isChecked() ? 0 : m_currentPage->isChecked() ? 1 : 2;
    if (SearchGridRules::HasCriteria(*m_criteria)) return true;
    if (m_prompt && m_prompt->ShowMessage(kEmptyCriteria, MB_OKCANCEL | MB_ICONQUESTION, caption) != IDOK) {
        m_criteria->setFocus();
        return false;
    }
    return true;
}

void CReplaceDialog::OnFindNext()
{
    if (Validate()) done(IDOK);
}

void CReplaceDialog::OnReplaceAll()
{
    if (Validate()) done(kReplaceAll);
}
