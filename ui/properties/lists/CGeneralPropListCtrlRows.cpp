// The rows of the General and Programming lists: which property gets which
// row kind and choices, read-only marks, and the rows that show and hide
// with the values of others.
#include "ui/properties/lists/CGeneralPropListCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "model/resources/CQ7SliderDef.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CDynDataSourcePropertyItem.h"
#include "ui/properties/lists/CAppParametersPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CDropGroupPropertyItem.h"
#include "ui/properties/rows/CListViewComponentsPropertyItem.h"
#include "ui/properties/rows/CQ7FnCodePropertyItem.h"
#include "ui/properties/rows/CQ7SysCodePropertyItem.h"
#include "ui/properties/rows/CQ8FnPortPropertyItem.h"
#include "ui/properties/rows/CSubPageSetPropertyItem.h"
#include "ui/properties/rows/CodeKinds.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/CTreePropertyItem.h"
#include "ui/properties/rows/CWeightingPropertyItem.h"

#include <QMetaObject>

#include <algorithm>
#include <new>

namespace {

// The first four constants and kMultiStateBargraph are values of kPropButtonType; the other three
// belong to the feedback, value direction and popup type properties. They are 16-bit because
// several rules compare them directly with the iVal of a VT_I2 value.
constexpr std::int16_t kTextInputButton = 5;
constexpr std::int16_t kListBoxButton = 10;
constexpr std::int16_t kSubPageViewButton = 11;
constexpr std::int16_t kExternalButton = 12;
constexpr std::int16_t kMultiStateBargraph = 3;
constexpr std::int16_t kMomentaryFeedback = 4;
constexpr std::int16_t kTouchMapDirection = 2;
constexpr std::int16_t kAppWindowPopup = 3;

// Reads a number out of a variant. Strings are turned down even if they hold digits, and so is an
// empty value. On failure *out is left as it was, so a caller can preset it to a value that
// matches nothing, as the value direction case does with -1. Values wider than 32 bits are cut.
bool AsInt(const VARIANT& v, std::int32_t* out)
{
    std::int64_t n = 0;
    if (v.vt() == VT_BSTR || v.IsEmpty() || !v.GetInteger(n)) return false;
    *out = static_cast<std::int32_t>(n);
    return true;
}

// Strict on purpose of type: an empty variant or an integer 1 counts as false, so a property that
// could not be read is treated as not set.
bool IsTrue(const VARIANT& v) { return v.vt() == VT_BOOL && v.boolVal() != VARIANT_FALSE; }

bool IsPortProperty(std::int32_t id)
{
    // An id added here must have its code property at the next id up: CodeOfPort adds one, and
    // MakeRow subtracts one to find the port row of a code row.
    return id == kPropPageAddressPort || id == kPropPageChannelPort || id == kPropButtonAddressPort ||
           id == kPropButtonChannelPort || id == kPropButtonLevelPort;
}

// Ports are ruled out explicitly, so a port property never gets a system-code twin in
// AddPropertyRow, whatever kind KindOf reports for it.
bool IsCodeProperty(std::int32_t id) { return CodeKinds::KindOf(id) != CodeKinds::kNone && !IsPortProperty(id); }

// The code property that goes with a port property (the next id).
std::int32_t CodeOfPort(std::int32_t portId) { return portId + 1; }

// The dependent-row rules run in this order when rows are built.
constexpr std::int32_t kDependentOrder[] = {
    kPropButtonLevelFunction,   kPropButtonSliderName,      kPropButtonCursorName,     kPropButtonValueDirection,
    kPropButtonDisplayType,     kPropButtonDragDropType,    kPropPageShowEffect,       kPropPageHideEffect,
    kPropPageCollapseDirection, kPropButtonChannelPort,     kPropButtonAddressPort,    kPropButtonLevelPort,
    kPropButtonLevelCode,       kPropPageChannelPort,       kPropPageAddressPort,      kPropButtonLevelControlType,
    kPropButtonScrollBar,       kPropButtonFilterEnabled,   kPropButtonListviewComponents,
};

// Consulted only while changes are deferred, to decide which rows UpdateDependentRows remembers in
// m_deferredUpdates. A property that gets a new case in UpdateDependentRows needs an entry here
// too, or its change is not remembered during a deferral.
bool HasDependentRule(std::int32_t id)
{
    switch (id) {
    case kPropPagePopupType:
    case kPropButtonOverrideGlobalSettings:
    case kPropPageShowEffect:
    case kPropPageHideEffect:
    case kPropPageAddressPort:
    case kPropPageChannelPort:
    case kPropButtonAddressPort:
    case kPropButtonChannelPort:
    case kPropButtonLevelPort:
    case kPropPageAddressCode:
    case kPropPageChannelCode:
    case kPropButtonAddressCode:
    case kPropButtonChannelCode:
    case kPropButtonLevelCode:
    case kPropPageCollapseDirection:
    case kPropButtonDragDropType:
    case kPropButtonValueDirection:
    case kPropButtonLevelControlType:
    case kPropButtonLevelFunction:
    case kPropButtonCursorName:
    case kPropButtonSliderName:
    case kPropButtonDisplayType:
    case kPropButtonOrientation:
    case kPropButtonScrollBar:
    case kPropButtonListviewComponents:
    case kPropButtonFilterEnabled: return true;
    default: return false;
    }
}

// The visible entries of an enumeration as entries of a list row, values in
// the property's type; skip says which values to leave out.
template <typename Skip>
HRESULT AddEnumEntries(CListPropertyItem* row, const PROPERTYDESCRIPTOR& d, Skip skip)
{
    if (d.enumeration == nullptr) return S_OK;
    const auto vt = static_cast<VARTYPE>(d.valueType & 0xFFFF);
    // The table has no count; an entry with a null name ends it.
    for (const PROPERTYENUMENTRY* e = d.enumeration; e->name != nullptr; ++e) {
        if (e->hidden != 0 || skip(e->value)) continue;
        VARIANT value = VARIANT::I4(e->value);
        // Entries are made as VT_I4 and then converted to the property's own type. Rules that test
        // for VT_I2 before looking at a value depend on this type: a two-byte property with entry
        // 3 has to yield VT_I2 3, not VT_I4 3.
        const HRESULT hr = VariantChangeType(&value, &value, 0, vt);
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        row->AddEntry(e->name, value, 0);
    }
    return S_OK;
}

}  // namespace

// Takes over the row in either case. If the list refuses it, the row is deleted here, so a caller
// must not touch its pointer after false. On success the row is also indexed in m_rows, which
// FindTwin searches.
bool CGeneralPropListCtrl::InsertRow(CPropertyItemBase* row, std::int32_t propertyId, bool hidden)
{
    if (!InsertPropertyItem(row, false, hidden)) {
        delete row;
        return false;
    }
    // The id is widened through an unsigned 32-bit value, so a key with the top bit set stays
    // positive in 64 bits. FindTwin widens the same way; both have to match or twins are not
    // found.
    m_rows[static_cast<std::int64_t>(static_cast<std::uint32_t>(propertyId))] = row;
    return true;
}

// Builds one row per usable child of a panel, page or button tree, then sets which rows show.
// Children without a row report S_FALSE and are passed over. The first real failure ends the loop,
// but rows already inserted stay and still get their visibility; the failure is returned at the
// end.
HRESULT CGeneralPropListCtrl::BuildRows(const CQ7DataModelItem* tree)
{
    if (tree == nullptr) return E_INVALIDARG;
    CRedrawScope lock(*this);
    const std::int32_t id = tree->PropertyId();
    if (id != kPropPanelPanel && id != kPropPagePage && id != kPropButtonButton) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
        const HRESULT hr = AddPropertyRow(tree->ChildAt(i));
        if (FAILED(hr)) {
            result = hr;
            break;
        }
    }
    if (GetPropertyItemCount() > 0) {
        if (CPropertyItemBase* popupType = FindRow(kPropPagePopupType)) {
            const VARIANT v = popupType->GetValue();
            // The popup type row is hidden for an app window popup (3) and for an empty value.
            // With VT_I2 0 it shows, with VT_I2 3 it does not.
            const bool shown = v.vt() == VT_I2 ? v.iVal() != kAppWindowPopup : !v.IsEmpty();
            ShowPropertyItem(popupType, shown);
        }
        // Runs after all rows exist, since a rule may read or hide rows inserted later than its
        // own. Where two rules touch the same row, the later one decides: the effect rules come
        // before the collapse direction, which can hide their rows again, and the ports come
        // before the level control type, which can hide the level port and its code.
        for (const std::int32_t rule : kDependentOrder)
            if (CPropertyItemBase* row = FindRow(rule)) UpdateDependentRows(row, row->GetValue());
    }
    return result;
}

// Makes the row for one child. S_FALSE means that the property gets no row in this list: its
// descriptor is unknown, it belongs to another pane, its flags are neither 1 nor 2, or MakeRow has
// none for it. BuildRows goes on after S_FALSE and stops only at a failure code.
HRESULT CGeneralPropListCtrl::AddPropertyRow(const CQ7DataModelItem* item)
{
    if (item == nullptr) return E_INVALIDARG;
    const std::int32_t id = item->PropertyId();
    const std::int32_t flags = item->Flags();
    const PROPERTYDESCRIPTOR* d = nullptr;
    const HRESULT found = FindPropertyDescriptor(id, &d);
    if (FAILED(found)) return found;
    if (found != S_OK || d == nullptr) return S_FALSE;
    if (d->pane != m_kind || (flags != 1 && flags != 2)) return S_FALSE;
    HRESULT failure = S_OK;
    CPropertyItemBase* row = id == kPropPageAppParameters ? MakeAppParametersRow(*d, item) : MakeRow(*d, item->Value(), &failure);
    // A null row alone is no error. Only a code stored in failure turns it into one, which lets a
    // single property drop out without ending the whole build.
    if (row == nullptr) return FAILED(failure) ? failure : S_FALSE;
    // Flags of 2 mark this one property read-only; m_allReadOnly does so for every row made here.
    if (flags == 2 || m_allReadOnly) row->SetReadOnly(true);
    if (!InsertRow(row, id)) return E_FAIL;
    if (IsCodeProperty(id)) {
        // The system-code tree stands in for the code row on the setup port.
        auto* twin = new CQ7SysCodePropertyItem(m_services.docManager, m_panelId, row->GetName(),
                                                 static_cast<std::uint32_t>(id));
        VARIANT v = item->Value();
        twin->SetValue(v, false, false);
        if (flags == 2 || m_allReadOnly) twin->SetReadOnly(true);
        // The twin carries the same property id as its item data but is indexed under the id with
        // kTwinKeyBit set, so FindRow by plain id keeps finding the code row. It starts hidden;
        // ShowCodeRows later picks which of the two is seen.
        if (!InsertRow(twin, static_cast<std::int32_t>(static_cast<std::uint32_t>(id) | kTwinKeyBit), true))
            return E_FAIL;
    }
    return S_OK;
}

// Chooses the row class and its choices from the property id, and falls back on the value type for
// ids without a case. The caller owns the returned row. Null with *failure untouched means no row;
// null with a failure code in it means the build has to stop. Rows are held in unique_ptr where a
// later step can still bail out.
CPropertyItemBase* CGeneralPropListCtrl::MakeRow(const PROPERTYDESCRIPTOR& d, const VARIANT& itemValue,
                                                 HRESULT* failure)
{
    const std::int32_t id = d.id;
    const auto vt = static_cast<VARTYPE>(d.valueType & 0xFFFF);
    const std::string name = d.name != nullptr ? d.name : "";
    const auto noSkip = [](std::int32_t) { return false; };
    CQ7DocManager* dm = m_services.docManager;
    VARIANT value = itemValue;

    // A fixed list: entries first, then the value.
    const auto finishList = [&](CListPropertyItem* row, int maxRows) -> CPropertyItemBase* {
        if (maxRows > 0) row->SetMaxVisibleRows(maxRows);
        VARIANT v = value;
        // Entries have to be in place before this point, because the value is matched against
        // them. A value the row turns down leaves the row empty rather than showing some other
        // entry.
        if (!row->SetValue(v, true, true)) {
            VARIANT empty;
            row->SetValue(empty, false, false);
        }
        return row;
    };
    // Fixed list from the descriptor's enumeration. The skip callback gets each visible entry's
    // number and returns true to leave it out. A conversion error goes to *failure and so ends the
    // build.
    const auto enumList = [&](int maxRows, auto skip) -> CPropertyItemBase* {
        auto row = std::make_unique<CListPropertyItem>(name, CListPropertyItem::kFixedList, vt, id);
        const HRESULT hr = AddEnumEntries(row.get(), d, skip);
        if (hr != S_OK) {
            *failure = hr;
            return nullptr;
        }
        return finishList(row.release(), maxRows);
    };

    try {
        switch (id) {
        case kPropPageAppParameters:
        case kPropButtonDynamicDataMapping:
            // Their rows come with the application-parameter and
            // data-source rows; the mapping travels with its source.
            return nullptr;
        case kPropPagePopupType: return enumList(2, noSkip);
        case kPropPageGroup: {
            auto row = std::make_unique<CListPropertyItem>(name, CListPropertyItem::kEditableText, vt, id);
            row->SetSortMode(CListPropertyItem::kByValue);
            row->AddEntry("none", VARIANT::Bstr(""), 0);
            std::vector<CQ7PopupGroup> groups;
            const HRESULT hr = dm != nullptr ? dm->GetPopupGroupList(m_panelId, &groups) : E_POINTER;
            // Without the group list the row is left out, but *failure stays clear, so the other
            // rows are still built.
            if (FAILED(hr)) return nullptr;
            for (const CQ7PopupGroup& g : groups) {
                VARIANT n;
                if (g.GetNameValue(&n, 0) == S_OK && n.vt() == VT_BSTR) row->AddEntry(n.bstrVal(), n, 0);
            }
            return finishList(row.release(), 10);
        }
        case kPropPageShowEffect:
        case kPropPageHideEffect: {
            auto row = std::make_unique<CListPropertyItem>(name, CListPropertyItem::kFixedList, vt, id);
            row->SetSortMode(CListPropertyItem::kByValue);
            row->AddEntry("none", VARIANT::I2(0), 0);
            const std::string word = id == kPropPageShowEffect ? "From" : "To";
            for (const EffectDef& e : m_effects) {
                std::string text = e.name;
                // Effect names carry the placeholder %FT, so one name serves both lists: a name
                // like "Slide %FT Left" reads "Slide From Left" in the show list and "Slide To
                // Left" in the hide list. The search resumes at the inserted word, which has no
                // placeholder of its own, so the loop ends.
                for (std::size_t at = text.find("%FT"); at != std::string::npos; at = text.find("%FT", at))
                    text.replace(at, 3, word);
                row->AddEntry(text, VARIANT::I2(static_cast<std::int16_t>(e.number)), 0);
            }
            row->SetMaxVisibleRows(10);
            VARIANT v = value;
            // An effect that is not in the list falls back to 0, "none", and not to an empty
            // value. ApplyEffectRule shows all position and time rows for empty but hides them for
            // 0.
            if (!row->SetValue(v, true, true)) {
                VARIANT none = VARIANT::I2(0);
                row->SetValue(none, false, false);
            }
            return row.release();
        }
        case kPropPageShowEffectXPos:
        case kPropPageHideEffectXPos:
        case kPropPageShowEffectYPos:
        case kPropPageHideEffectYPos: {
            const bool x = id == kPropPageShowEffectXPos || id == kPropPageHideEffectXPos;
            auto row = std::make_unique<CListPropertyItem>(name, CListPropertyItem::kEditableNumber, vt, id);
            // Offers the two screen edges as named positions while other numbers can still be
            // typed. On a panel 1024 wide the X list holds "screen left" for 0 and "screen right"
            // for 1024; the Y list uses the height.
            row->SetAddNewValues(false);
            VARIANT screen;
            if (dm != nullptr)
                dm->GetProperty(x ? kPropPanelScreenWidth : kPropPanelScreenHeight, &screen, m_panelId, 0, 0, 0, -1,
                                0);
            row->AddEntry(x ? "screen left" : "screen top", VARIANT::I2(0), 0);
            // The far edge is converted to VT_I2 like the near one. If that fails, for instance
            // because the number does not fit in 16 bits, the list keeps only the near edge.
            if (VariantChangeType(&screen, &screen, 0, VT_I2) == S_OK)
                row->AddEntry(x ? "screen right" : "screen bottom", screen, 0);
            return finishList(row.release(), 10);
        }
        case kPropPageCollapseDirection:
        case kPropPageWindowType: return enumList(7, noSkip);
        case kPropButtonType: {
            std::int32_t current = 0;
            // A list box button cannot change its type: its list is cut down to the list box entry
            // and the row is made read-only below. Other buttons lose the text input entry (5) or
            // the sub-page view entry (11) when the panel type does not support it.
            const bool listBox = AsInt(value, &current) && current == kListBoxButton;
            // Both start as true, so if the panel type cannot be read or found, neither entry is
            // removed.
            bool textEntry = true, subPageViews = true;
            VARIANT typeName;
            if (dm != nullptr &&
                dm->GetProperty(kPropPanelPanelType, &typeName, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
                typeName.vt() == VT_BSTR) {
                std::string text = typeName.bstrVal();
                CQ7PPF ppf;
                if (dm->FindPanelType(&text, &ppf, VARIANT_FALSE) == S_OK) {
                    textEntry = ppf.HasTextEntryButtons() != VARIANT_FALSE;
                    subPageViews = ppf.HasSubPageView() != VARIANT_FALSE;
                }
            }
            CPropertyItemBase* row = enumList(10, [&](std::int32_t v) {
                if (listBox) return v != kListBoxButton;
                return (v == kTextInputButton && !textEntry) || (v == kSubPageViewButton && !subPageViews);
            });
            if (row != nullptr && listBox) row->SetReadOnly(true);
            return row;
        }
        case kPropButtonBorderStyle: {
            auto row = std::make_unique<CTreePropertyItem>(name, vt, id);
            row->SetMaxVisibleRows(10);
            row->AddNode("none", VARIANT::Bstr(""), nullptr);
            for (const auto& [family, members] : m_borderFamilies) {
                // Family nodes carry an empty value and only group the tree. The members below
                // them hold their own name as the value, and that is what the property stores.
                CTreePropertyItem::TreeNode* node = row->AddNode(family, VARIANT(), nullptr);
                for (const std::string& member : members) row->AddNode(member, VARIANT::Bstr(member), node);
            }
            VARIANT v = value;
            if (!row->SetValue(v, true, true)) {
                VARIANT empty = VARIANT::Bstr("");
                row->SetValue(empty, false, false);
            }
            return row.release();
        }
        case kPropButtonFeedback: {
            bool noMomentary = false;
            for (const auto& [key, t] : m_targets) {
                // One button is enough: a single external button (12) without input functionality
                // among the targets removes momentary feedback (4) for the whole selection.
                // Targets that are not buttons are passed over. An input setting that cannot be
                // read counts as off.
                if (t.buttonId <= 0 || dm == nullptr) continue;
                VARIANT type, input;
                dm->GetProperty(kPropButtonType, &type, m_panelId, TargetPage(t), t.buttonId, 0, -1, 0);
                dm->GetProperty(kPropButtonInputFunctionality, &input, m_panelId, TargetPage(t), t.buttonId, 0, -1,
                                0);
                std::int32_t n = 0;
                if (AsInt(type, &n) && n == kExternalButton && !IsTrue(input)) noMomentary = true;
            }
            return enumList(10, [&](std::int32_t v) { return noMomentary && v == kMomentaryFeedback; });
        }
        case kPropButtonValueDirection: {
            // The opposite test to the feedback case: every target must be a multi-state bargraph
            // (3) for the touch map direction (2) to be offered. An empty selection starts as
            // false, and a page target or an unreadable type fails AsInt and clears the flag.
            bool allMultiStateBargraphs = !m_targets.empty();
            for (const auto& [key, t] : m_targets) {
                VARIANT type;
                std::int32_t n = -1;
                if (t.buttonId > 0 && dm != nullptr)
                    dm->GetProperty(kPropButtonType, &type, m_panelId, TargetPage(t), t.buttonId, 0, -1, 0);
                if (!AsInt(type, &n) || n != kMultiStateBargraph) allMultiStateBargraphs = false;
            }
            return enumList(10, [&](std::int32_t v) { return v == kTouchMapDirection && !allMultiStateBargraphs; });
        }
        case kPropButtonCursorName:
        case kPropButtonSliderName: {
            auto row = std::make_unique<CListPropertyItem>(name, CListPropertyItem::kFixedList, vt, id);
            row->SetSortMode(CListPropertyItem::kByValue);
            row->AddEntry("none", VARIANT::Bstr(""), 0);
            for (const std::string& n : id == kPropButtonCursorName ? m_cursorNames : m_sliderNames)
                row->AddEntry(n, VARIANT::Bstr(n), 0);
            return finishList(row.release(), 10);
        }
        case kPropButtonAnchorPosition: {
            auto row = std::make_unique<Ravlin5::CWeightingPropertyItem>(name, CListPropertyItem::kFixedList, vt, id);
            row->SetDocManager(dm);
            // With several targets the entries come from the first one in key order. SetTarget has
            // to come before SetValue, since the value is matched against the entries. A negative
            // button id is passed as 0.
            const Target first = m_targets.empty() ? Target{} : m_targets.begin()->second;
            if (FAILED(row->SetTarget(m_panelId, TargetPage(first), std::max(first.buttonId, 0), &d))) return nullptr;
            VARIANT v = value;
            if (!row->SetValue(v, true, true)) {
                VARIANT empty;
                row->SetValue(empty, false, false);
            }
            return row.release();
        }
        case kPropButtonTouchMap:
            return new CResourcePropertyItem(name, value, m_panelId, false, static_cast<std::uint32_t>(id), dm);
        case kPropButtonDynamicDataSource:
            return new CDynDataSourcePropertyItem(name, value, m_panelId, static_cast<std::uint32_t>(id),
                                                  kPropButtonDynamicDataMapping, dm);
        case kPropButtonCursorColor:
        case kPropButtonSliderColor: {
            auto* row = new CQ8ColorPropertyItem(name, value, m_panelId, static_cast<std::uint32_t>(id), dm);
            row->SetOpacityFlag(false);
            return row;
        }
        case kPropButtonListviewItemLayout: return enumList(6, noSkip);
        case kPropPageAddressPort:
        case kPropPageChannelPort:
        case kPropButtonAddressPort:
        case kPropButtonChannelPort:
        case kPropButtonLevelPort: {
            auto row = std::make_unique<CQ8FnPortPropertyItem>(name, CListPropertyItem::kEditableNumber,
                                                               static_cast<std::uint32_t>(id));
            row->SetDocManager(dm);
            VARIANT v = value;
            row->SetValue(v, false, false);
            // Unlike the popup group list, a port list that cannot be built sets *failure and
            // stops BuildRows.
            const HRESULT hr = row->Rebuild(m_panelId, m_pageId);
            if (FAILED(hr)) {
                *failure = hr;
                return nullptr;
            }
            row->SetMaxVisibleRows(10);
            return row.release();
        }
        case kPropPageAddressCode:
        case kPropPageChannelCode:
        case kPropButtonAddressCode:
        case kPropButtonChannelCode:
        case kPropButtonLevelCode: {
            auto row = std::make_unique<CQ7FnCodePropertyItem>(name, CListPropertyItem::kEditableNumber,
                                                               static_cast<std::uint32_t>(id));
            row->SetDocManager(dm);
            row->SetMaxVisibleRows(10);
            VARIANT v = value;
            row->SetValue(v, false, false);
            // The codes on offer depend on the port, so the port row at id - 1 is looked up for
            // its current value. If it has not been inserted yet, the code row is built for an
            // empty port; the port's dependent rule rebuilds it once all rows exist.
            CPropertyItemBase* port = FindRow(id - 1);
            row->Rebuild(m_panelId, port != nullptr ? port->GetValue() : VARIANT());
            return row.release();
        }
        case kPropButtonDropGroup: {
            auto row = std::make_unique<Ravlin5::CDropGroupPropertyItem>(m_panelId, name, CListPropertyItem::kFixedList,
                                                                         vt, static_cast<std::uint32_t>(id), dm);
            return finishList(row.release(), 10);
        }
        case kPropButtonListviewComponents: {
            auto* row = new Ravlin5::CListViewComponentsPropertyItem(name, vt, static_cast<std::uint32_t>(id), dm);
            row->SetPanelId(m_panelId);
            VARIANT v = value;
            row->SetValue(v, false, false);
            return row;
        }
        case kPropButtonSubPageSet: {
            auto row = std::make_unique<Ravlin5::CSubPageSetPropertyItem>(name, CListPropertyItem::kFixedList, vt, id);
            row->SetDocManager(dm);
            // The panel has to be set before finishList hands over the value. On failure the row
            // is left out without stopping the build.
            if (FAILED(row->SetPanel(&m_panelId))) return nullptr;
            return finishList(row.release(), 10);
        }
        case kPropPageDescription:
        case kPropButtonDescription:
            return new CTextPropertyItem(name, value, CTextPropertyItem::kMultiLine, vt, static_cast<std::uint32_t>(id));
        case kPropButtonPassword:
            // The password row never shows the value: it opens empty.
            return new CTextPropertyItem(name, value, CTextPropertyItem::kPassword, vt, static_cast<std::uint32_t>(id));
        case kPropButtonPasswordCharacter: {
            auto* row = new CTextPropertyItem(name, value, CTextPropertyItem::kText, vt, static_cast<std::uint32_t>(id));
            row->SetMaxLength(1);
            return row;
        }
        default: break;
        }
        // Ids without a case of their own are decided by type, and the enumeration is tested
        // first: a property with named values gets a list whatever its type. After that VT_BOOL
        // gives a yes/no list, VT_BSTR a text row and anything else a number row.
        if (d.enumeration != nullptr) return enumList(10, noSkip);
        if (vt == VT_BOOL) {
            auto* row = new CListPropertyItem(name, CListPropertyItem::kYesNo, vt, static_cast<std::uint32_t>(id));
            VARIANT v = value;
            row->SetValue(v, true, true);
            return row;
        }
        const int mode = vt == VT_BSTR ? CTextPropertyItem::kText : CTextPropertyItem::kNumber;
        return new CTextPropertyItem(name, value, mode, vt, static_cast<std::uint32_t>(id));
    } catch (const std::bad_alloc&) {
        *failure = E_OUTOFMEMORY;
        return nullptr;
    }
}

// ---- Dependent rows ----

void CGeneralPropListCtrl::Show(std::int32_t propertyId, bool show)
{
    // Quietly does nothing if the row is absent, so rules can name rows of other object kinds
    // without checking.
    if (CPropertyItemBase* row = FindRow(propertyId)) ShowPropertyItem(row, show);
}

CPropertyItemBase* CGeneralPropListCtrl::FindTwin(std::int32_t codeId) const
{
    const auto twin = m_rows.find(static_cast<std::int64_t>(static_cast<std::uint32_t>(codeId) | kTwinKeyBit));
    return twin != m_rows.end() ? twin->second : nullptr;
}

// Shows at most one row of a code and its twin, or hides both. Code rows with a twin have to be
// shown and hidden through here and not through Show, which reaches only the code row and would
// leave both visible in system mode.
void CGeneralPropListCtrl::ShowCodeRows(std::int32_t codeId, bool show)
{
    CPropertyItemBase* code = FindRow(codeId);
    CPropertyItemBase* twin = FindTwin(codeId);
    const auto* codeRow = dynamic_cast<const CQ7FnCodePropertyItem*>(code);
    // On the setup port the system-code tree stands in for the code row.
    const bool system = twin != nullptr && codeRow != nullptr && codeRow->IsSystemCodeMode();
    if (code != nullptr) ShowPropertyItem(code, show && !system);
    if (twin != nullptr) ShowPropertyItem(twin, show && system);
}

// Sets the X, Y and time rows of the show or hide effect. Empty shows all three. For a positive
// number, valuesUsed says which positions matter: 1 is X, 2 is Y, 3 is both, so an effect with 2
// shows Y and time and hides X. An effect number missing from m_effects shows only the time. Zero,
// or a value of another type, hides all three.
void CGeneralPropListCtrl::ApplyEffectRule(std::int32_t effectId, const VARIANT& value)
{
    const bool show = effectId == kPropPageShowEffect;
    const std::int32_t x = show ? kPropPageShowEffectXPos : kPropPageHideEffectXPos;
    const std::int32_t y = show ? kPropPageShowEffectYPos : kPropPageHideEffectYPos;
    const std::int32_t time = show ? kPropPageShowEffectTime : kPropPageHideEffectTime;
    if (value.IsEmpty()) {
        Show(x, true);
        Show(y, true);
        Show(time, true);
        return;
    }
    if (value.vt() == VT_I2 && value.iVal() > 0) {
        const auto def = std::find_if(m_effects.begin(), m_effects.end(),
                                      [&](const EffectDef& e) { return e.number == value.iVal(); });
        const std::int32_t used = def != m_effects.end() ? def->valuesUsed : 0;
        Show(x, used == 1 || used == 3);
        Show(y, used == 2 || used == 3);
        Show(time, true);
        return;
    }
    Show(x, false);
    Show(y, false);
    Show(time, false);
}

// Applies the effect of one row's value on the rows around it. The value is passed in separately
// and is used for the row itself, while the values of other rows are read from those rows. Port
// and code rows are handled first, because they also drive a partner row; after that only the
// level port and level code go on to the switch.
void CGeneralPropListCtrl::UpdateDependentRows(CPropertyItemBase* row, const VARIANT& value)
{
    if (row == nullptr) return;
    const std::int32_t id = static_cast<std::int32_t>(row->GetItemData());
    // While changes are deferred the row is only remembered and nothing is shown, hidden or
    // rebuilt. The set keeps a row once, however often it changes.
    if (m_changesDeferred && HasDependentRule(id)) m_deferredUpdates.insert(row);
    std::int32_t n = 0;
    switch (id) {
    case kPropPagePopupType:
    case kPropButtonOverrideGlobalSettings:
        // These two properties call for a rebuild through PostRebuild instead of single rows being
        // toggled. The m_inRebuild test keeps a rebuild from asking for another one.
        if (!m_inRebuild && !m_changesDeferred) PostRebuild();
        return;
    default: break;
    }
    if (m_changesDeferred) return;
    if (IsPortProperty(id)) {
        if (auto* code = dynamic_cast<CQ7FnCodePropertyItem*>(FindRow(CodeOfPort(id)))) {
            // Rebuilding replaces the choices for the new port, so the current code is saved first
            // and set again afterwards. This comes before ShowCodeRows, which asks the code row
            // whether it is in system-code mode.
            VARIANT current = code->GetValue();
            code->Rebuild(m_panelId, value);
            code->SetValue(current, false, true);
        }
        // The code follows its port: a hidden port row hides the code row and its twin as well.
        ShowCodeRows(CodeOfPort(id), !row->IsHidden());
        if (id != kPropButtonLevelPort) return;
    } else if (IsCodeProperty(id)) {
        // Copies the new code to the twin, so both agree when a port change swaps them. The test
        // against row avoids setting the value again on the very row that is being handled.
        if (CPropertyItemBase* twin = FindTwin(id); twin != nullptr && twin != row) {
            VARIANT v = value;
            twin->SetValue(v, false, true);
        }
        if (id != kPropButtonLevelCode) return;
    }
    switch (id) {
    case kPropPageShowEffect:
    case kPropPageHideEffect: {
        CPropertyItemBase* collapse = FindRow(kPropPageCollapseDirection);
        VARIANT c = collapse != nullptr ? collapse->GetValue() : VARIANT::I2(0);
        // An effect matters only when the page does not collapse. With a collapse direction above
        // 0, or an empty one, the position and time rows are left alone, as the collapse rule has
        // hidden them. A missing collapse row counts as 0.
        const bool collapsible = c.IsEmpty() || (AsInt(c, &n) && n > 0);
        if (collapse == nullptr || !collapsible) ApplyEffectRule(id, value);
        return;
    }
    case kPropPageCollapseDirection: {
        // Collapse settings and effects exclude each other. A direction of 1 shows the offset and
        // show-open rows and hides both effects with their six detail rows. A direction of 0 does
        // the reverse, and the detail rows are worked out again from each effect's current value
        // instead of simply being shown.
        const bool collapsible = value.IsEmpty() || (value.vt() == VT_I2 && value.iVal() > 0);
        Show(kPropPageCollapseOffset, collapsible);
        Show(kPropPageShowOpen, collapsible);
        Show(kPropPageShowEffect, !collapsible);
        Show(kPropPageHideEffect, !collapsible);
        if (collapsible) {
            for (const std::int32_t hidden : {kPropPageShowEffectXPos, kPropPageShowEffectYPos, kPropPageShowEffectTime,
                                              kPropPageHideEffectXPos, kPropPageHideEffectYPos, kPropPageHideEffectTime})
                Show(hidden, false);
        } else {
            for (const std::int32_t effect : {kPropPageShowEffect, kPropPageHideEffect})
                if (CPropertyItemBase* e = FindRow(effect)) ApplyEffectRule(effect, e->GetValue());
        }
        return;
    }
    case kPropButtonDragDropType:
        // Only a VT_I2 value other than 1 hides the drop group; an empty value leaves it visible.
        Show(kPropButtonDropGroup, !(value.vt() == VT_I2 && value.iVal() != 1));
        return;
    case kPropButtonValueDirection:
        Show(kPropButtonTouchMap, value.vt() == VT_I2 && value.iVal() == kTouchMapDirection);
        return;
    case kPropButtonLevelControlType: {
        // Type 0 hides all level rows, 1 shows them without the repeat time, and 2 or more shows
        // the repeat time too. A value that is not VT_I2, such as an empty one, counts as the
        // widest case and shows everything.
        const bool on = value.vt() != VT_I2 || value.iVal() != 0;
        const bool relative = value.vt() != VT_I2 || (value.iVal() != 0 && value.iVal() != 1);
        for (const std::int32_t shown : {kPropButtonLevelPort, kPropButtonLevelControlValue, kPropButtonRangeLow,
                                         kPropButtonRangeHigh, kPropButtonRangeTimeUp, kPropButtonRangeTimeDown})
            Show(shown, on);
        Show(kPropButtonLevelControlRepeatTime, relative);
        ShowCodeRows(kPropButtonLevelCode, on);
        return;
    }
    case kPropButtonLevelFunction: {
        if (value.vt() != VT_I2) return;
        // Functions 3 and 4 use the drag increment in place of the two range times. Function 0
        // hides all three, and the remaining ones show the times. Any other value type leaves the
        // rows as they are.
        const bool drag = value.iVal() == 3 || value.iVal() == 4;
        Show(kPropButtonRangeDragIncrement, drag);
        Show(kPropButtonRangeTimeUp, !drag && value.iVal() != 0);
        Show(kPropButtonRangeTimeDown, !drag && value.iVal() != 0);
        return;
    }
    case kPropButtonLevelPort:
    case kPropButtonLevelCode: {
        CPropertyItemBase* portRow = FindRow(kPropButtonLevelPort);
        CPropertyItemBase* codeRow = FindRow(kPropButtonLevelCode);
        if (portRow == nullptr || codeRow == nullptr) {
            Show(kPropButtonLevelAux, false);
            return;
        }
        // Either the port or the code may have just changed, so the changed one is taken from the
        // argument and the other from its row.
        const VARIANT port = id == kPropButtonLevelPort ? value : portRow->GetValue();
        const VARIANT code = id == kPropButtonLevelCode ? value : codeRow->GetValue();
        std::int32_t c = 0;
        // A code of 0 counts as not set. A text code counts as set, since AsInt turns strings
        // down. The aux row then needs a code that is set and a port that is neither empty nor the
        // setup port.
        const bool codeSet = !code.IsEmpty() && !(AsInt(code, &c) && c == 0);
        Show(kPropButtonLevelAux, !port.IsEmpty() && !(port == m_setupPort) && codeSet);
        return;
    }
    case kPropButtonCursorName:
    case kPropButtonSliderName: {
        const bool cursor = id == kPropButtonCursorName;
        // The colour row is hidden only when there is reason to: the definition is found and is
        // not multi-colour, or there is no document manager to ask. A value that is not a string,
        // a name that cannot be resolved and a multi-colour definition all show it.
        bool show = value.vt() != VT_BSTR;
        if (!show && m_services.docManager != nullptr) {
            VARIANT multi;
            if (cursor) {
                const CQ7CursorDef* def = nullptr;
                show = m_services.docManager->FindCursorDef(value.bstrVal(), &def) != S_OK || def == nullptr ||
                       (def->GetIsMultiColor(&multi, 0) == S_OK && IsTrue(multi));
            } else {
                const CQ7SliderDef* def = nullptr;
                show = m_services.docManager->FindSliderDef(value.bstrVal(), &def) != S_OK || def == nullptr ||
                       (def->GetIsMultiColor(&multi, 0) == S_OK && IsTrue(multi));
            }
        }
        Show(cursor ? kPropButtonCursorColor : kPropButtonSliderColor, show);
        return;
    }
    case kPropButtonDisplayType:
        Show(kPropButtonInputMask, !(value.vt() == VT_I2 && value.iVal() == 1));
        return;
    case kPropButtonOrientation:
        if (auto* anchor = dynamic_cast<Ravlin5::CWeightingPropertyItem*>(FindRow(kPropButtonAnchorPosition))) {
            // The anchor choices depend on the orientation, so they are rebuilt and the current
            // value is set again on the new entries. If the rebuild fails, the value is not set
            // again.
            if (SUCCEEDED(anchor->RebuildEntries())) {
                VARIANT v = anchor->GetValue();
                anchor->SetValue(v, false, true);
            }
        }
        return;
    case kPropButtonScrollBar:
        if (value.vt() == VT_BOOL) Show(kPropButtonScrollBarOffset, IsTrue(value));
        return;
    case kPropButtonListviewComponents:
        if (value.vt() == VT_I4) {
            // The value is a bit mask. Bit 2 or bit 4 brings up the primary partition, but only
            // bit 4 brings up the secondary: 2 shows the primary alone, 4 or 6 shows both, 1 shows
            // neither.
            Show(kPropButtonPrimaryPartition, (value.lVal() & 6) != 0);
            Show(kPropButtonSecondaryPartition, (value.lVal() & 4) != 0);
        }
        return;
    case kPropButtonFilterEnabled:
        if (value.vt() == VT_BOOL) Show(kPropButtonFilterHeight, IsTrue(value));
        return;
    default: return;
    }
}
