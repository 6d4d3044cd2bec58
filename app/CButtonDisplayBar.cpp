#include "app/CButtonDisplayBar.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/fggraphics/CFGButton.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/common/dialogs/CDisplayStateChoices.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QComboBox>

#include <algorithm>

namespace {

std::int32_t OwnerPage(const CTargID& t) { return t.ItemID() >= 1 ? t.ItemID() : t.PageID(); }

bool SameTarget(const CTargID& a, const CTargID& b)
{
    return a.PanelID() == b.PanelID() && a.PageID() == b.PageID() && a.ItemID() == b.ItemID() &&
           a.ButtonID() == b.ButtonID();
}

}  // namespace

CButtonDisplayBar::CButtonDisplayBar(CViewController& views, CPageViewController* pageViews,
                                     CQ7DocManager* documents, QWidget* parent)
    : m_views(views), m_pageViews(pageViews), m_documents(documents)
{
    m_combo = new QComboBox(parent);
    m_combo->setObjectName(QStringLiteral("DisplayStateCombo"));
    m_combo->setToolTip(QStringLiteral("Display State"));
    m_combo->setEditable(false);
    m_combo->setFixedWidth(85);
    QObject::connect(m_combo, &QComboBox::activated, m_combo, [this](int index) { OnEntryChosen(index); });
    // Object hints of top-level commands only.
    SetFilter(0, true);
    SetFilter(1, false);
    m_views.Attach(this);
}

CButtonDisplayBar::~CButtonDisplayBar()
{
    if (m_combo != nullptr) QObject::disconnect(m_combo, nullptr, m_combo, nullptr);
    m_views.Detach(this);
}

std::string CButtonDisplayBar::StateLabel(std::int32_t kind, std::int32_t state)
{
    return CDisplayStateChoices::Label(kind, state);
}

CFGView* CButtonDisplayBar::SelectionView() const
{
    if (m_pageViews == nullptr) return nullptr;
    return m_pageViews->GetViewOfTarget(m_views.GetSelectionPage());
}

CFGButton* CButtonDisplayBar::FindShown(CFGView& view, const CTargID& target) const
{
    return CDisplayStateChoices::FindShown(view, target);
}

void CButtonDisplayBar::Rebuild()
{
    CFGView* view = SelectionView();
    if (m_combo == nullptr || view == nullptr) return;
    const std::vector<CTargID>& selection = m_views.GetSelection();
    if (selection.size() == m_shown.size() &&
        std::equal(selection.begin(), selection.end(), m_shown.begin(), SameTarget))
        return;
    m_shown = selection;
    m_combo->clear();
    // Bargraphs and list views show one state.
    const CDisplayStateChoices choices = CDisplayStateChoices::Collect(*view, m_shown, m_documents, true);
    for (std::int32_t s = 1; s <= choices.count; ++s)
        m_combo->addItem(QString::fromStdString(StateLabel(choices.kind, s)), s);
    m_combo->setCurrentIndex(choices.common >= 1 ? m_combo->findData(choices.common) : -1);
}

void CButtonDisplayBar::UpdateSelection()
{
    CFGView* view = SelectionView();
    if (m_combo == nullptr || view == nullptr) return;
    std::int32_t common = 0;
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const CFGButton* button = FindShown(*view, m_shown[i]);
        const std::int32_t displayed = button != nullptr ? CDisplayStateChoices::DisplayedState(*button) : 1;
        if (i == 0) {
            common = displayed;
        } else if (displayed != common) {
            common = 0;
            break;
        }
    }
    m_combo->setCurrentIndex(common >= 1 ? m_combo->findData(common) : -1);
}

void CButtonDisplayBar::OnEntryChosen(int index)
{
    if (m_combo == nullptr || index < 0 || index >= m_combo->count()) return;
    const std::int32_t state = m_combo->itemData(index).toInt();
    const CViewController::Targets selection = m_views.GetSelection();
    (void)m_views.ProcessRequest(VC_HINT_SET_DISPLAY_STATE, selection, state, 0);
}

void CButtonDisplayBar::OnHintTargets(CViewControllerObservable*, std::int32_t hint,
                                      const std::vector<CTargID>* targets, std::int32_t, std::int32_t)
{
    if (hint == VC_HINT_EDITFOCUS_CHANGE) {
        Rebuild();
        return;
    }
    if (hint != VC_HINT_RESET_DISPLAY && hint != VC_HINT_DISPLAY_PREV_STATE && hint != VC_HINT_DISPLAY_NEXT_STATE &&
        hint != VC_HINT_SET_DISPLAY_STATE)
        return;
    if (targets == nullptr) return;
    for (const CTargID& t : *targets)
        for (const CTargID& shown : m_shown)
            if (SameTarget(t, shown)) {
                UpdateSelection();
                return;
            }
}

void CButtonDisplayBar::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command,
                                     std::int32_t, std::int32_t)
{
    if (command == nullptr || Examine(*command)) return;
    // The walk steps through the sub-commands; the command is not changed.
    auto* root = const_cast<CQ8Command*>(command);
    root->ResetSubCommandIterator();
    while (CQ8Command* sub = root->NextSubCommand())
        if (Examine(*sub)) break;
    root->ResetSubCommandIterator();
}

bool CButtonDisplayBar::Examine(const CQ8Command& command)
{
    std::int32_t result = 0;
    if (command.GetResult(&result) == S_OK && result != 0) return false;
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    for (const CTargID& t : m_shown) {
        if (t.PanelID() != command.PanelID() || OwnerPage(t) != page || t.ButtonID() != command.ButtonID()) continue;
        const std::int32_t action = command.Action();
        bool changed = false;
        if (command.Type() == CT_State)
            changed = action == CA_Create || action == CA_Destroy || action == CA_Cut || action == CA_Insert ||
                      action == CA_Move;
        else if (command.Type() == CT_Button && action == CA_SetValue)
            changed = command.DataItem() != nullptr && command.DataItem()->PropertyId() == kPropButtonType;
        if (!changed) return false;
        m_shown.clear();
        Rebuild();
        return true;
    }
    return false;
}
