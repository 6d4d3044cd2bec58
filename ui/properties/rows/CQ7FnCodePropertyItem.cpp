/*
 * Offers the codes for a button's function on a given panel and port. Rebuild chooses between two
 * modes: on the panel's setup port a fixed list of system codes, split into basic and advanced,
 * and otherwise an editable number list filled from the code maps. The list button follows that
 * mode, switching groups in the first and assigning a free code in the second. SetValue ties a
 * value to the list and marks a stored one that the list lacks.
 */
#include "ui/properties/rows/CQ7FnCodePropertyItem.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQXCodeMap.h"
#include "ui/properties/rows/CodeKinds.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Empty, text and unconvertible values all give 0, so a caller that must tell them from a real 0
// has to test the variant itself.
std::int32_t Number(const VARIANT& v)
{
    std::int64_t n = 0;
    if (v.vt() == VT_BSTR || v.IsEmpty() || !v.GetInteger(n)) return 0;
    return static_cast<std::int32_t>(n);
}

}  // namespace

CQ7FnCodePropertyItem::CQ7FnCodePropertyItem(const std::string& name, int style, std::uint32_t propertyId)
    : CListPropertyItem(name, style, VT_I4, propertyId)
{
    SetSortMode(kByValue);
}

std::int32_t CQ7FnCodePropertyItem::MaxCode() const
{
    return GetItemData() == static_cast<std::uint32_t>(kPropButtonLevelCode) ? kMaxLevelCode : kMaxCode;
}

// Fills the system and reserved codes for one panel. The old ones are dropped first, so a failure
// cannot leave another panel's codes in place. The result of the last step is passed on, and
// Rebuild takes anything but S_OK as a failure.
HRESULT CQ7FnCodePropertyItem::LoadSystemCodes(std::int32_t panelId)
{
    m_systemCodes.clear();
    m_reserved.reset();
    m_loadedPanel = panelId;
    const CodeKinds::Kind kind = CodeKinds::KindOf(static_cast<std::int32_t>(GetItemData()));
    if (kind == CodeKinds::kNone || m_documents == nullptr) return E_UNEXPECTED;
    CQ7PPF type;
    HRESULT hr = CodeKinds::FindPanelType(*m_documents, panelId, &type);
    if (hr != S_OK) return hr;
    hr = CodeKinds::SystemCodes(type, kind, &m_systemCodes);
    if (hr != S_OK) return hr;
    try {
        m_reserved = std::make_unique<CQ7ReservedCodeSet>();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return CodeKinds::ReservedCodes(type, kind, m_reserved.get());
}

bool CQ7FnCodePropertyItem::IsReserved(std::int32_t code) const
{
    // Without a reserved set or a numeric port, or when the lookup fails, the code counts as not
    // reserved.
    if (m_reserved == nullptr || m_port.vt() != VT_I4) return false;
    VARIANT_BOOL reserved = VARIANT_FALSE;
    return m_reserved->IsCodeReserved(m_port.lVal(), code, &reserved) == S_OK && reserved != VARIANT_FALSE;
}

// Refills the list for a panel and port, reloading the system codes only when the panel changes.
// On an early return the list stays empty or partly set up, and the current value is not matched
// against it.
HRESULT CQ7FnCodePropertyItem::Rebuild(std::int32_t panelId, const VARIANT& port)
{
    RemoveAllEntries();
    m_unknown = false;
    if (panelId != m_loadedPanel) {
        const HRESULT hr = LoadSystemCodes(panelId);
        if (hr != S_OK) {
            // LoadSystemCodes records the panel before it loads, so without this reset a second
            // try for the same panel would skip loading.
            m_loadedPanel = 0;
            return hr;
        }
    }
    m_port = port;
    // A port stored as the text "3" becomes the number 3. One that cannot be converted is kept,
    // and the list then holds just "none".
    if (port.vt() != VT_EMPTY && port.vt() != VT_I4) {
        VARIANT number = port;
        if (VariantChangeType(&number, &number, 0, VT_I4) == S_OK) m_port = number;
    }
    m_panelId = panelId;
    if (panelId < 1 || m_documents == nullptr) return S_OK;
    VARIANT setup;
    m_documents->GetProperty(kPropPanelSetupPort, &setup, panelId, 0, 0, 0, -1, 0);
    // The IsEmpty test matters for port 0: Number turns an unset setup port into 0, which would
    // otherwise match.
    if (m_port.vt() == VT_I4 && Number(setup) == m_port.lVal() && !setup.IsEmpty()) {
        SetListStyle(kFixedList);
        m_systemMode = true;
        m_advancedShown = false;
        ListSystemCodes();
    } else {
        SetListStyle(kEditableNumber);
        m_systemMode = false;
        std::vector<std::int32_t> codes;
        if (m_port.vt() == VT_I4) {
            SetListButtonText(kAutoAssignText);
            std::vector<CQXCodeMap> maps;
            const HRESULT hr =
                CodeKinds::ReadCodeMaps(*m_documents, panelId, CodeKinds::KindOf(static_cast<std::int32_t>(GetItemData())),
                                        &maps);
            if (FAILED(hr)) return hr;
            codes.reserve(maps.size());
            // The port's reserved codes, gathered once rather than looked up
            // by port for every code.
            std::vector<std::int32_t> reserved;
            if (m_reserved != nullptr) {
                std::vector<CQ7CodeEntryEx> entries;
                m_reserved->GetEntries(&entries);
                for (const CQ7CodeEntryEx& e : entries)
                    if (e.Port() == m_port.lVal()) reserved.push_back(e.Code());
                std::sort(reserved.begin(), reserved.end());
            }
            const auto isReserved = [&reserved](std::int32_t code) {
                return !reserved.empty() && std::binary_search(reserved.begin(), reserved.end(), code);
            };
            for (const CQXCodeMap& map : maps) {
                if (map.Port() != m_port.lVal() || isReserved(map.Code())) continue;
                codes.push_back(map.Code());
                // With the flag set, a map at code 10 lists both 10 and 11.
                if (map.SecondFlag() != 0) codes.push_back(map.Code() + 1);
            }
            if (!std::is_sorted(codes.begin(), codes.end())) std::sort(codes.begin(), codes.end());
            // unique drops only neighbouring duplicates and so needs the sorted order: 10, 11, 11,
            // 12 becomes 10, 11, 12.
            codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        }
        // The codes come in ascending order and each once, none of them 0
        // ("none"): appended after "none" as they are, already in the row's
        // order, without a search for each one's place or twin.
        ReserveEntries(codes.size() + 1);
        AddEntry("none", VARIANT::I4(0), 0);
        for (const std::int32_t code : codes) {
            if (code < 0) AddValue(VARIANT::I4(code), 0);  // in its place, before "none"
            else if (code > 0) AppendNewEntry(std::to_string(code), VARIANT::I4(code));
        }
        if (m_port.vt() != VT_I4) SetListButtonText("");
    }
    // Setting the value again selects its entry in the new list or marks it unknown. It does not
    // notify, as the value itself has not changed.
    VARIANT current = GetValue();
    SetValue(current, false, true);
    return S_OK;
}

// Lists one group at a time, with "none" in both. The button carries the name of the other group,
// the one a click leads to.
void CQ7FnCodePropertyItem::ListSystemCodes()
{
    RemoveAllEntries();
    AddEntry("none", VARIANT::I4(0), 0);
    SetListButtonText(m_advancedShown ? kBasicCodesText : kAdvancedCodesText);
    for (const CQ7CodeEntry& entry : m_systemCodes)
        if ((entry.Advanced() != VARIANT_FALSE) == m_advancedShown)
            AddEntry(entry.Text(), VARIANT::I4(entry.Code()), 0);
}

// Returns the lowest code from 1 to max that is neither used nor reserved, or 0 if there is none.
// The used codes must be in ascending order; duplicates and values below 1 are stepped over. With
// 0, 1, 2, 4 used, 3 reserved and max 10, the result is 5.
std::int32_t CQ7FnCodePropertyItem::NextFreeCode(const std::vector<std::int32_t>& used,
                                                 const std::function<bool(std::int32_t)>& reserved, std::int32_t max)
{
    // One walk over the codes: a used code and a reserved one are skipped
    // alike, whichever order they come in.
    auto next = used.begin();
    for (std::int32_t code = 1; code <= max; ++code) {
        while (next != used.end() && *next < code) ++next;
        if (next != used.end() && *next == code) continue;
        if (reserved && reserved(code)) continue;
        return code;
    }
    return 0;
}

void CQ7FnCodePropertyItem::AutoAssign()
{
    if (m_panelId < 1 || m_port.vt() != VT_I4) return;
    std::vector<std::int32_t> used;
    used.reserve(GetEntryCount());
    // The entries stand in value order, as NextFreeCode needs, and "none" adds a harmless 0.
    // Rebuild leaves reserved codes out of the list, so they must be tested separately or they
    // would look free.
    for (std::size_t i = 0; i < GetEntryCount(); ++i) used.push_back(Number(GetEntry(i)->value));
    const std::int32_t max = MaxCode();
    const std::int32_t code = NextFreeCode(used, [this](std::int32_t c) { return IsReserved(c); }, max);
    if (code > 0) {
        VARIANT value = VARIANT::I4(code);
        SetValue(value, true, true);
        return;
    }
    const PROPERTYDESCRIPTOR* d = nullptr;
    const std::string name =
        FindPropertyDescriptor(static_cast<std::int32_t>(GetItemData()), &d) == S_OK && d && d->name ? d->name : "";
    char text[256];
    // snprintf cuts the message to 255 characters plus the terminator if the name is long.
    std::snprintf(text, sizeof text, kNoFreeCodeFormat, name.c_str(), static_cast<long>(m_port.lVal()),
                  static_cast<long>(max));
    ShowUserMessage(text, MB_OK | MB_ICONWARNING);
}

void CQ7FnCodePropertyItem::SwitchCodes()
{
    m_advancedShown = !m_advancedShown;
    ListSystemCodes();
    VARIANT current = GetValue();
    SetValue(current, false, true);
}

void CQ7FnCodePropertyItem::OnListButton()
{
    if (m_systemMode) SwitchCodes();
    else AutoAssign();
}

bool CQ7FnCodePropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    // The checks work on a converted copy, while the base gets the value in its own type. Negative
    // numbers are refused, and an empty value passes.
    VARIANT number = value;
    if (!number.IsEmpty() && VariantChangeType(&number, &number, 0, VT_I4) == S_OK && number.lVal() < 0) return false;
    if (m_systemMode && number.vt() == VT_I4) {
        for (const CQ7CodeEntry& entry : m_systemCodes)
            if (entry.Code() == number.lVal()) {
                // The list holds one group only, so a system code from the other group needs its
                // list shown before the base can find it.
                if ((entry.Advanced() != VARIANT_FALSE) != m_advancedShown) {
                    m_advancedShown = !m_advancedShown;
                    ListSystemCodes();
                }
                break;
            }
    }
    m_unknown = false;
    if (CListPropertyItem::SetValue(value, notify, redraw)) return true;
    // With notify set, a value the base refuses is an error; without it, the value is taken as
    // already stored and is kept.
    if (notify) return false;
    // A stored value the list does not hold stays as it is, marked.
    SelectEntry(nullptr, false, false);
    // This goes past CListPropertyItem, which has just refused the value. Redrawing waits until
    // m_unknown is set, or the mark would be missing.
    if (!CPropertyItemBase::SetValue(value, false, false)) return false;
    m_unknown = !value.IsEmpty();
    if (redraw) Redraw();
    return true;
}

std::string CQ7FnCodePropertyItem::GetValueText() const
{
    // A selected entry wins over the mark. An unknown 42 shows as the prefix followed by 42, and a
    // value that cannot become text shows the prefix alone.
    if (GetCurrentEntry() != nullptr) return GetCurrentEntry()->text;
    if (m_unknown) {
        VARIANT text = GetValue();
        if (VariantChangeType(&text, &text, 0, VT_BSTR) == S_OK) return kUnknownPrefix + std::string(text.bstrVal());
        return kUnknownPrefix;
    }
    return CListPropertyItem::GetValueText();
}
