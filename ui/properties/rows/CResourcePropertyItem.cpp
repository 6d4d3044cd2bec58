/*
 * Holds a resource name as a string value and changes it through a chooser dialog. Button, Enter
 * and Space all lead to Browse, which picks the resource kind from the property id, runs the
 * dialog and passes the chosen name to SetValue; Delete calls SetValue directly. The row can be
 * deleted while such a call runs, so a watch taken beforehand is asked before members are used
 * again.
 */
#include "ui/properties/rows/CResourcePropertyItem.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/IResourceSelection.h"

CResourcePropertyItem::CResourcePropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId,
                                             bool sound, std::uint32_t propertyId, CQ7DocManager* documents)
    : CResourcePropertyItem(name, panelId, sound, propertyId, documents)
{
    // SetValue takes a non-const reference, so the caller's constant value is copied first.
    VARIANT initial(value);
    SetValue(initial, true, true);
}

CResourcePropertyItem::CResourcePropertyItem(const std::string& name, std::int32_t panelId, bool sound,
                                             std::uint32_t propertyId, CQ7DocManager* documents)
    : CPropertyItemBase(name, VT_USERDEFINED, propertyId),
      m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()), m_sound(sound),
      m_panelId(panelId)
{
    // The base is built with VT_USERDEFINED; the type becomes VT_BSTR here, before the other
    // constructor sets its value.
    SetHasButton(true);
    SetValueType(VT_BSTR);
}

CResourcePropertyItem::~CResourcePropertyItem() = default;

bool CResourcePropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    const CWatch watch = Watch();
    if (!CPropertyItemBase::SetValue(value, notify, redraw)) return false;
    // The value was taken, so the answer stays true, but a deleted row's members must not be
    // touched.
    if (!watch.Alive()) return true;
    // For the value "\x04Logo" substr(1) drops the marker and the row shows "Logo (dynamic)";
    // m_value itself is left alone.
    if (m_value.vt() == VT_BSTR && !m_value.bstrVal().empty() && m_value.bstrVal().front() == '\x04') {
        m_valueText = m_value.bstrVal().substr(1) + " (dynamic)";
        if (redraw) Redraw();
    }
    return true;
}

int CResourcePropertyItem::ResourceKind() const
{
    // The property id alone decides, not m_sound; an id other than these two means images.
    if (m_itemData == kPropStateSound) return IResourceSelection::kSounds;
    if (m_itemData == kPropButtonDynamicDataSource) return IResourceSelection::kDataSources;
    return IResourceSelection::kImages;
}

bool CResourcePropertyItem::PanelAllowsDynamicImages() const
{
    if (m_documents == nullptr || m_panelId <= 0) return true;
    VARIANT type;
    if (m_documents->GetProperty(kPropPanelPanelType, &type, m_panelId, 0, 0, 0, -1, 0) != S_OK || type.vt() != VT_BSTR)
        return true;
    std::string name = type.bstrVal();
    CQ7PPF record;
    if (m_documents->FindPanelType(&name, &record, VARIANT_FALSE) != S_OK) return true;
    return record.HasDynamicImages() != VARIANT_FALSE;
}

bool CResourcePropertyItem::Browse()
{
    CPropertyListCtrl* grid = GetOwner();
    const CWatch watch = Watch();
    const int kind = ResourceKind();
    const std::string current = m_value.vt() == VT_BSTR ? m_value.bstrVal() : std::string();
    const bool dynamicImages = kind == IResourceSelection::kImages && PanelAllowsDynamicImages();
    bool ok = false;
    std::string chosen;
    {
        // The block destroys the dialog before the value is set; only ok and chosen outlive it.
        std::unique_ptr<IResourceSelection> dialog = MakeResourceSelection(m_panelId, grid);
        if (!dialog) return false;
        dialog->SetAllowNone(m_allowNone);
        dialog->SetResourceType(kind, dynamicImages);
        dialog->AddSelectedName(current, 0);
        ok = dialog->Run();
        if (ok) chosen = dialog->GetSelectedName(0);
    }
    if (!watch.Alive()) return ok;
    if (ok) {
        VARIANT value = VARIANT::Bstr(chosen);
        SetValue(value, true, true);
    }
    // SetValue may have ended the row too, so the watch is asked a second time and the owner is
    // fetched anew.
    if (watch.Alive() && GetOwner()) GetOwner()->setFocus(Qt::OtherFocusReason);
    return ok;
}

void CResourcePropertyItem::OnButtonClicked(int controlId)
{
    if (controlId == kRowButtonId) Browse();
}

void CResourcePropertyItem::OnChar(const QRect&, int character)
{
    if (character == 13 || character == 32) Browse();
}

void CResourcePropertyItem::OnDelete(const QRect&)
{
    if (!m_allowNone) return;
    VARIANT empty = VARIANT::Bstr(std::string());
    SetValue(empty, true, true);
}
