/*
 * Shows a components mask as words and edits it through CListViewComponentsDlg. SetValue keeps
 * m_valueText in step with the stored number, and Edit feeds the dialog and passes its result back
 * through SetValue. Storing a value and running the dialog can both end with the row destroyed, so
 * a CWatch is taken before each and asked before members are used again.
 */
#include "ui/properties/rows/CListViewComponentsPropertyItem.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CListViewComponentsDlg.h"

namespace Ravlin5 {

CListViewComponentsPropertyItem::CListViewComponentsPropertyItem(const std::string& name, const VARIANT& value,
                                                                 VARTYPE type, std::uint32_t propertyId,
                                                                 CQ7DocManager* documents)
    : CListViewComponentsPropertyItem(name, type, propertyId, documents)
{
    VARIANT initial(value);
    SetValue(initial, true, true);
}

CListViewComponentsPropertyItem::CListViewComponentsPropertyItem(const std::string& name, VARTYPE type,
                                                                 std::uint32_t propertyId, CQ7DocManager* documents)
    : CPropertyItemBase(name, type, propertyId), m_documents(documents)
{
    SetHasButton(true);
}

std::string CListViewComponentsPropertyItem::TextOf(std::int32_t mask)
{
    const bool image = (mask & CListViewComponentsDlg::kImage) != 0;
    const bool primary = (mask & CListViewComponentsDlg::kPrimaryText) != 0;
    const bool secondary = (mask & CListViewComponentsDlg::kSecondaryText) != 0;
    // Traced: 0 gives an empty text, 2 "single-line text", 3 "single-line text w/ image", 7
    // "two-line text w/ image". Only an image without primary text falls through, so 1 gives
    // "image only" and 5 "two-line text w/ image".
    if (!image || primary) {
        std::string text = secondary ? "two-line text" : primary ? "single-line text" : "";
        if (!text.empty() && image) text += " w/ image";
        return text;
    }
    return secondary ? "two-line text w/ image" : "image only";
}

bool CListViewComponentsPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    const CWatch watch = Watch();
    // The base is told not to redraw, because m_valueText still describes the old mask at this
    // point.
    if (!CPropertyItemBase::SetValue(value, notify, false)) return false;
    if (!watch.Alive()) return true;
    if (m_value.vt() == VT_I4) m_valueText = TextOf(m_value.lVal());
    if (redraw) Redraw();
    return true;
}

bool CListViewComponentsPropertyItem::Edit()
{
    VARIANT value = GetValue();
    if (value.IsEmpty()) {
        // An unset value starts from the panel's default, or from 0, which opens the dialog with
        // all boxes clear.
        if (m_documents == nullptr ||
            m_documents->GetDefaultPropertyValue(kPropButtonListviewComponents, &value, m_panelId) != S_OK ||
            value.IsEmpty())
            value = VARIANT::I4(0);
    }
    if (value.vt() != VT_I4) VariantChangeType(&value, &value, 0, VT_I4);
    CPropertyListCtrl* grid = GetOwner();
    const CWatch watch = Watch();
    bool ok = false;
    std::int32_t mask = 0;
    {
        // The inner block destroys the dialog before the row is touched again, so the result and
        // the mask are copied out first.
        CListViewComponentsDlg dialog(grid);
        if (value.vt() == VT_I4) dialog.SetMask(value.lVal());
        ok = dialog.exec() == QDialog::Accepted;
        mask = dialog.GetMask();
    }
    if (!watch.Alive()) return ok;
    if (ok) {
        VARIANT chosen = VARIANT::I4(mask);
        SetValue(chosen, true, true);
    }
    // SetValue notifies, so the row may have gone since the last check, and the owner is fetched
    // anew.
    if (watch.Alive() && GetOwner() != nullptr) GetOwner()->setFocus(Qt::OtherFocusReason);
    return ok;
}

void CListViewComponentsPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) Edit();
}

void CListViewComponentsPropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) Edit();
}

}  // namespace Ravlin5
