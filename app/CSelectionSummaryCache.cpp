/*
 * Answers repeated reads of the selection's figures from one kept copy. Get trusts that copy while
 * the apply-to-all flag, the selection and the indicated list all equal the stored ones;
 * Invalidate serves for changes that leave these three alike.
 */
#include "app/CSelectionSummaryCache.h"

bool CSelectionSummaryCache::Same(const CViewController::Targets& a, const CViewController::Targets& b)
{
    // Targets are compared by position, so the same ones in another order count as a change.
    if (a.size() != b.size()) return false;
    // Every field, in one pass: a false difference only reads the figures again.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CTargID& x = a[i];
        const CTargID& y = b[i];
        if (x.ButtonID() != y.ButtonID() || x.ItemID() != y.ItemID() || x.PageID() != y.PageID() ||
            x.PanelID() != y.PanelID() || x.Level() != y.Level() || x.PageKind() != y.PageKind() ||
            x.StateID() != y.StateID() || x.ExtraTag() != y.ExtraTag())
            return false;
    }
    return true;
}

const CSelectionSummaryCache::Figures& CSelectionSummaryCache::Get(const CViewController& views)
{
    const bool applyToAll = views.GetApplyToAll() != 0;
    if (m_valid && applyToAll == m_applyToAll && Same(views.GetSelection(), m_selection) &&
        Same(views.GetIndicatedList(), m_indicated))
        return m_figures;
    m_applyToAll = applyToAll;
    m_selection = views.GetSelection();
    m_indicated = views.GetIndicatedList();
    m_figures.summary = views.GetSelectionSummary(true);
    m_figures.counts = views.GetSelectionCounts();
    m_figures.selectedItemCount = views.GetSelectedItemCount();
    m_figures.editFocusOnFirst = views.IsEditFocusOnFirstItem();
    m_figures.editFocusOnLast = views.IsEditFocusOnLastItem();
    m_valid = true;
    // The reference is to the member: a later Get that reads afresh overwrites what an earlier
    // caller still holds.
    return m_figures;
}
