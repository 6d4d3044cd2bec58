/*
 * Keeps a row's list of application parameters, read from the children of a data model item and
 * edited in a dialog that the row button, Enter or space opens. Changes to be committed go through
 * SetEntries, which has the owning pane apply the list before the row stores it. The row owns its
 * entries; the plain pointers passed around are borrowed, and SetEntries copies what they point
 * to.
 */
#include "ui/properties/lists/CAppParametersPropertyItem.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "support-libs/q8apps/CAppMarketPlaceProvider.h"
#include "ui/editors/appparams/CAppParametersDlgEx.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"

CAppParametersPropertyItem::CAppParametersPropertyItem(const std::string& name, std::string appId,
                                                       std::int32_t panelId, std::uint32_t propertyId)
    : CPropertyItemBase(name, VT_USERDEFINED, propertyId), m_appId(std::move(appId)), m_panelId(panelId)
{
    SetHasButton(true);
}

CAppParametersPropertyItem::~CAppParametersPropertyItem() = default;

std::vector<const CAppParameterEntry*> CAppParametersPropertyItem::Entries() const
{
    std::vector<const CAppParameterEntry*> out;
    for (const auto& e : m_entries) out.push_back(e.get());
    return out;
}

// Returns 0 with the row left empty if item is null or holds no parameters. The old entries are
// dropped first, so the row is also empty after a refused commit.
int CAppParametersPropertyItem::ReadValue(const CQ7DataModelItem* item, bool commit, bool redraw)
{
    m_entries.clear();
    std::vector<std::unique_ptr<CAppParameterEntry>> read;
    if (item) {
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            const CQ7DataModelItem* p = item->ChildAt(i);
            if (!p || p->PropertyId() != kPropPageAppParameter || p->Value().vt() != VT_BSTR) continue;
            // A parameter without a usable type or value child counts as the integer 0.
            int type = CAppParameterEntry::kInteger;
            std::string text = "0";
            for (std::int32_t c = 0; c < p->ChildCount(); ++c) {
                const CQ7DataModelItem* f = p->ChildAt(c);
                if (f->PropertyId() == kPropPageAppParameterType && f->Value().vt() == VT_I2) type = f->Value().iVal();
                if (f->PropertyId() == kPropPageAppParameterValue && f->Value().vt() == VT_BSTR)
                    text = f->Value().bstrVal();
            }
            read.push_back(std::make_unique<CAppParameterEntry>(p->Value().bstrVal(), type, text));
        }
    }
    if (read.empty()) {
        if (redraw) Redraw();
        return 0;
    }
    if (!commit) {
        m_entries = std::move(read);
        if (redraw) Redraw();
        return 1;
    }
    // The list borrows from read, which lives until SetEntries has made its copies.
    std::vector<const CAppParameterEntry*> list;
    for (const auto& e : read) list.push_back(e.get());
    return SetEntries(list, true, redraw);
}

int CAppParametersPropertyItem::SetEntries(const std::vector<const CAppParameterEntry*>& list, bool commit,
                                           bool redraw)
{
    // A refused commit, or an owner of another type, returns 0 before m_entries is touched.
    if (commit) {
        auto* pane = dynamic_cast<CGeneralPropListCtrl*>(GetOwner());
        if (!pane || !pane->ApplyAppParameters(this, list)) return 0;
    }
    // The copies are complete before m_entries is replaced, so the list may point to the row's own
    // entries, as Entries() returns them. Null pointers are skipped.
    std::vector<std::unique_ptr<CAppParameterEntry>> copies;
    for (const CAppParameterEntry* e : list)
        if (e) copies.push_back(std::make_unique<CAppParameterEntry>(*e));
    m_entries = std::move(copies);
    if (redraw) Redraw();
    return 1;
}

void CAppParametersPropertyItem::EditParameters()
{
    // exec() runs its own event loop, in which the row can be destroyed. The watch is therefore
    // taken beforehand and asked before the result is stored.
    const CWatch watch = Watch();
    CPropertyListCtrl* owner = GetOwner();
    // The list colours are kept in the program's preferences.
    const auto* general = dynamic_cast<const CGeneralPropListCtrl*>(owner);
    Ravlin5::CAppParametersDlgEx dialog(m_appId, m_panelId, CAppMarketPlaceProvider::From(GetAppCatalogueProvider()),
                                        general != nullptr ? general->Preferences() : nullptr, owner);
    dialog.SetParameters(Entries());
    if (dialog.exec() == QDialog::Accepted && watch.Alive()) {
        std::vector<const CAppParameterEntry*> result;
        for (const auto& e : dialog.Result()) result.push_back(e.get());
        SetEntries(result, true, true);
    }
    if (owner) owner->setFocus(Qt::OtherFocusReason);
}

// Shows the first entry only; three entries give the first one's summary followed by "+".
std::string CAppParametersPropertyItem::GetValueText() const
{
    if (m_entries.empty()) return kEmptyText;
    return m_entries.front()->Summary() + (m_entries.size() > 1 ? "+" : "");
}

void CAppParametersPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) EditParameters();
}

void CAppParametersPropertyItem::OnChar(const QRect&, int character)
{
    // 13 is Enter and 32 is space.
    if (character == 13 || character == 32) EditParameters();
}
