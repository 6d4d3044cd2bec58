/*
 * Adds a button to a numeric text row and forwards it to one program-wide editor callback.
 * SetPositioningEditor must have stored a callback before the button can do more than beep. The
 * callback receives the grid, the state number and the row's item data.
 */
#include "ui/properties/rows/CPositioningPropertyItem.h"

#include "ui/properties/grid/CPropertyListCtrl.h"

#include <QApplication>

namespace {

PositioningEditor& RegisteredEditor()
{
    // Built on first use, so the callback can be registered even during static initialisation.
    static PositioningEditor editor;
    return editor;
}

}  // namespace

CPositioningPropertyItem::CPositioningPropertyItem(const std::string& name, const VARIANT& value,
                                                   std::uint32_t propertyId)
    : CTextPropertyItem(name, value, kNumber, VT_I2, propertyId)
{
    SetHasButton(true);
}

CPositioningPropertyItem::~CPositioningPropertyItem() = default;

void CPositioningPropertyItem::SetPositioningEditor(PositioningEditor editor) { RegisteredEditor() = std::move(editor); }

bool CPositioningPropertyItem::HasPositioningEditor() { return static_cast<bool>(RegisteredEditor()); }

std::int32_t CPositioningPropertyItem::StateNumber() const
{
    return GetParent() != nullptr ? static_cast<std::int32_t>(GetParent()->GetItemData()) : 1;
}

void CPositioningPropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) {
        OpenPositioningDialog();
        return;
    }
    CTextPropertyItem::OnButtonClicked(controlId);
}

bool CPositioningPropertyItem::OpenPositioningDialog()
{
    if (!RegisteredEditor()) {
        // No positioning editor in this program: nothing to open.
        QApplication::beep();
        return false;
    }
    const CWatch watch = Watch();
    // The copy keeps the callable alive for the whole call, even if another editor is registered
    // meanwhile.
    const PositioningEditor editor = RegisteredEditor();
    const bool applied = editor(GetOwner(), StateNumber(), GetItemData());
    // The row may not survive the editor; the result is a local and can be returned either way.
    if (watch.Alive() && GetOwner()) GetOwner()->setFocus(Qt::OtherFocusReason);
    return applied;
}
