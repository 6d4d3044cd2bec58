/*
 * Shows a grabbed property tree in a grid with one heading per category and per button state, and
 * one read-only row per listed property whose check mark says whether that property gets painted.
 * Populate clears the previous fill, makes the rows through CreatePropertyRow and lets
 * HideInapplicableRows take away those that the other grabbed values rule out. Rows are found
 * again by state and property id through m_rows, and lead back to their tree item through m_items.
 * OnCheckChanged writes a tick into that item's second value, so the caller's tree carries the
 * choice and has to outlive the fill.
 */
#include "ui/tools/painter/CPainterListCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7EffectDef.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "model/resources/CQ7SliderDef.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/PanelTypeRows.h"
#include "ui/properties/states/CBitmapEntriesPropertyItem.h"
#include "ui/properties/states/CGradientColorsPropertyItem.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Category kinds.
constexpr std::int32_t kGeneral = 0;
// Populate compares these kinds with the pane number of a property's descriptor, so they have to
// agree with the dictionary; a pane that matches neither Programming nor Events lands under
// General.
constexpr std::int32_t kProgramming = 1;
constexpr std::int32_t kEvents = 2;
constexpr std::int32_t kFirstPopupPageId = 502;

// Leans on the numeric order of the ids: the state container itself is excluded, the last state
// property included.
bool IsStateProperty(std::int32_t id) { return id > kPropStateState && id <= kPropStateStretchSetupImages; }

// Reads 16-bit and 32-bit signed integers; every other type, an empty value included, gives the
// fallback.
std::int32_t Number(const VARIANT& v, std::int32_t fallback = -1)
{
    if (v.vt() == VT_I2) return v.iVal();
    if (v.vt() == VT_I4) return v.lVal();
    return fallback;
}

// The colour pairs (first, second) of the headings and rows of General,
// of Programming and Events, and of the states.
constexpr COLORREF Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
// The enumerators index kGroupColours, so both have to keep the same order.
enum ColourGroup { kGeneralColours = 0, kProgrammingColours, kStateColours };
struct GroupColours {
    COLORREF heading[2];
    COLORREF row[2];
};
constexpr GroupColours kGroupColours[] = {
    {{Rgb(214, 215, 207), Rgb(182, 183, 175)}, {Rgb(228, 234, 223), Rgb(196, 202, 191)}},
    {{Rgb(214, 220, 212), Rgb(182, 188, 180)}, {Rgb(228, 234, 234), Rgb(196, 202, 202)}},
    {{Rgb(218, 214, 226), Rgb(186, 182, 194)}, {Rgb(232, 233, 242), Rgb(200, 201, 210)}},
};

// The first colour is the background of a row as it stands, ticked or not,
// the second that of a selected row; the texts keep the grid's colours.
void ColourHeading(CPropertyItemBase* heading, ColourGroup group)
{
    const GroupColours& c = kGroupColours[group];
    heading->SetColourOverride(CPropertyItemBase::NameNormal, c.heading[0], kNoColour);
    heading->SetColourOverride(CPropertyItemBase::NameSelected, c.heading[1], kNoColour);
    heading->SetColourOverride(CPropertyItemBase::NameSelectedNoFocus, c.heading[1], kNoColour);
}

void ColourRow(CPropertyItemBase* row, ColourGroup group)
{
    // The loop below reaches the two selected looks as first + 1 and first + 2, which holds as
    // long as the grid's enumerators for a cell state stay consecutive.
    const GroupColours& c = kGroupColours[group];
    // Each state of a cell comes as normal, selected, selected without focus.
    for (int first : {CPropertyItemBase::NameNormal, CPropertyItemBase::NameDisabled, CPropertyItemBase::NameRequired,
                      CPropertyItemBase::ValueNormal, CPropertyItemBase::ValueDisabled,
                      CPropertyItemBase::ValueReadOnly}) {
        row->SetColourOverride(first, c.row[0], kNoColour);
        row->SetColourOverride(first + 1, c.row[1], kNoColour);
        row->SetColourOverride(first + 2, c.row[1], kNoColour);
    }
}

// "Is Multi Color" of a cursor, slider or border definition.
template <typename Def>
bool IsMultiColor(const Def& def)
{
    // A definition that gives no answer, or one that is not VT_BOOL, counts as single-colour, and
    // HideInapplicableRows then hides the colour row.
    VARIANT multi;
    return def.GetIsMultiColor(&multi, 0) == S_OK && multi.vt() == VT_BOOL && multi.boolVal() != VARIANT_FALSE;
}

// Button types 1 and 3 number their states; for other types the first two read "Off" and "On" and
// later ones are numbered. With type 0, states 1, 2 and 3 become "Off", "On" and "State 3". The
// title is also the key under which Populate remembers whether a heading was expanded.
std::string StateTitle(std::int32_t n, std::int32_t buttonType)
{
    char text[32];
    if (buttonType == 1 || buttonType == 3 || n > 2)
        std::snprintf(text, sizeof text, "State %ld", static_cast<long>(n));
    else
        std::snprintf(text, sizeof text, "%s", n == 1 ? "Off" : "On");
    return text;
}

// The properties offered for an application window and for a high-channel
// button (whose states offer only the listed ones).
const std::set<std::int32_t> kAppWindowIds = {kPropPageLeft, kPropPageTop, kPropPageWidth, kPropPageHeight,
                                              kPropPageWindowType, kPropButtonDescription};
// The state container has to be in this set, because Populate applies it before it looks inside a
// state; without it the button's states would be dropped whole.
const std::set<std::int32_t> kHighChannelIds = {kPropButtonName, kPropButtonDescription, kPropButtonBorderStyle,
                                                kPropStateState};
const std::set<std::int32_t> kHighChannelStateIds = {
    kPropStateNumber,      kPropStateDrawOrder,         kPropStateBorderName,   kPropStateBorderColor,
    kPropStateFillColor,   kPropStateTextColor,         kPropStateOverallOpacity, kPropStateTextJustification,
    kPropStateTextEffect,  kPropStateWordWrap,          kPropStateMarqueeDirection, kPropStateMarqueeRepeat};

}  // namespace

CPainterListCtrl::CPainterListCtrl(CQ7DocManager* docManager, QWidget* parent)
    : CPropertyListCtrl(parent), m_docManager(docManager)
{
    SetEmptyText(kEmptyText);
}

// Both maps and the category list hold plain pointers into the grid and the tree, so they are
// emptied together with the grid; a later lookup would otherwise return rows of the previous fill.
void CPainterListCtrl::ResetContent()
{
    CPropertyListCtrl::ResetContent();
    m_tree = nullptr;
    m_source = CTargID();
    m_stateCount = 0;
    m_pageGrabbed = false;
    m_setupPagesPanel = false;
    m_rows.clear();
    m_items.clear();
    m_categories.clear();
}

// Finds a heading by its exact title, the first match in order of creation, or null.
CPropertyCategory* CPainterListCtrl::Category(const std::string& title) const
{
    for (CPropertyCategory* c : m_categories)
        if (c->GetName() == title) return c;
    return nullptr;
}

// Takes a "Panel" tree, of which the first child is shown, or a "Page" or "Button" tree directly.
// Anything else, a null tree, an empty panel or a panel id below 1 gives E_INVALIDARG before the
// grid is touched, so the previous fill stays.
HRESULT CPainterListCtrl::Populate(CQ7DataModelItem* tree, const CTargID& source, bool checkable)
{
    if (!tree || source.PanelID() < 1) return E_INVALIDARG;
    CQ7DataModelItem* shown = nullptr;
    if (tree->PropertyId() == kPropPanelPanel)
        shown = tree->ChildCount() > 0 ? tree->ChildAt(0) : nullptr;
    else if (tree->PropertyId() == kPropPagePage || tree->PropertyId() == kPropButtonButton)
        shown = tree;
    if (!shown) return E_INVALIDARG;

    // The argument checks that can return early all come before this line, so drawing is switched
    // on again at the end.
    SetRedraw(false);
    // The categories keep their expanded state across fills.
    std::map<std::string, bool> expanded;
    // Has to run before ResetContent, which empties m_categories.
    for (CPropertyCategory* c : m_categories) expanded[c->GetName()] = c->IsExpanded();
    ResetContent();
    m_tree = tree;
    // The source, m_setupPagesPanel and m_pageGrabbed have to be set before the first row is made,
    // since CreatePropertyRow reads them to decide which rows exist.
    m_source = source;
    // The setup-image rows exist only where setup pages are designed.
    m_setupPagesPanel = IsSetupPagesPanel(m_docManager, source.PanelID()) && setupPagesEnabled && setupPagesEnabled();

    // A target with an item id is held by that item, otherwise by its page.
    const std::int32_t holder = source.ItemID() > 0 ? source.ItemID() : source.PageID();
    const std::int32_t button = source.ButtonID();
    m_pageGrabbed = button <= 0;
    const bool appWindow = m_docManager && button <= 0 && m_docManager->IsAppWindow(source.PanelID(), holder);
    const bool highChannel = m_docManager && button >= 1 &&
                             m_docManager->IsHighChannelGeneralButton(source.PanelID(), holder, button);
    const auto makeCategory = [&](const std::string& title, std::int32_t kind, ColourGroup colours) {
        auto* category = new CPropertyCategory(title, static_cast<std::uint32_t>(kind));
        category->SetCheckBox(checkable);
        category->SetCheck(0);
        ColourHeading(category, colours);
        return category;
    };
    CPropertyCategory* general = makeCategory("General", kGeneral, kGeneralColours);
    InsertPropertyItem(general);
    m_categories.push_back(general);
    CPropertyCategory* programming = nullptr;
    // Without this heading a property of the Programming pane that passes the filter falls back to
    // General.
    if (!appWindow && !highChannel) {
        programming = makeCategory("Programming", kProgramming, kProgrammingColours);
        InsertPropertyItem(programming);
        m_categories.push_back(programming);
    }
    CPropertyCategory* events = nullptr;
    // The size of this list numbers the states, so they count from 1 in tree order whatever their
    // own number property says.
    std::vector<CPropertyCategory*> states;
    std::int32_t buttonType = 0;

    for (std::int32_t i = 0; i < shown->ChildCount(); ++i) {
        CQ7DataModelItem* child = shown->ChildAt(i);
        const std::int32_t id = child->PropertyId();
        if (appWindow && !kAppWindowIds.count(id)) continue;
        if (highChannel && !kHighChannelIds.count(id)) continue;
        // The type is picked up on the way through the children, so it has to come before the
        // states in the tree: a state met earlier is titled as for type 0.
        if (id == kPropButtonType) buttonType = Number(child->Value(), 0);
        if (id == kPropStateState) {
            const std::int32_t n = static_cast<std::int32_t>(states.size()) + 1;
            CPropertyCategory* state = makeCategory(StateTitle(n, buttonType), kGeneral, kStateColours);
            // States share the General kind, so the 1-based state number in the owner data is what
            // tells their headings apart.
            state->SetOwnerData(reinterpret_cast<void*>(static_cast<std::intptr_t>(n)));
            states.push_back(state);
            m_categories.push_back(state);
            InsertPropertyItem(state);
            for (std::int32_t s = 0; s < child->ChildCount(); ++s) {
                CQ7DataModelItem* entry = child->ChildAt(s);
                if (highChannel && !kHighChannelStateIds.count(entry->PropertyId())) continue;
                // The number has no row of its own, as the heading already tells which state it
                // is.
                if (entry->PropertyId() == kPropStateNumber) continue;
                CPropertyItemBase* row = CreatePropertyRow(entry, n, checkable);
                if (!row) continue;
                ColourRow(row, kStateColours);
                AddChildItem(state, row);
            }
            continue;
        }
        // State 0 marks the properties of the page or button itself; real states start at 1, so
        // the keys in m_rows cannot clash.
        CPropertyItemBase* row = CreatePropertyRow(child, 0, checkable);
        if (!row) continue;
        const PROPERTYDESCRIPTOR* d = nullptr;
        const std::int32_t pane = FindPropertyDescriptor(id, &d) == S_OK && d ? d->pane : 0;
        CPropertyCategory* into = general;
        if (pane == kProgramming && programming) {
            into = programming;
        } else if (pane == kEvents) {
            // Made on first need, so a grab without event properties shows no empty heading, and
            // inserted after the loop so that it stands below the states.
            if (!events) events = makeCategory("Events", kEvents, kProgrammingColours);
            into = events;
        }
        ColourRow(row, into == general ? kGeneralColours : kProgrammingColours);
        AddChildItem(into, row);
    }
    if (events) {
        InsertPropertyItem(events);
        m_categories.push_back(events);
    }
    m_stateCount = static_cast<std::int32_t>(states.size());
    for (CPropertyCategory* c : m_categories) {
        // A title not present in the previous fill starts expanded.
        auto was = expanded.find(c->GetName());
        if (was == expanded.end() || was->second)
            Expand(c);
        else
            Collapse(c);
    }
    // Runs when all rows exist, because the value of one property decides whether the row of
    // another is shown.
    HideInapplicableRows();
    SetRedraw(true);
    return S_OK;
}

// Returns null when the property gets no new row, which callers treat as a skip. Otherwise the row
// type is chosen by id first, then by an enumeration in the dictionary, then by value type. The
// order of the tests matters: an id with its own editor would otherwise be caught by the general
// cases at the end.
CPropertyItemBase* CPainterListCtrl::CreatePropertyRow(CQ7DataModelItem* item, std::int32_t state, bool checkable)
{
    if (!item) return nullptr;
    const std::int32_t id = item->PropertyId();
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(id, &d) != S_OK || !d || d->listed != 1) return nullptr;
    if (id == kPropPageName) return nullptr;
    if ((id == kPropStateScaleSetupImages || id == kPropStateStretchSetupImages) && !m_setupPagesPanel) return nullptr;
    // In a page grab the state's border name and colour are left out; HideInapplicableRows then
    // finds no border name and hides the tint mask row as well.
    if (m_pageGrabbed && (id == kPropStateBorderName || id == kPropStateBorderColor)) return nullptr;
    // A further "Bitmaps" item of a state adds its entry to the state's row.
    if (id == kPropStateBitmaps && m_rows.count(Key(state, id))) {
        if (auto* entries = dynamic_cast<CBitmapEntriesPropertyItem*>(m_rows[Key(state, id)])) entries->AddEntryFromModel(item);
        return nullptr;
    }

    const std::string name = d->name ? d->name : "";
    // The variant type sits in the low 16 bits of the descriptor's value type; the higher bits are
    // dropped.
    const VARTYPE type = static_cast<VARTYPE>(d->valueType & 0xFFFF);
    CPropertyItemBase* row = nullptr;
    VARIANT value = item->Value();
    const std::int32_t panelId = m_source.PanelID();
    // Names, codes and ports: any grabbed value shows, the named ones by their entry.
    const auto noneList = [&](const VARIANT& noneValue) {
        // The type of the "none" value picks the editor: a string, as for border or cursor names,
        // gives editable text, and a number, as for address and channel codes, gives an editable
        // number.
        const int style = noneValue.vt() == VT_BSTR ? CListPropertyItem::kEditableText : CListPropertyItem::kEditableNumber;
        auto* list = new CListPropertyItem(name, style, type, static_cast<std::uint32_t>(id));
        list->AddEntry("none", noneValue, 0);
        return list;
    };
    if (id == kPropPageShowEffect || id == kPropPageHideEffect) {
        auto* list = new CListPropertyItem(name, CListPropertyItem::kFixedList, type, static_cast<std::uint32_t>(id));
        list->AddEntry("none", VARIANT::I2(0), 0);
        std::vector<CQ7PopupEffectDef> effects;
        if (m_docManager != nullptr && m_docManager->GetPopupEffectDefs(&effects) == S_OK)
            for (const CQ7PopupEffectDef& effect : effects) {
                std::string text = effect.DefinitionName();
                // Definitions carry the placeholder "%FT" for the direction. A name like "Slide
                // %FT Top" would read "Slide From Top" in the show row and "Slide To Top" in the
                // hide row. The search goes on behind the inserted word, so several placeholders
                // are all replaced.
                const std::string word = id == kPropPageShowEffect ? "From" : "To";
                for (std::size_t at = text.find("%FT"); at != std::string::npos; at = text.find("%FT", at + word.size()))
                    text.replace(at, 3, word);
                list->AddEntry(text, VARIANT::I2(static_cast<std::int16_t>(effect.Number())), 0);
            }
        row = list;
    } else if (id == kPropStateTextEffect) {
        auto* list = new CListPropertyItem(name, CListPropertyItem::kFixedList, type, static_cast<std::uint32_t>(id));
        list->AddEntry("none", VARIANT::I2(0), 0);
        std::vector<CQ7EffectDef> effects;
        if (m_docManager != nullptr && m_docManager->GetEffectDefs(&effects) == S_OK)
            for (const CQ7EffectDef& effect : effects)
                list->AddEntry(effect.DefinitionName(), VARIANT::I2(static_cast<std::int16_t>(effect.Number())), 0);
        row = list;
    } else if (id == kPropPageAddressPort || id == kPropPageChannelPort || id == kPropButtonAddressPort ||
               id == kPropButtonChannelPort || id == kPropButtonLevelPort) {
        // The one entry is the panel's setup port, so that a grabbed setup port reads as such.
        auto* list = new CListPropertyItem(name, CListPropertyItem::kEditableNumber, type, static_cast<std::uint32_t>(id));
        // If the port cannot be read as an integer the list stays without entries. With a setup
        // port of 5000 the entry reads "5000 - setup port".
        VARIANT port;
        std::int64_t number = 0;
        if (m_docManager != nullptr &&
            m_docManager->GetProperty(kPropPanelSetupPort, &port, panelId, 0, 0, 0, -1, 0) == S_OK &&
            port.GetInteger(number)) {
            char text[32];
            std::snprintf(text, sizeof text, "%d - setup port", static_cast<int>(number));
            VARIANT entry = VARIANT::I2(static_cast<std::int16_t>(number));
            // The entry takes the property's own type, so that it can be compared with the grabbed
            // value in the same type.
            CoerceVariantToType(type, &entry);
            list->AddEntry(text, entry, 0);
        }
        row = list;
    } else if (id == kPropStateVideoFill) {
        // The panel type's video sources; a type without video has no row.
        row = CreateVideoFillRow(m_docManager, panelId, name, VT_I2, static_cast<std::uint32_t>(id));
        if (!row) return nullptr;
    } else if (id == kPropStateScaleSetupImages) {
        row = new CTextPropertyItem(name, CTextPropertyItem::kNumber, type, static_cast<std::uint32_t>(id));
    } else if (id == kPropStateBitmaps) {
        auto* entries = new CBitmapEntriesPropertyItem(name, panelId, static_cast<std::uint32_t>(id));
        entries->AddEntryFromModel(item);
        // The row has taken its data from the item itself; emptying the value keeps the SetValue
        // step below from running on it.
        value = VARIANT();
        row = entries;
    } else if (id == kPropStateFillGradientColors) {
        auto* gradient = new CGradientColorsPropertyItem(name, panelId, static_cast<std::uint32_t>(id), m_docManager);
        gradient->SetOpacityFlag(true);
        // The gradient's colours are child items, not the item's own value, and are added in tree
        // order. The value is then emptied for the same reason as with the bitmaps.
        for (std::int32_t i = 0; i < item->ChildCount(); ++i)
            if (item->ChildAt(i)->PropertyId() == kPropStateGradientColor) gradient->AddColor(item->ChildAt(i)->Value());
        value = VARIANT();
        row = gradient;
    } else if (id == kPropButtonBorderStyle || id == kPropButtonCursorName || id == kPropButtonSliderName ||
        id == kPropStateBorderName) {
        row = noneList(VARIANT::Bstr(""));
    } else if (id == kPropPageAddressCode || id == kPropButtonAddressCode || id == kPropPageChannelCode ||
               id == kPropButtonChannelCode || id == kPropButtonLevelCode) {
        row = noneList(VARIANT::I4(0));
    } else if (id == kPropButtonTouchMap || id == kPropStateTintmaskImage || id == kPropStateSound) {
        row = new CResourcePropertyItem(name, panelId, id == kPropStateSound, static_cast<std::uint32_t>(id),
                                        m_docManager);
    } else if (id == kPropButtonCursorColor || id == kPropButtonSliderColor || id == kPropStateBorderColor ||
               id == kPropStateFillColor || id == kPropStateTextColor || id == kPropStateTextEffectColor ||
               id == kPropStateSubPageLayoutColor) {
        auto* colour = new CQ8ColorPropertyItem(name, panelId, static_cast<std::uint32_t>(id), m_docManager);
        // Cursor, slider and border colours are shown without opacity; the other colours of this
        // branch have it.
        colour->SetOpacityFlag(id != kPropButtonCursorColor && id != kPropButtonSliderColor &&
                               id != kPropStateBorderColor);
        row = colour;
    } else if (id == kPropStateFont) {
        row = new CQ8FontPropertyItem(name, panelId, static_cast<std::uint32_t>(id), m_docManager);
    } else if (id == kPropStateText) {
        row = new CStateTextPropertyItem(panelId, name, static_cast<std::uint32_t>(id), m_docManager);
    } else if (id == kPropButtonPassword) {
        row = new CTextPropertyItem(name, CTextPropertyItem::kPassword, VT_BSTR, static_cast<std::uint32_t>(id));
    } else if (d->enumeration) {
        auto* list = new CListPropertyItem(name, CListPropertyItem::kFixedList, type, static_cast<std::uint32_t>(id));
        // The table ends at an entry with a null name. Hidden entries are left out of the list,
        // and the rest are turned into the property's type.
        for (const PROPERTYENUMENTRY* e = d->enumeration; e->name; ++e) {
            if (e->hidden) continue;
            VARIANT entry = VARIANT::I4(e->value);
            CoerceVariantToType(type, &entry);
            list->AddEntry(e->name, entry, 0);
        }
        row = list;
    } else if (type == VT_BOOL) {
        row = new CListPropertyItem(name, CListPropertyItem::kYesNo, VT_BOOL, static_cast<std::uint32_t>(id));
    } else {
        // Here the grabbed value's own type decides, not the dictionary's; an empty value is shown
        // as text.
        row = new CTextPropertyItem(name, 0, value.vt() == VT_EMPTY ? static_cast<VARTYPE>(VT_BSTR) : value.vt(),
                                    static_cast<std::uint32_t>(id));
    }
    if (!value.IsEmpty()) {
        VARIANT shown = value;
        row->SetValue(shown, false, false);
    }
    row->SetReadOnly(true);
    row->SetCheckBox(checkable);
    // A tick needs VT_BOOL with exactly VARIANT_TRUE; an empty second value reads as not ticked.
    const bool ticked = item->SecondValue().vt() == VT_BOOL && item->SecondValue().boolVal() == VARIANT_TRUE;
    // Set before the row enters m_items: should this raise OnCheckChanged, the row is not found
    // there and the call returns without writing to the tree or telling the callback.
    row->SetCheck(ticked ? 1 : 0);
    m_rows[Key(state, id)] = row;
    m_items[row] = item;
    return row;
}

// Looks for the property's own row first and then, outside the state ids, for the row of the
// property its descriptor names as related. The step to a related id is taken once, not followed
// further. Null when neither has a row.
CPropertyItemBase* CPainterListCtrl::FindRow(std::int32_t propertyId, std::int32_t state) const
{
    auto found = m_rows.find(Key(state, propertyId));
    if (found != m_rows.end()) return found->second;
    // State properties have to match exactly, so that OnCheckChanged cannot tick the row of a
    // different property while it spreads a mark over the states.
    if (propertyId >= kPropStateState && propertyId <= kPropStateStretchSetupImages + 1) return nullptr;
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(propertyId, &d) != S_OK || !d || d->relatedId == 0) return nullptr;
    found = m_rows.find(Key(state, d->relatedId));
    return found != m_rows.end() ? found->second : nullptr;
}

// Reads the marks of the rows, not the tree. The low 16 bits of a key are the property id, and the
// set merges the states: a fill colour ticked in states 1, 2 and 3 is listed once. The ids come
// out in ascending order and replace what the vector held.
void CPainterListCtrl::GetCheckedPropertyIds(std::vector<std::int32_t>* out) const
{
    if (!out) return;
    std::set<std::int32_t> ids;
    for (const auto& [key, row] : m_rows)
        if (row->GetCheck() != 0) ids.insert(static_cast<std::int32_t>(key & 0xFFFF));
    out->assign(ids.begin(), ids.end());
}

void CPainterListCtrl::SetItemChecked(CPropertyItemBase* item, bool checked)
{
    if (item) item->SetCheck(checked ? 1 : 0);
}

// Writes the new mark into the tree item and, for a state property, gives the same property in the
// other states the same mark. m_propagating marks the calls raised by that spreading: they skip
// the callback and any further spreading, but still store their own item's mark. Ticking the fill
// colour in state 1 of 3 thus tells onPropertyChecked once.
void CPainterListCtrl::OnCheckChanged(CPropertyItemBase* item, std::int32_t state)
{
    auto found = m_items.find(item);
    if (found == m_items.end()) return;  // a category, or a row without an item
    const bool ticked = state != 0;
    const std::int32_t id = static_cast<std::int32_t>(item->GetItemData());
    if (!m_propagating) {
        if (onPropertyChecked) onPropertyChecked(id, ticked);
        if (IsStateProperty(id)) {
            m_propagating = true;
            // Rows that already show the wanted mark are passed over.
            for (std::int32_t n = 1; n <= m_stateCount; ++n)
                if (CPropertyItemBase* other = FindRow(id, n); other && other != item && (other->GetCheck() != 0) != ticked)
                    other->SetCheck(ticked ? 1 : 0);
            m_propagating = false;
        }
    }
    found->second->SetSecondValue(VARIANT::Bool(ticked));
}

// Matches the id exactly, without FindRow's step to a related property, so that
// HideInapplicableRows cannot mistake another property's value for the one it asked for.
CQ7DataModelItem* CPainterListCtrl::ItemOf(std::int32_t propertyId, std::int32_t state) const
{
    auto row = m_rows.find(Key(state, propertyId));
    if (row == m_rows.end()) return nullptr;
    auto item = m_items.find(row->second);
    return item != m_items.end() ? item->second : nullptr;
}

void CPainterListCtrl::HideRow(std::int32_t propertyId, std::int32_t state)
{
    auto row = m_rows.find(Key(state, propertyId));
    if (row == m_rows.end()) return;
    ShowPropertyItem(row->second, false);
    // Hidden means not painted, whatever its mark shows.
    if (CQ7DataModelItem* item = ItemOf(propertyId, state)) item->SetSecondValue(VARIANT());
}

// Decides from the grabbed values, which it reads through the rows: a property without a row
// counts as absent. It hides rows and shows none again, which suffices because Populate makes
// fresh rows before each call.
void CPainterListCtrl::HideInapplicableRows()
{
    const auto value = [&](std::int32_t id, std::int32_t state) -> const VARIANT* {
        const CQ7DataModelItem* item = ItemOf(id, state);
        return item ? &item->Value() : nullptr;
    };
    if (const VARIANT* function = value(kPropButtonLevelFunction, 0)) {
        // Function 0 hides both range times and the drag increment, 3 and 4 hide nothing, and
        // others hide the drag increment alone. A value that is not VT_I2 becomes -1 and so
        // belongs to the last group.
        const std::int32_t f = function->vt() == VT_I2 ? function->iVal() : -1;
        if (f == 0) {
            HideRow(kPropButtonRangeTimeUp, 0);
            HideRow(kPropButtonRangeTimeDown, 0);
        }
        if (f != 3 && f != 4) HideRow(kPropButtonRangeDragIncrement, 0);
    }
    // A single-colour cursor, slider or border takes no colour.
    if (const VARIANT* cursor = value(kPropButtonCursorName, 0); cursor && cursor->vt() == VT_BSTR && m_docManager) {
        const CQ7CursorDef* def = nullptr;
        // A name the document manager cannot find keeps its colour row; hiding needs a definition
        // that is known to be single-colour. The slider and border tests work the same way.
        if (m_docManager->FindCursorDef(cursor->bstrVal(), &def) == S_OK && def && !IsMultiColor(*def))
            HideRow(kPropButtonCursorColor, 0);
    }
    if (const VARIANT* slider = value(kPropButtonSliderName, 0); slider && slider->vt() == VT_BSTR && m_docManager) {
        const CQ7SliderDef* def = nullptr;
        if (m_docManager->FindSliderDef(slider->bstrVal(), &def) == S_OK && def && !IsMultiColor(*def))
            HideRow(kPropButtonSliderColor, 0);
    }
    // The touch map row stays for direction 2, and also when the direction is absent or not VT_I2.
    if (const VARIANT* direction = value(kPropButtonValueDirection, 0))
        if (direction->vt() == VT_I2 && direction->iVal() != 2) HideRow(kPropButtonTouchMap, 0);
    // A popup effect keeps the positions it uses; no effect keeps none.
    std::vector<CQ7PopupEffectDef> effects;
    // Loaded once for both effects, and skipped when the grab has neither. Without a document
    // manager the list stays empty, which effectRows treats as no effect.
    if (m_docManager && (value(kPropPageShowEffect, 0) || value(kPropPageHideEffect, 0)))
        m_docManager->GetPopupEffectDefs(&effects);
    const auto effectRows = [&](std::int32_t effectId, std::int32_t timeId, std::int32_t xId, std::int32_t yId) {
        const VARIANT* effect = value(effectId, 0);
        if (!effect || effect->vt() != VT_I2) return;
        // Matches definitions numbered 1 to 16, so effect 0, the "none" entry, finds nothing and
        // loses its time and both positions.
        const auto def = std::find_if(effects.begin(), effects.end(), [&](const CQ7PopupEffectDef& e) {
            return e.Number() >= 1 && e.Number() <= 16 && e.Number() == effect->iVal();
        });
        if (def == effects.end()) {
            HideRow(timeId, 0);
            HideRow(xId, 0);
            HideRow(yId, 0);
            return;
        }
        // 1 keeps the X position, 2 the Y position, 3 both, and any other number neither; the time
        // row stays in each case.
        const std::int32_t used = def->ValuesUsed();
        if (used != 1 && used != 3) HideRow(xId, 0);
        if (used != 2 && used != 3) HideRow(yId, 0);
    };
    effectRows(kPropPageShowEffect, kPropPageShowEffectTime, kPropPageShowEffectXPos, kPropPageShowEffectYPos);
    effectRows(kPropPageHideEffect, kPropPageHideEffectTime, kPropPageHideEffectXPos, kPropPageHideEffectYPos);
    for (std::int32_t n = 1; n <= m_stateCount; ++n) {
        const VARIANT* border = value(kPropStateBorderName, n);
        if (border && border->vt() == VT_BSTR && m_docManager) {
            const CQ7BorderDef* def = nullptr;
            if (m_docManager->FindBorderDef(border->bstrVal(), &def) == S_OK && def && !IsMultiColor(*def))
                HideRow(kPropStateBorderColor, n);
        }
        // The tint mask row stays for a border name that is present and empty; a named border, or
        // no border row at all, hides it.
        if (!border || border->vt() != VT_BSTR || !border->bstrVal().empty()) HideRow(kPropStateTintmaskImage, n);
        if (const VARIANT* video = value(kPropStateVideoFill, n)) {
            // Fill 0, fill 101 and values that are not VT_I2 hide all three video rows. Fill 100
            // keeps the streaming source, while any other fill keeps cropping and touch
            // pass-through instead.
            const std::int32_t v = video->vt() == VT_I2 ? video->iVal() : 0;
            if (video->vt() != VT_I2 || v == 0 || v == 101) {
                HideRow(kPropStateVideoCropping, n);
                HideRow(kPropStateVideoTouchPassThru, n);
                HideRow(kPropStateStreamingSource, n);
            } else if (v == 100) {
                HideRow(kPropStateVideoCropping, n);
                HideRow(kPropStateVideoTouchPassThru, n);
            } else {
                HideRow(kPropStateStreamingSource, n);
            }
        }
        // The text offsets stay for justification 0; any other value, or one of another type,
        // hides both. A state without a justification row keeps them.
        if (const VARIANT* justification = value(kPropStateTextJustification, n))
            if (!(justification->vt() == VT_I2 && justification->iVal() == 0)) {
                HideRow(kPropStateTextXOffset, n);
                HideRow(kPropStateTextYOffset, n);
            }
        // The state's text shows in the state's font.
        if (const VARIANT* font = value(kPropStateFont, n); font && font->vt() == VT_BSTR)
            if (auto found = m_rows.find(Key(n, kPropStateText)); found != m_rows.end())
                if (auto* text = dynamic_cast<CStateTextPropertyItem*>(found->second)) text->SetStateFont(font->bstrVal(), 12);
    }
}
