/*
 * Fills a list of candidate ports from the panel's properties, its panel type and its code maps,
 * and checks a port before it becomes the value. Rebuild gathers the entries and then sets the
 * present value again over the new list. The setup port flag acts in two places, as Rebuild leaves
 * that port's entry out and SetValue refuses the port, so it has to be set before Rebuild.
 */
#include "ui/properties/rows/CQ8FnPortPropertyItem.h"

#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQXCodeMap.h"
#include "ui/properties/rows/CListDropDown.h"
#include "ui/properties/rows/CodeKinds.h"

#include <cstdio>
#include <vector>

namespace {

// Text, empty values and values that yield no integer count as 0, and Rebuild adds no IR port for
// a 0.
std::int32_t Number(const VARIANT& v)
{
    std::int64_t n = 0;
    if (v.vt() == VT_BSTR || v.IsEmpty() || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}

std::string Format(const char* format, std::int32_t a, std::int32_t b = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<int>(a), static_cast<int>(b));
    return text;
}

}  // namespace

CQ8FnPortPropertyItem::CQ8FnPortPropertyItem(const std::string& name, int style, std::uint32_t propertyId)
    : CListPropertyItem(name, style, VT_I4, propertyId)
{
    SetSortMode(kByValue);
}

HRESULT CQ8FnPortPropertyItem::Rebuild(std::int32_t panelId, std::int32_t pageId)
{
    RemoveAllEntries();
    m_panelId = panelId;
    m_pageId = pageId;
    if (panelId < 1 || m_documents == nullptr) return S_OK;
    const CQ7DocManager& dm = *m_documents;
    const auto panelNumber = [&](std::int32_t id) {
        VARIANT v;
        return dm.GetProperty(id, &v, panelId, 0, 0, 0, -1, 0) == S_OK ? Number(v) : 0;
    };
    if (m_offerSetupPort) {
        VARIANT setup;
        if (dm.GetProperty(kPropPanelSetupPort, &setup, panelId, 0, 0, 0, -1, 0) == S_OK && !setup.IsEmpty())
            AddEntry(Format("%d - setup port", Number(setup)), VARIANT::I4(Number(setup)), 0);
    }
    if (const std::int32_t port = panelNumber(kPropPanelOrv38KHzIrEmitterPort); port > 0)
        AddEntry(Format("%d - ORV 38KHz IR port", port), VARIANT::I4(port), 0);
    if (const std::int32_t port = panelNumber(kPropPanelOrv455KHzIrEmitterPort); port > 0)
        AddEntry(Format("%d - ORV 455KHz IR port", port), VARIANT::I4(port), 0);
    CQ7PPF type;
    if (CodeKinds::FindPanelType(dm, panelId, &type) == S_OK) {
        VARIANT count;
        // User IR ports are numbered from 1. An empty count reads as 0, so the loop does not run.
        type.GetUserIRCount(&count, 0);
        for (std::int32_t i = 1; i <= Number(count); ++i) {
            VARIANT port;
            if (dm.GetUserIRPort(panelId, &port, i) == S_OK && Number(port) > 0)
                AddEntry(Format("%d - User IR port %d", Number(port), i), VARIANT::I4(Number(port)), 0);
        }
    }
    std::vector<CQXCodeMap> maps;
    const HRESULT hr = CodeKinds::ReadCodeMaps(dm, panelId, CodeKinds::KindOf(static_cast<std::int32_t>(GetItemData())),
                                               &maps);
    // FAILED lets a positive result such as S_FALSE through, so the value is still set again
    // below.
    if (FAILED(hr)) return hr;
    // A map counts when its code is above 0, its port is at most 100 and its page id is below
    // 1002. The port limit concerns the list alone; SetValue does not test it.
    for (const CQXCodeMap& map : maps)
        if (map.Code() > 0 && map.Port() <= kMaxListedPort && map.PageId() < kFirstExternalHolder)
            AddEntry(std::to_string(map.Port()), VARIANT::I4(map.Port()), 0);
    // The base class is called directly, so the checks in this class's SetValue cannot turn down a
    // value the row already has.
    VARIANT current = GetValue();
    CListPropertyItem::SetValue(current, false, true);
    return S_OK;
}

bool CQ8FnPortPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    // The checks run on a copy, so the base class gets the value in the caller's type. The text
    // "-1" converts to -1 and is refused.
    VARIANT number = value;
    if (!number.IsEmpty() && VariantChangeType(&number, &number, 0, VT_I4) == S_OK && number.lVal() < 0) return false;
    if (!m_offerSetupPort && m_documents != nullptr && !value.IsEmpty()) {
        VARIANT setup;
        if (m_documents->GetProperty(kPropPanelSetupPort, &setup, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
            Number(setup) == Number(number))
            return false;
    }
    return CListPropertyItem::SetValue(value, notify, redraw);
}

void CQ8FnPortPropertyItem::OnDelete(const QRect& valueCell)
{
    // The row may be gone once the edit has begun, so watch is tested before IsEditing reads the
    // row.
    const CWatch watch = Watch();
    BeginEdit(valueCell);
    if (!watch.Alive() || !IsEditing()) return;
    CListPropertyEdit* edit = CListDropDown::Get().Edit(false);
    if (edit == nullptr) return;
    edit->setText(QStringLiteral("1"));
    AutoCompleteEditText(8);
}
