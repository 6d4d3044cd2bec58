/*
 * Keeps a data source and its mapping together as one change. Browse and OnDelete both go through
 * SetSourceValue, which asks the grid about the pair before storing either half. Asking the grid
 * or running a dialog may destroy the row, so a watch taken beforehand is checked before members
 * are used again.
 */
#include "ui/properties/rows/CDynDataSourcePropertyItem.h"

#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ8DynDataMapping.h"
#include "model/resources/CQ8DynamicData.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/rows/IResourceSelection.h"

#include <vector>
#include <cstdio>

CDynDataSourcePropertyItem::CDynDataSourcePropertyItem(const std::string& name, const VARIANT& value,
                                                       std::int32_t panelId, std::uint32_t propertyId,
                                                       std::uint32_t pairedPropertyId, CQ7DocManager* documents)
    : CResourcePropertyItem(name, value, panelId, false, propertyId, documents), m_pairedId(pairedPropertyId)
{
    if (m_valueText.empty()) m_valueText = "none";
}

CDynDataSourcePropertyItem::~CDynDataSourcePropertyItem() = default;

void CDynDataSourcePropertyItem::EnsureChild()
{
    CPropertyListCtrl* owner = GetOwner();
    // The child can only be added once the row is in a grid, so the constructor cannot do it; the
    // count keeps later calls from adding a second one.
    if (owner == nullptr || GetChildCount() > 0) return;
    // The mapping has no row of its own: its child carries the property id.
    auto* child = new CPropertyItemBase("Dynamic Data Mapping", VT_USERDEFINED, m_pairedId);
    owner->AddChildItem(this, child, false);
}

bool CDynDataSourcePropertyItem::SetSourceValue(const VARIANT& source, const VARIANT& mapping, bool validate,
                                                bool redraw)
{
    EnsureChild();
    const CWatch watch = Watch();
    // The grid is asked before anything is stored, so a refusal leaves source, mapping and text as
    // they were. A row without a grid has nobody to ask and takes the values.
    if (validate && GetOwner() != nullptr && !GetOwner()->OnPairedValueChanging(this, source, mapping)) return false;
    if (!watch.Alive()) return false;
    // A mapping that is not text is stored as an empty text, so m_mapping always holds a string
    // here.
    m_mapping = mapping.vt() == VT_BSTR ? mapping : VARIANT::Bstr("");
    VARIANT value = source;
    CResourcePropertyItem::SetValue(value, false, false);
    const std::string name = source.vt() == VT_BSTR ? source.bstrVal() : std::string();
    // Only the shown text becomes "none"; the stored value stays empty. This must follow the base
    // class's SetValue so that the text set here is the one that stays.
    m_valueText = name.empty() && !m_searchList ? std::string("none") : name;
    if (redraw) Redraw();
    return true;
}

bool CDynDataSourcePropertyItem::SetMappingValue(const VARIANT& mapping)
{
    if (mapping.vt() != VT_BSTR) return false;
    m_mapping = mapping;
    return true;
}

bool CDynDataSourcePropertyItem::Browse()
{
    const CWatch watch = Watch();
    const std::string current = m_value.vt() == VT_BSTR ? m_value.bstrVal() : std::string();
    bool ok = false;
    std::string chosen;
    {
        std::unique_ptr<IResourceSelection> dialog = MakeResourceSelection(m_panelId, GetOwner());
        if (!dialog) return false;
        dialog->SetResourceType(IResourceSelection::kDataSources, false);
        dialog->SetAllowNone(m_allowNone);
        dialog->AddSelectedName(current, 0);
        ok = dialog->Run();
        if (ok) chosen = dialog->GetSelectedName(0);
    }
    // The result tells whether the dialog was confirmed, not whether the value changed: a refused
    // source or one that is not found still returns true.
    if (!watch.Alive() || !ok) return ok;
    if (chosen.empty()) {
        SetSourceValue(VARIANT::Bstr(""), VARIANT::Bstr(""), true, true);
    } else {
        CQ8DynamicData* source = nullptr;
        if (m_documents != nullptr && m_documents->FindDynamicDataByName(m_panelId, chosen, &source) == S_OK &&
            source != nullptr) {
            if (source->CountMappingsOfType(kListviewMapping) > 0) {
                // With several list-view mappings the first one is taken; the user is not asked to
                // choose.
                CQ8DynDataMapping mapping;
                source->CopyFirstMappingOfType(kListviewMapping, &mapping);
                SetSourceValue(VARIANT::Bstr(chosen), VARIANT::Bstr(mapping.MappingName()), true, true);
            } else if (m_searchList) {
                SetSourceValue(VARIANT::Bstr(chosen), VARIANT::Bstr(""), true, true);
            } else {
                // The fixed text, "Listview" and the final zero take 78 bytes, so 128 beyond the
                // name is enough: a 10-character name needs 88 of 138.
                std::vector<char> text(chosen.size() + 128);
                std::snprintf(text.data(), text.size(), kNoMappingFormat, chosen.c_str(), "Listview");
                ShowUserMessage(text.data(), MB_OK | MB_ICONWARNING);
            }
        }
    }
    if (watch.Alive() && GetOwner()) GetOwner()->setFocus(Qt::OtherFocusReason);
    return ok;
}

void CDynDataSourcePropertyItem::OnDelete(const QRect&)
{
    if (m_allowNone) SetSourceValue(VARIANT::Bstr(""), VARIANT::Bstr(""), true, true);
}
