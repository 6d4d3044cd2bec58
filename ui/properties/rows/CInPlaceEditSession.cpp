/*
 * Records the editing row together with a watch, so that a row destroyed during its edit is never
 * returned or called.
 */
#include "ui/properties/rows/CInPlaceEditSession.h"

#include "ui/properties/grid/CPropertyListCtrl.h"

namespace {

struct CSession {
    CPropertyItemBase* item = nullptr;
    CPropertyItemBase::CWatch watch;
};

CSession& Session()
{
    static CSession session;
    return session;
}

}  // namespace

void CInPlaceEditSession::Begin(CPropertyItemBase* item)
{
    CSession& s = Session();
    if (s.item && s.item != item && s.watch.Alive()) {
        CPropertyItemBase* previous = s.item;
        // Cleared first, so that the previous row calling End while it closes finds nothing
        // recorded and changes nothing.
        s.item = nullptr;
        EndRowEdit(previous, true);
    }
    s.item = item;
    s.watch = item ? item->Watch() : CPropertyItemBase::CWatch();
}

void CInPlaceEditSession::End(const CPropertyItemBase* item)
{
    CSession& s = Session();
    if (s.item == item) {
        s.item = nullptr;
        s.watch = CPropertyItemBase::CWatch();
    }
}

CPropertyItemBase* CInPlaceEditSession::Current()
{
    CSession& s = Session();
    // The stored pointer may outlive its row; only a live watch makes it usable.
    return s.watch.Alive() ? s.item : nullptr;
}

bool EndRowEdit(CPropertyItemBase* item, bool commit)
{
    // No row counts as ended successfully.
    if (!item) return true;
    if (CPropertyListCtrl* grid = item->GetOwner(); grid && grid->GetCurrentItem() == item)
        return grid->EndItemEdit(item, commit);
    return item->EndEdit(commit);
}
