// The rows of the States list: which state property gets which row kind,
// the two Border Name rows, the video and setup-image rows, the opacity
// rule of the colour rows, and the rows that show and hide with others.
#include "ui/properties/states/CStatePropListCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7EffectDef.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CPositioningPropertyItem.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/CTreePropertyItem.h"
#include "ui/properties/rows/CValidatingTextPropertyItem.h"
#include "ui/properties/rows/PanelTypeRows.h"
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"
#include "ui/properties/states/CGradientColorsPropertyItem.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The dependency rules read iVal() only behind this test, so an empty value or one of another type
// falls into their branch for "no known number".
bool IsI2(const VARIANT& v) { return v.vt() == VT_I2; }

// The rows that start hidden.
bool StartsHidden(std::int32_t id)
{
    // These rows are inserted hidden, and a dependency rule run at the end of AddStateRows shows
    // them when the row that governs them asks for it. If that governing row was never made, they
    // stay hidden.
    switch (id) {
    case kPropStateVideoCropping:
    case kPropStateVideoTouchPassThru:
    case kPropStateStreamingSource:
    case kPropStateSecondaryFont:
    case kPropStateSecondaryFontSize:
    case kPropStateStretchSetupImages: return true;
    default: return false;
    }
}

// Fills the row from the descriptor's enumeration, which ends at the entry with a null name. On
// failure the entries added so far stay in the row; both callers then drop the whole row.
HRESULT AddEnumEntries(CListPropertyItem* row, const PROPERTYDESCRIPTOR& d)
{
    if (d.enumeration == nullptr) return S_OK;
    const auto vt = static_cast<VARTYPE>(d.valueType & 0xFFFF);
    for (const PROPERTYENUMENTRY* e = d.enumeration; e->name != nullptr; ++e) {
        if (e->hidden != 0) continue;
        VARIANT value = VARIANT::I4(e->value);
        // Each entry is converted to the property's own type, so that it has the same type as the
        // value MakeRow later sets on the row.
        const HRESULT hr = VariantChangeType(&value, &value, 0, vt);
        // A success code other than S_OK becomes E_FAIL here. CreateStateRow tests the code with
        // FAILED, so an S_FALSE passed on would be taken for "no row wanted" instead of an error.
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        row->AddEntry(e->name, value, 0);
    }
    return S_OK;
}

}  // namespace

// Says whether a colour row may offer opacity. Fills of a plain page never may; otherwise one
// button of type 6 or 8 among the selected ones is enough to refuse it for all.
bool CStatePropListCtrl::OpacityAllowed(bool fill) const
{
    if (fill && m_buttons.empty() && IsPlainPageId(m_pageId)) return false;
    CQ7DocManager* dm = m_services.docManager;
    for (const auto& [key, e] : m_buttons) {
        // Entries without a button have no type to ask for. A failed read leaves type at -1, which
        // does not forbid opacity.
        if (e.buttonId <= 0 || dm == nullptr) continue;
        VARIANT v;
        std::int64_t type = -1;
        if (dm->GetProperty(kPropButtonType, &v, m_panelId, EntryPage(e), e.buttonId, 0, -1, 0) == S_OK)
            v.GetInteger(type);
        if (type == 6 || type == 8) return false;
    }
    return true;
}

// The validator of both font size rows. It takes a 16-bit number or text, and strtol reads only
// the leading digits: "12pt" counts as 12, and text without leading digits as 0. A value of
// another type is refused without a message, one out of range with a message box.
bool CStatePropListCtrl::CheckFontSize(const VARIANT& value) const
{
    std::int32_t n = 0;
    if (value.vt() == VT_I2) {
        n = value.iVal();
    } else if (value.vt() == VT_BSTR) {
        n = static_cast<std::int32_t>(std::strtol(value.bstrVal().c_str(), nullptr, 10));
    } else {
        return false;
    }
    if (n >= kMinFontSize && n <= kMaxFontSize) return true;
    char text[128];
    std::snprintf(text, sizeof text, kFontSizeText, static_cast<int>(kMinFontSize), static_cast<int>(kMaxFontSize));
    ShowMessage(text, MB_OK | MB_ICONWARNING, kFontSizeCaption);
    return false;
}

// Works out what the Border Name rows offer for the selection. Afterwards m_borderStyle is a
// string if all buttons share one style, even an empty one, and an empty VARIANT if they differ;
// m_borderDefs holds the names that all the styles allow. Both must be set before the rows are
// created, because CreateStateRow and ShowBorderRows read them.
void CStatePropListCtrl::LoadBorderDefinitions()
{
    m_borderStyle = VARIANT();
    m_borderDefs.clear();
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return;
    // An empty style stands for no restriction and takes the names from GetBorderDefs. Definitions
    // whose name can't be read as a string are left out.
    const auto namesOf = [&](const std::string& style) {
        std::vector<CQ7BorderDef> defs;
        if (style.empty())
            dm->GetBorderDefs(&defs);
        else
            dm->GetBorderStyleDefs(style, &defs);
        std::vector<std::string> names;
        for (const CQ7BorderDef& d : defs) {
            VARIANT n;
            if (d.GetName(&n, 0) == S_OK && n.vt() == VT_BSTR) names.push_back(n.bstrVal());
        }
        return names;
    };
    if (m_buttons.empty()) {
        // A popup page gets the empty style with the unrestricted names, which makes
        // ShowBorderRows pick the tree. Other pages keep the cleared values from the top of the
        // method.
        if (IsPopupPageId(m_pageId)) {
            m_borderStyle = VARIANT::Bstr("");
            m_borderDefs = namesOf("");
        }
        return;
    }
    bool first = true;
    std::string running;
    for (const auto& [key, e] : m_buttons) {
        std::string style;
        if (e.buttonId > 0) {
            VARIANT v;
            // A failed read, or an entry without a button, counts as the empty style.
            if (dm->GetProperty(kPropButtonBorderStyle, &v, m_panelId, EntryPage(e), e.buttonId, 0, -1, 0) == S_OK &&
                v.vt() == VT_BSTR)
                style = v.bstrVal();
        }
        // The first entry sets the style and the starting names; later entries can only narrow
        // them.
        if (first) {
            first = false;
            running = style;
            m_borderStyle = VARIANT::Bstr(style);
            m_borderDefs = namesOf(style);
            continue;
        }
        if (style == running && m_borderStyle.vt() == VT_BSTR) continue;
        if (style != running || m_borderStyle.vt() != VT_BSTR) {
            // Once two styles differ, the shared style is given up for good and each later entry
            // narrows the names. With styles A, B and A the list starts with A's names, keeps
            // those that B has too, and the last A removes nothing more.
            m_borderStyle = VARIANT();
            running.clear();
            // An empty style puts no limit on the names, so it leaves the list as it is.
            if (!style.empty()) {
                const std::vector<std::string> theirs = namesOf(style);
                std::vector<std::string> kept;
                for (const std::string& n : m_borderDefs)
                    if (std::find(theirs.begin(), theirs.end(), n) != theirs.end()) kept.push_back(n);
                m_borderDefs = std::move(kept);
            }
        }
    }
}

// Rebuilds the entries of an existing Border Name list from m_borderDefs. A row that is null or
// not a list, such as the tree, is left alone.
void CStatePropListCtrl::FillBorderList(CPropertyItemBase* row)
{
    auto* list = dynamic_cast<CListPropertyItem*>(row);
    if (list == nullptr) return;
    // The value is read before the entries are removed and set again once the new ones are in
    // place, so the row's choice is carried over the rebuild.
    VARIANT keep = list->GetValue();
    list->RemoveAllEntries();
    list->AddEntry("none", VARIANT::Bstr(""), 0);
    for (const std::string& n : m_borderDefs) list->AddEntry(n, VARIANT::Bstr(n), 0);
    list->SetSortMode(CListPropertyItem::kByValue);
    list->SetValue(keep, false, true);
}

// Takes ownership of the row: it goes to the grid, below the parent if there is one, or is deleted
// if the grid refuses it. Callers must not touch the row after a false result. Only inserted rows
// enter m_rows, where FindRow looks them up by state and property id.
bool CStatePropListCtrl::InsertRow(CPropertyItemBase* row, std::int32_t state, std::int32_t propertyId,
                                   CPropertyItemBase* parent, bool hidden)
{
    const bool ok = parent != nullptr ? AddChildItem(parent, row, false, hidden, false)
                                      : InsertPropertyItem(row, false, hidden, false);
    if (!ok) {
        delete row;
        return false;
    }
    m_rows[RowKey(state, propertyId)] = row;
    return true;
}

// Makes the rows of one state from the children of its model item. The first real failure stops
// the loop and is returned, but rows made before it stay and still get their dependency rules;
// S_FALSE only means that a child has no row.
HRESULT CStatePropListCtrl::AddStateRows(const CQ7DataModelItem* item, std::int32_t state, CPropertyItemBase* parent)
{
    if (item == nullptr) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const HRESULT hr = CreateStateRow(item->ChildAt(i), state, parent);
        if (FAILED(hr)) {
            result = hr;
            break;
        }
    }
    // The dependency rules once, in their order.
    for (const std::int32_t id : {kPropStateBorderName, kPropStateFillType, kPropStateVideoFill,
                                  kPropStateTextJustification, kPropStateFont, kPropStateScaleSetupImages,
                                  kPropStateSecondaryFont}) {
        if (CPropertyItemBase* row = FindRow(state, id)) ApplyDependencyRule(row, row->GetValue());
    }
    // The border rule handles only the colour and tint mask rows. Which of the two Border Name
    // rows is visible depends on m_borderStyle and is settled here.
    if (FindRow(state, kPropStateBorderName) != nullptr) ShowBorderRows(state);
    return result;
}

// Makes and inserts the row of one model child. S_FALSE means that the child gets no row and the
// caller goes on; a failure code stops the caller.
HRESULT CStatePropListCtrl::CreateStateRow(const CQ7DataModelItem* child, std::int32_t state,
                                           CPropertyItemBase* parent)
{
    if (child == nullptr) return S_FALSE;
    const std::int32_t id = child->PropertyId();
    const std::int32_t flags = child->Flags();
    // Flag 1 gives an ordinary row and flag 2 a read-only one. Any other value gives none.
    if (flags != 1 && flags != 2) return S_FALSE;
    // Further bitmap entries go to the row the first one made.
    if (id == kPropStateBitmaps) {
        // For the first entry FindRow gives null and so does the cast; the code then runs on to
        // MakeRow, which creates the row and adds that entry.
        if (auto* bitmaps = dynamic_cast<CBitmapEntriesPropertyItem*>(FindRow(state, id))) {
            bitmaps->AddEntryFromModel(child);
            return S_OK;
        }
    }
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(id, &d) != S_OK || d == nullptr) return S_FALSE;
    const bool pageState = m_buttons.empty() && IsPlainPageId(m_pageId);
    if ((id == kPropStateBorderName || id == kPropStateBorderColor) && pageState) return S_FALSE;

    HRESULT failure = S_OK;
    if (id == kPropStateBorderName) {
        // The tree of all families first (hidden), then the list of the style.
        try {
            // Border Name gets two rows under one property. Both carry the plain id as item data,
            // and kSecondRowBit in the map key keeps the tree from replacing the list in m_rows.
            auto tree = std::make_unique<CTreePropertyItem>(d->name, VT_BSTR, static_cast<std::uint32_t>(id));
            tree->SetMaxVisibleRows(10);
            tree->AddNode("none", VARIANT::Bstr(""), nullptr);
            for (const auto& [family, members] : m_borderFamilies) {
                CTreePropertyItem::TreeNode* node = tree->AddNode(family, VARIANT(), nullptr);
                // A border that belongs to several families appears only under the first of them,
                // so each name leads to exactly one node.
                for (const std::string& m : members)
                    if (tree->FindNode(VARIANT::Bstr(m)) == nullptr) tree->AddNode(m, VARIANT::Bstr(m), node);
            }
            VARIANT v = child->Value();
            // A name the tree doesn't hold falls back to the "none" node, whose value is the empty
            // string.
            if (!tree->SetValue(v, false, false)) {
                VARIANT empty = VARIANT::Bstr("");
                tree->SetValue(empty, false, false);
            }
            if (flags == 2 || m_readOnly) tree->SetReadOnly(true);
            // The tree goes in hidden and the list visible; AddStateRows later calls
            // ShowBorderRows to choose between them. The pointer is released because InsertRow
            // owns the row from here on, even when it fails.
            if (!InsertRow(tree.release(), state, id | kSecondRowBit, parent, true)) return E_FAIL;
            auto list = std::make_unique<CListPropertyItem>(d->name, CListPropertyItem::kFixedList, VT_BSTR,
                                                            static_cast<std::uint32_t>(id));
            list->SetMaxVisibleRows(10);
            list->SetAddNewValues(false);
            list->AddEntry("none", VARIANT::Bstr(""), 0);
            for (const std::string& n : m_borderDefs) list->AddEntry(n, VARIANT::Bstr(n), 0);
            list->SetSortMode(CListPropertyItem::kByValue);
            VARIANT value = child->Value();
            // Unlike the tree, the list falls back to an empty VARIANT and not to "none". A border
            // outside the common names thus isn't shown as if there were no border.
            if (!list->SetValue(value, false, false)) {
                VARIANT empty;
                list->SetValue(empty, false, false);
            }
            if (flags == 2 || m_readOnly) list->SetReadOnly(true);
            return InsertRow(list.release(), state, id, parent, false) ? S_OK : E_FAIL;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    CPropertyItemBase* row = MakeRow(*d, *child, &failure);
    // MakeRow gives null both for a property that has no row here and for an error; only the
    // failure code tells them apart.
    if (row == nullptr) return FAILED(failure) ? failure : S_FALSE;
    if (flags == 2 || m_readOnly) row->SetReadOnly(true);
    // A word wrap row that is switched on stays editable even under flag 2, so it can still be
    // switched off. Once it is off, flag 2 locks it, and a read-only list locks it in either case.
    if (id == kPropStateWordWrap && !m_readOnly) {
        const VARIANT v = row->GetValue();
        if (v.vt() == VT_BOOL && v.boolVal() != VARIANT_FALSE) row->SetReadOnly(false);
    }
    return InsertRow(row, state, id, parent, StartsHidden(id)) ? S_OK : E_FAIL;
}

// Picks the row class for a property and fills it with the child's value. The caller owns the
// returned row until it passes it to InsertRow. Null with failure untouched means "no row", null
// with failure set means an error.
CPropertyItemBase* CStatePropListCtrl::MakeRow(const PROPERTYDESCRIPTOR& d, const CQ7DataModelItem& child,
                                               HRESULT* failure)
{
    const std::int32_t id = d.id;
    const auto vt = static_cast<VARTYPE>(d.valueType & 0xFFFF);
    const std::string name = d.name != nullptr ? d.name : "";
    const auto itemData = static_cast<std::uint32_t>(id);
    CQ7DocManager* dm = m_services.docManager;
    VARIANT value = child.Value();
    // Only a real value of another type is converted. Empty and null values pass unchanged, since
    // converting an empty one to a number would give a 0 that the model never held.
    if (!value.IsEmpty() && value.vt() != VT_NULL && vt != VT_EMPTY && value.vt() != vt)
        VariantChangeType(&value, &value, 0, vt);

    // Sets the value on a list whose entries are complete. If the list refuses it, the row gets an
    // empty value and not some other entry.
    const auto finishList = [&](CListPropertyItem* row, int maxRows) -> CPropertyItemBase* {
        row->SetMaxVisibleRows(maxRows);
        row->SetAddNewValues(false);
        VARIANT v = value;
        if (!row->SetValue(v, false, false)) {
            VARIANT empty;
            row->SetValue(empty, false, false);
        }
        return row;
    };
    const auto enumList = [&](int style) -> CPropertyItemBase* {
        auto row = std::make_unique<CListPropertyItem>(name, style, vt, itemData);
        const HRESULT hr = AddEnumEntries(row.get(), d);
        if (hr != S_OK) {
            *failure = hr;
            return nullptr;
        }
        return finishList(row.release(), 10);
    };
    const auto colour = [&](bool opacity) -> CPropertyItemBase* {
        // The border colour never offers opacity, and the fill colours also obey the plain page
        // rule of OpacityAllowed. The text and sub-page colours depend on the button types alone.
        auto* row = new CQ8ColorPropertyItem(name, value, m_panelId, itemData, dm);
        row->SetOpacityFlag(opacity);
        return row;
    };
    const auto number = [&]() -> CPropertyItemBase* {
        return new CTextPropertyItem(name, value, CTextPropertyItem::kNumber, vt, itemData);
    };

    try {
        switch (id) {
        case kPropStateTintmaskImage: return new CResourcePropertyItem(name, value, m_panelId, false, itemData, dm);
        case kPropStateSound: return new CResourcePropertyItem(name, value, m_panelId, true, itemData, dm);
        case kPropStateBorderColor: return colour(false);
        case kPropStateFillColor: return colour(OpacityAllowed(true));
        case kPropStateTextColor:
        case kPropStateTextEffectColor:
        case kPropStateSubPageLayoutColor: return colour(OpacityAllowed(false));
        case kPropStateFillGradientColors: {
            auto row = std::make_unique<CGradientColorsPropertyItem>(name, m_panelId, itemData, dm);
            row->SetOpacityFlag(OpacityAllowed(true));
            // The colours are taken in child order, and children of other kinds are skipped.
            for (std::int32_t i = 0; i < child.ChildCount(); ++i)
                if (child.ChildAt(i)->PropertyId() == kPropStateGradientColor) row->AddColor(child.ChildAt(i)->Value());
            return row.release();
        }
        case kPropStateGradientRadius:
        case kPropStateGradientCenterX:
        case kPropStateGradientCenterY:
        case kPropStateOverallOpacity: return number();
        case kPropStateVideoFill: {
            CListPropertyItem* row = CreateVideoFillRow(dm, m_panelId, name, vt, itemData);
            // When no video fill row can be made, null goes back without a failure code, so the
            // state simply has no such row.
            return row != nullptr ? finishList(row, 8) : nullptr;
        }
        case kPropStateVideoCropping: {
            // The user can pick a listed value or type a number here, unlike the fixed lists that
            // enumList makes.
            auto row = std::make_unique<CListPropertyItem>(name, CListPropertyItem::kEditableNumber, vt, itemData);
            row->SetAutoComplete(false);
            const HRESULT hr = AddEnumEntries(row.get(), d);
            if (hr != S_OK) {
                *failure = hr;
                return nullptr;
            }
            return finishList(row.release(), 10);
        }
        case kPropStateVideoTouchPassThru:
        case kPropStateWordWrap: {
            auto* row = new CListPropertyItem(name, CListPropertyItem::kYesNo, vt, itemData);
            VARIANT v = value;
            row->SetValue(v, false, false);
            return row;
        }
        case kPropStateStreamingSource:
            return new CTextPropertyItem(name, value, CTextPropertyItem::kText, vt, itemData);
        case kPropStateBitmaps: {
            auto row = std::make_unique<CBitmapEntriesPropertyItem>(name, m_panelId, itemData);
            row->AddEntryFromModel(&child);
            return row.release();
        }
        case kPropStateFont:
        case kPropStateSecondaryFont: return new CQ8FontPropertyItem(name, value, m_panelId, itemData, dm);
        case kPropStateFontSize:
        case kPropStateSecondaryFontSize: {
            auto* row = new Ravlin5::CValidatingTextPropertyItem(name, value, CTextPropertyItem::kNumber, vt, itemData);
            // The validator keeps a pointer to this list control, so the row must not be used
            // after the control is gone.
            row->SetValidator([this](const VARIANT& v) { return CheckFontSize(v) ? 1 : 0; });
            return row;
        }
        case kPropStateText: return new CStateTextPropertyItem(m_panelId, name, value, itemData, dm);
        case kPropStateTextXOffset:
        case kPropStateTextYOffset: return new CPositioningPropertyItem(name, value, itemData);
        case kPropStateTextEffect: {
            // The tree shows effect names, but its values are effect numbers, with 0 for "none".
            // Each family member is therefore looked up by name to get its number.
            auto row = std::make_unique<CTreePropertyItem>(name, vt, itemData);
            row->SetMaxVisibleRows(10);
            row->AddNode("none", VARIANT::I2(0), nullptr);
            for (const auto& [family, members] : m_effectFamilies) {
                CTreePropertyItem::TreeNode* node = row->AddNode(family, VARIANT(), nullptr);
                for (const std::string& m : members) {
                    const CQ7EffectDef* def = nullptr;
                    // A member without a definition or a usable number gets no node, while its
                    // family node stays even if it ends up empty.
                    if (dm == nullptr || dm->FindEffectDef(m, &def) != S_OK || def == nullptr) continue;
                    VARIANT n;
                    if (def->GetNumber(&n, 0) != S_OK || VariantChangeType(&n, &n, 0, VT_I2) != S_OK) continue;
                    // Members are compared by number here, so two names with the same number give
                    // one node, that of the first.
                    if (row->FindNode(n) == nullptr) row->AddNode(m, n, node);
                }
            }
            VARIANT v = value;
            if (!row->SetValue(v, false, false)) {
                VARIANT none = VARIANT::I2(0);
                row->SetValue(none, false, false);
            }
            return row.release();
        }
        case kPropStateScaleSetupImages:
        case kPropStateStretchSetupImages: {
            // Both setup image rows exist only on a panel with setup pages; elsewhere they are
            // left out without an error.
            if (!IsSetupPagesPanel(dm, m_panelId)) return nullptr;
            CPropertyItemBase* row = id == kPropStateScaleSetupImages ? number() : enumList(CListPropertyItem::kFixedList);
            // Without a designer callback, or when it answers false, the row is locked.
            // CreateStateRow doesn't undo this, because the only row it unlocks is word wrap.
            if (row != nullptr && !(m_services.setupPageDesigner && m_services.setupPageDesigner()))
                row->SetReadOnly(true);
            return row;
        }
        default: break;
        }
        // The enumeration is tested before the type, so a boolean property with its own entry
        // names shows those names and not Yes and No.
        if (d.enumeration != nullptr) return enumList(CListPropertyItem::kFixedList);
        if (vt == VT_BOOL) {
            auto* row = new CListPropertyItem(name, CListPropertyItem::kYesNo, vt, itemData);
            VARIANT v = value;
            row->SetValue(v, false, false);
            return row;
        }
        return new CTextPropertyItem(name, value, vt == VT_BSTR ? CTextPropertyItem::kText : CTextPropertyItem::kNumber,
                                     vt, itemData);
    } catch (const std::bad_alloc&) {
        *failure = E_OUTOFMEMORY;
        return nullptr;
    }
}

// ---- Dependent rows ----

void CStatePropListCtrl::ShowRows(std::int32_t state, std::int32_t first, std::int32_t second, bool show)
{
    // An id of 0 stands for "no second row", and ids without a row in this state are passed over.
    // Rules can therefore name rows that were never created.
    CRedrawScope lock(*this);
    for (const std::int32_t id : {first, second}) {
        if (id == 0) continue;
        if (CPropertyItemBase* row = FindRow(state, id)) ShowPropertyItem(row, show);
    }
}

// Shows exactly one of the two Border Name rows. A common but empty style gives the tree of all
// families; a common named style, or mixed styles, gives the list of allowed names.
void CStatePropListCtrl::ShowBorderRows(std::int32_t state)
{
    CPropertyItemBase* list = FindRow(state, kPropStateBorderName);
    CPropertyItemBase* tree = FindRow(state, kPropStateBorderName | kSecondRowBit);
    const bool treeShown = m_borderStyle.vt() == VT_BSTR && m_borderStyle.bstrVal().empty();
    if (list != nullptr) ShowPropertyItem(list, !treeShown);
    if (tree != nullptr) ShowPropertyItem(tree, treeShown);
}

// These are the ids that ApplyDependencyRule has a case for. A new rule needs its id here too, or
// a change made while changes are deferred would not be remembered for it.
bool CStatePropListCtrl::IsDependencyRow(std::int32_t id) const
{
    switch (id) {
    case kPropStateBorderName:
    case kPropStateFillType:
    case kPropStateVideoFill:
    case kPropStateFont:
    case kPropStateFontSize:
    case kPropStateTextJustification:
    case kPropStateSecondaryFont:
    case kPropStateScaleSetupImages: return true;
    default: return false;
    }
}

// Hands the font and size of a state to its text row. If one of the three rows is missing, or font
// or size has no single value of the expected type, the text row keeps the font it has.
void CStatePropListCtrl::ApplyTextFont(std::int32_t state)
{
    auto* text = dynamic_cast<CStateTextPropertyItem*>(FindRow(state, kPropStateText));
    CPropertyItemBase* font = FindRow(state, kPropStateFont);
    CPropertyItemBase* size = FindRow(state, kPropStateFontSize);
    if (text == nullptr || font == nullptr || size == nullptr) return;
    const VARIANT f = font->GetValue();
    const VARIANT s = size->GetValue();
    if (f.vt() != VT_BSTR || s.vt() != VT_I2) return;
    text->SetStateFont(f.bstrVal(), s.iVal());
    RedrawPropertyItem(text);
}

// Shows, hides or updates the rows that depend on this one, within the same state. The new value
// comes as an argument and the rules use it in place of the row's own, except the font rules,
// which read both rows, and the secondary font rule.
void CStatePropListCtrl::ApplyDependencyRule(CPropertyItemBase* row, const VARIANT& value)
{
    if (row == nullptr) return;
    const std::int32_t id = RowPropertyId(row);
    const std::int32_t state = RowState(row);
    switch (id) {
    case kPropStateBorderName: {
        // The colour row stays visible unless a definition is found that clearly says false, so an
        // unknown or mixed border doesn't hide it. The tint mask row appears only for the empty
        // name, which is "none".
        bool multi = true;
        if (value.vt() == VT_BSTR && m_services.docManager != nullptr) {
            const CQ7BorderDef* def = nullptr;
            VARIANT v;
            if (m_services.docManager->FindBorderDef(value.bstrVal(), &def) == S_OK && def != nullptr &&
                def->GetIsMultiColor(&v, 0) == S_OK && v.vt() == VT_BOOL)
                multi = v.boolVal() != VARIANT_FALSE;
        }
        ShowRows(state, kPropStateBorderColor, 0, multi);
        ShowRows(state, kPropStateTintmaskImage, 0, value.vt() == VT_BSTR && value.bstrVal().empty());
        return;
    }
    case kPropStateFillType: {
        // No known type or 0 shows the single fill colour. Type 1 shows the gradient colours with
        // radius and centre, and any other type, such as 2, the gradient colours alone.
        if (!IsI2(value) || value.iVal() == 0) {
            ShowRows(state, kPropStateFillColor, 0, true);
            ShowRows(state, kPropStateFillGradientColors, kPropStateGradientRadius, false);
            ShowRows(state, kPropStateGradientCenterX, kPropStateGradientCenterY, false);
        } else if (value.iVal() == 1) {
            ShowRows(state, kPropStateFillColor, 0, false);
            ShowRows(state, kPropStateFillGradientColors, kPropStateGradientRadius, true);
            ShowRows(state, kPropStateGradientCenterX, kPropStateGradientCenterY, true);
        } else {
            ShowRows(state, kPropStateFillColor, kPropStateGradientRadius, false);
            ShowRows(state, kPropStateGradientCenterX, kPropStateGradientCenterY, false);
            ShowRows(state, kPropStateFillGradientColors, 0, true);
        }
        return;
    }
    case kPropStateVideoFill: {
        // Streaming shows only its source row. An unknown value, 0 and kVideoFillDvqHst show none
        // of the three rows, and any other video shows cropping and touch pass-through.
        if (IsI2(value) && value.iVal() == kVideoFillStreaming) {
            ShowRows(state, kPropStateStreamingSource, 0, true);
            ShowRows(state, kPropStateVideoCropping, kPropStateVideoTouchPassThru, false);
        } else if (!IsI2(value) || value.iVal() == 0 || value.iVal() == kVideoFillDvqHst) {
            ShowRows(state, kPropStateStreamingSource, 0, false);
            ShowRows(state, kPropStateVideoCropping, kPropStateVideoTouchPassThru, false);
        } else {
            ShowRows(state, kPropStateStreamingSource, 0, false);
            ShowRows(state, kPropStateVideoCropping, kPropStateVideoTouchPassThru, true);
        }
        return;
    }
    case kPropStateFont:
    case kPropStateFontSize: ApplyTextFont(state); return;
    case kPropStateTextJustification: {
        // The X and Y offsets are shown only for justification 0.
        ShowRows(state, kPropStateTextXOffset, kPropStateTextYOffset, IsI2(value) && value.iVal() == 0);
        return;
    }
    case kPropStateSecondaryFont: {
        // This rule ignores the row's value and asks the first button for its component bits. Bit
        // 4 decides: 6 (4 + 2) shows both secondary font rows, 3 (2 + 1) hides them. With no
        // button or a failed read, components stays empty and the rows are hidden.
        VARIANT components;
        if (!m_buttons.empty() && m_services.docManager != nullptr) {
            const Entry& e = m_buttons.begin()->second;
            m_services.docManager->GetProperty(kPropButtonListviewComponents, &components, m_panelId, EntryPage(e),
                                               std::max(e.buttonId, 0), 0, -1, 0);
        }
        ShowRows(state, kPropStateSecondaryFont, kPropStateSecondaryFontSize,
                 components.vt() == VT_I4 && (components.lVal() & 4) != 0);
        return;
    }
    case kPropStateScaleSetupImages:
        ShowRows(state, kPropStateStretchSetupImages, 0, IsI2(value) && value.iVal() > 0);
        return;
    default: return;
    }
}

// Reacts to a changed row value. A pending replacement comes first, then deferral, and only then
// the dependency rule.
void CStatePropListCtrl::OnValueChanged(CPropertyItemBase* item, const VARIANT& value)
{
    if (m_replacement && item == m_replacementRow) {
        // The replacement is moved out and its row forgotten before SetValue, so a call that comes
        // back here for the new value runs the normal path and doesn't replace it again.
        std::unique_ptr<VARIANT> replacement = std::move(m_replacement);
        m_replacementRow = nullptr;
        item->SetValue(*replacement, false, true);
        return;
    }
    if (item == nullptr) return;
    if (m_changesDeferred) {
        // Only the row pointer is kept, not the value, and several changes to one row leave one
        // entry. Whoever works through the set must read the current value from the row, and the
        // row must still exist by then.
        if (IsDependencyRow(RowPropertyId(item))) m_deferredRows.insert(item);
        return;
    }
    ApplyDependencyRule(item, value);
}
