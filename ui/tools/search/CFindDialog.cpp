/*
 * Collects search criteria and a scope from the user and ends with a result code that tells the
 * caller which operation to start; nothing is searched here. Both action buttons pass through the
 * same check, which also stores the scope, so GetScope reflects the user's choice once the dialog
 * has ended with IDOK or kSelectAll. The expanded state of the grid's categories is kept in an
 * array shared by all instances, written on destruction and read on construction.
 */
#include "ui/tools/search/CFindDialog.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "ui/common/CContextHelp.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/tools/search/CSearchListCtrl.h"
#include "ui/tools/search/SearchDialogParts.h"
#include "ui/tools/search/SearchGridRules.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kGridId = 1439;
// Which categories were expanded when the dialog last closed.
bool g_expanded[CSearchListCtrl::kCategoryCount] = {};

}  // namespace

CFindDialog::CFindDialog(CQ7DocManager* documents, IUiPrompt* prompt, std::int32_t panelId, bool currentPageAllowed,
                         QWidget* parent)
    : QDialog(parent), m_prompt(prompt), m_currentPageAllowed(currentPageAllowed)
{
    setObjectName(QStringLiteral("FindDialog"));
    // F1 shows the dialog's own help topic.
    new CContextHelp(this, kHelpContext);
    setWindowTitle(QStringLiteral("Find"));
    QGroupBox* criteriaBox = SearchDialogParts::GridBox(this, documents, QStringLiteral("&Search Criteria"),
                                                        "SearchCriteria", CSearchListCtrl::kCriteria, panelId,
                                                        kGridId, &m_grid);
    // The scope box has to exist before the button column, which takes it as an argument.
    QGroupBox* scopeBox = SearchDialogParts::ScopeBox(this, &m_entirePanel, &m_currentPage);
    QVBoxLayout* buttons = SearchDialogParts::ButtonColumn(this, QStringLiteral("Select &All"), "SelectAll", scopeBox,
                                                           &m_findNext, &m_selectAll);
    m_findNext->setDefault(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(criteriaBox, 1);
    layout->addLayout(buttons);
    resize(640, 380);

    connect(m_findNext, &QPushButton::clicked, this, &CFindDialog::OnFindNext);
    connect(m_selectAll, &QPushButton::clicked, this, &CFindDialog::OnSelectAll);
    // QAbstractButton::clicked is not emitted by setChecked, so the constructor calls
    // ApplyScopeRule itself after checking the initial scope.
    connect(m_entirePanel, &QRadioButton::clicked, this, &CFindDialog::ApplyScopeRule);
    connect(m_currentPage, &QRadioButton::clicked, this, &CFindDialog::ApplyScopeRule);

    for (int i = 0; i < CSearchListCtrl::kCategoryCount; ++i)
        if (g_expanded[i] && m_grid->Category(i)) m_grid->Expand(m_grid->Category(i));
    m_currentPage->setEnabled(m_currentPageAllowed);
    m_selectAll->setEnabled(m_currentPageAllowed);
    (m_currentPageAllowed ? m_currentPage : m_entirePanel)->setChecked(true);
    // With currentPageAllowed false, Entire Panel is checked at this point, so this call leaves
    // Select All disabled.
    ApplyScopeRule();
}

// The grid is still alive here, because Qt deletes child widgets in the base destructor, after
// this body. A category the grid does not have keeps its earlier stored state.
CFindDialog::~CFindDialog()
{
    for (int i = 0; i < CSearchListCtrl::kCategoryCount; ++i)
        if (CPropertyItemBase* c = m_grid->Category(i)) g_expanded[i] = c->IsExpanded();
}

HRESULT CFindDialog::SetCriteria(const CQ7DataModelItem* tree)
{
    if (!tree) return E_INVALIDARG;
    m_grid->SetCriteria(tree);
    return S_OK;
}

HRESULT CFindDialog::GetCriteria(std::unique_ptr<CQ7DataModelItem>* out) const { return m_grid->GetCriteria(out); }

void CFindDialog::ApplyScopeRule() { m_selectAll->setEnabled(m_currentPage->isChecked()); }

// On empty criteria the dialog stays open, focus returns to the grid and m_scope keeps its old
// value; without a prompt object this happens with no message.
bool CFindDialog::Validate()
{
    if (SearchGridRules::HasCriteria(*m_grid)) {
        m_scope = m_entirePanel->isChecked() ? 0 : 1;
        return true;
    }
    if (m_prompt) m_prompt->ShowMessage(kEmptyCriteria, MB_OK | MB_ICONWARNING, "Find");
    m_grid->setFocus();
    return false;
}

void CFindDialog::OnFindNext()
{
    if (Validate()) done(IDOK);
}

void CFindDialog::OnSelectAll()
{
    if (Validate()) done(kSelectAll);
}
