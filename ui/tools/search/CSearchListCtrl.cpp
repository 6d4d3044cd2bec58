/*
 * Fills a property grid that serves as search criteria, as replace values or as a read-only
 * summary, depending on its mode. The constructor reads the choices for the lists from the
 * documents, Populate later builds the categories from them once, and CreatePropertyRow picks the
 * row type for one property id. Criteria travel as a tree with one child per property: SetCriteria
 * and ShowCriteria put it into rows, and GetCriteria builds it again from the checked ones. Two
 * maps, id to row and row to id, are shared by these methods and must be changed together with the
 * grid's content.
 */
#include "ui/tools/search/CSearchListCtrl.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7BorderFamily.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7EffectDef.h"
#include "model/resources/CQ7EffectFamily.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "model/resources/CQ7SliderDef.h"
#include "model/resources/CQXCodeMap.h"
#include "model/resources/CQXFont.h"
#include "ui/editors/actions/CActionSinglePropertyItem.h"
#include "ui/properties/grid/CPropertyCategory.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/rows/CDropGroupPropertyItem.h"
#include "ui/properties/rows/CDynDataSourcePropertyItem.h"
#include "ui/properties/rows/CListViewComponentsPropertyItem.h"
#include "ui/properties/rows/CListPropertyItem.h"
#include "ui/properties/rows/CQ8ColorPropertyItem.h"
#include "ui/properties/rows/CQ8FontPropertyItem.h"
#include "ui/properties/rows/CResourcePropertyItem.h"
#include "ui/properties/rows/CStateTextPropertyItem.h"
#include "ui/properties/rows/CSubPageSetPropertyItem.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/properties/rows/CTreePropertyItem.h"
#include "ui/properties/rows/PanelTypeRows.h"

#include <algorithm>
#include <new>

// Indexed by the same category number as kColours and m_categories, so the order of the three must
// agree.
const char* const CSearchListCtrl::kCategoryNames[kCategoryCount] = {"General", "Programming", "States", "Actions"};

namespace {

// The last ids of the button and page ranges (the ids have no property).
constexpr std::int32_t kLastButtonRowId = kPropButtonDynamicDataMapping;
constexpr std::int32_t kLastPageRowId = kPropPageAppParameterValue + 1;
constexpr int kListLength = 10;
constexpr int kItemLayoutListLength = 6;
constexpr std::int32_t kListedNotDragged = 2;
constexpr std::int32_t kProgrammingPane = 1;

struct CategoryColours {
    COLORREF category[2];
    COLORREF row[2];
};
// The first colour of each pair is for the normal state and the second for the selected one, which
// is darker by 0x20 in each channel: 0xCF becomes 0xAF in the first pair. States and Actions share
// their colours.
constexpr CategoryColours kColours[CSearchListCtrl::kCategoryCount] = {
    {{0xCFD7D6, 0xAFB7B6}, {0xDFEAE4, 0xBFCAC4}},
    {{0xD4DCD6, 0xB4BCB6}, {0xEAEAE4, 0xCACAC4}},
    {{0xE2D6DA, 0xC2B6BA}, {0xF2E9E8, 0xD2C9C8}},
    {{0xE2D6DA, 0xC2B6BA}, {0xF2E9E8, 0xD2C9C8}},
};

// Null means that the id has no known property; the id ranges walked below contain such ids.
const PROPERTYDESCRIPTOR* Descriptor(std::int32_t id)
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(id, &d) != S_OK) return nullptr;
    return d;
}

// The variant type sits in the low 16 bits and anything above is cut off: 0x10008 would give 8,
// which is VT_BSTR.
VARTYPE TypeOf(const PROPERTYDESCRIPTOR& d) { return static_cast<VARTYPE>(d.valueType & 0xFFFF); }

// Tells whether the property gets a colour row. The flag is written only when the result is true,
// and CreatePropertyRow passes it on as the row's opacity flag.
bool IsColourId(std::int32_t id, bool* option)
{
    switch (id) {
    case kPropButtonCursorColor:
    case kPropButtonSliderColor:
    case kPropStateBorderColor: *option = false; return true;
    case kPropStateFillColor:
    case kPropStateFillGradientColors:
    case kPropStateTextColor:
    case kPropStateTextEffectColor:
    case kPropStateSubPageLayoutColor: *option = true; return true;
    default: return false;
    }
}

// A value that is not a string gives an empty text instead of a failed read.
std::string Text(const VARIANT& v) { return v.vt() == VT_BSTR ? std::string(v.bstrVal()) : std::string(); }

}  // namespace

CSearchListCtrl::CSearchListCtrl(CQ7DocManager* documents, int mode, std::int32_t panelId, bool replaceValues,
                                 QWidget* parent)
    : CPropertyListCtrl(parent), m_documents(documents), m_panelId(panelId), m_mode(mode),
      m_replaceValues(replaceValues)
{
    // Without documents or a valid panel the choice lists stay empty, but the rows themselves can
    // still be built.
    if (!m_documents || m_panelId <= 0) return;
    VARIANT port;
    // If the port cannot be read as an integer, m_setupPort keeps its initial value.
    if (m_documents->GetProperty(kPropPanelSetupPort, &port, m_panelId, 0, 0, 0, -1, 0) == S_OK) {
        std::int64_t n = 0;
        if (port.GetInteger(n)) m_setupPort = static_cast<std::int32_t>(n);
    }
    // The ports and codes the panel uses, for the address, channel and
    // level lists.
    using CodeMapReader = HRESULT (CQ7DocManager::*)(std::int32_t, std::vector<CQXCodeMap>*) const;
    // The position in this array is the code kind, so the order must match kAddressCodes,
    // kChannelCodes and kLevelCodes, by which PortRow and CodeRow pick their list.
    const CodeMapReader readers[kCodeKindCount] = {&CQ7DocManager::GetAddressCodeMaps,
                                                   &CQ7DocManager::GetChannelCodeMaps,
                                                   &CQ7DocManager::GetLevelCodeMaps};
    for (int kind = 0; kind < kCodeKindCount; ++kind) {
        std::vector<CQXCodeMap> maps;
        // A kind that cannot be read is left empty, and the other kinds are still loaded.
        if ((m_documents->*readers[kind])(m_panelId, &maps) != S_OK) continue;
        CodeList& list = m_codeLists[kind];
        list.ports.reserve(maps.size());
        list.codes.reserve(maps.size());
        for (const CQXCodeMap& entry : maps) {
            list.ports.push_back(entry.Port());
            list.codes.push_back(entry.Code());
        }
    }
    std::vector<CQ7PopupGroup> groups;
    if (m_documents->GetPopupGroupList(m_panelId, &groups) == S_OK)
        for (const CQ7PopupGroup& g : groups) {
            std::string name;
            g.GetName(&name);
            m_popupGroups.push_back(name);
        }
    std::vector<CQXFont> fonts;
    m_documents->GetFontList(m_panelId, &fonts);
    for (const CQXFont& f : fonts) {
        // Criteria offer only the fonts in use; replace values every font.
        if (m_mode == kCriteria && f.UsageCount() <= 0) continue;
        VARIANT name, file;
        f.GetName(&name, 0);
        f.GetFileName(&file, 0);
        // The name is what the list shows, the file name is the value that the row holds.
        m_fonts.emplace_back(Text(name), Text(file));
    }
    std::vector<CQ7CursorDef> cursors;
    if (m_documents->GetCursorDefs(&cursors) == S_OK)
        for (const CQ7CursorDef& c : cursors) m_cursorNames.push_back(c.DefinitionName());
    std::vector<CQ7SliderDef> sliders;
    if (m_documents->GetSliderDefs(&sliders) == S_OK)
        for (const CQ7SliderDef& s : sliders) {
            VARIANT name;
            s.GetName(&name, 0);
            m_sliderNames.push_back(Text(name));
        }
    std::vector<CQ7BorderDef> borderDefs;
    if (m_documents->GetBorderDefs(&borderDefs) == S_OK)
        for (const CQ7BorderDef& b : borderDefs) m_borderNames.push_back(b.DefinitionName());
    std::vector<CQ7BorderFamily> borders;
    if (m_documents->GetBorderFamilies(&borders) == S_OK)
        for (const CQ7BorderFamily& f : borders) m_borderFamilies.emplace_back(f.FamilyName(), f.Members());
    std::vector<CQ7EffectFamily> effects;
    if (m_documents->GetEffectFamilies(&effects) == S_OK)
        for (const CQ7EffectFamily& f : effects) {
            std::vector<std::string> members;
            f.GetMembers(&members);
            std::vector<std::pair<std::string, VARIANT>> numbered;
            for (const std::string& m : members) {
                // An effect is chosen by its number.
                const CQ7EffectDef* def = nullptr;
                // An effect without a definition, or whose number does not fit a 16-bit integer,
                // cannot be offered. The conversion to VT_I2 matches the type of the text effect
                // row.
                if (m_documents->FindEffectDef(m, &def) != S_OK || def == nullptr) continue;
                VARIANT n;
                if (def->GetNumber(&n, 0) != S_OK || VariantChangeType(&n, &n, 0, VT_I2) != S_OK) continue;
                numbered.emplace_back(m, n);
            }
            // The family is added even if none of its members could be numbered; it then shows as
            // a node without children.
            m_effectFamilies.emplace_back(f.FamilyName(), std::move(numbered));
        }
    std::vector<CQ7PopupEffectDef> popupEffects;
    if (m_documents->GetPopupEffectDefs(&popupEffects) == S_OK)
        for (const CQ7PopupEffectDef& e : popupEffects) {
            VARIANT name, number;
            e.GetName(&name, 0);
            // The show and hide effect rows are of type VT_I2 too, so effects without such a
            // number are passed over.
            if (e.GetNumber(&number, 0) != S_OK || VariantChangeType(&number, &number, 0, VT_I2) != S_OK) continue;
            m_popupEffects.emplace_back(Text(name), number.iVal());
        }
}

// Defined here because destroying m_pending needs the complete CQ7DataModelItem type.
CSearchListCtrl::~CSearchListCtrl() = default;

// These properties get an action row, and both their criteria and their comparison go by the
// action's text.
bool CSearchListCtrl::IsActionId(std::int32_t id)
{
    return id == kPropActionString || id == kPropActionCommand || id == kPropActionPageFlip || id == kPropActionLaunch;
}

void CSearchListCtrl::OnInitList() { Populate(); }

// Lists the button and page ids in display order. Ids without a descriptor may be included, since
// CreatePropertyRow gives no row for them and AddCategory then passes on to the next.
std::vector<std::int32_t> CSearchListCtrl::GeneralIds() const
{
    std::vector<std::int32_t> ids;
    for (std::int32_t id = kPropButtonButton; id <= kLastButtonRowId; ++id) {
        // The properties from the column display order to the list row padding get no row in
        // General.
        if (id >= kPropButtonColumnDisplayOrder && id <= kPropButtonListRowPadding) continue;
        const PROPERTYDESCRIPTOR* d = Descriptor(id);
        if (d && d->pane == kProgrammingPane) continue;
        ids.push_back(id);
    }
    for (std::int32_t id = kPropPagePage; id <= kLastPageRowId; ++id) {
        if (id == kPropPageAppParameters) continue;
        ids.push_back(id);
    }
    return ids;
}

// The counterpart of GeneralIds for the button range: it takes the ids whose descriptor names the
// programming pane, which GeneralIds leaves out, so no property appears in both categories.
std::vector<std::int32_t> CSearchListCtrl::ProgrammingIds() const
{
    std::vector<std::int32_t> ids;
    for (std::int32_t id = kPropButtonButton; id <= kLastButtonRowId; ++id) {
        const PROPERTYDESCRIPTOR* d = Descriptor(id);
        if (d && d->pane == kProgrammingPane) ids.push_back(id);
    }
    return ids;
}

std::vector<std::int32_t> CSearchListCtrl::StateIds()
{
    std::vector<std::int32_t> ids;
    for (std::int32_t id = kPropStateState; id <= kPropStateStretchSetupImages; ++id) {
        // The bitmap list is replaced in place by the properties of a single bitmap entry, so
        // these appear among the state rows at the point where the list would have been.
        if (id == kPropStateBitmaps) {
            for (std::int32_t b = kPropBitmapBitmap; b <= kPropBitmapYOffset + 1; ++b) ids.push_back(b);
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

// Chooses the row type for a property, from the most special case to the most general: colours and
// actions, then the ids in the switch, then properties with an enumeration, then yes/no, text or
// number. Null means that there is no row to show or that memory ran out. The new row belongs to
// the caller until it is inserted in the grid.
CPropertyItemBase* CSearchListCtrl::CreatePropertyRow(std::int32_t id)
{
    const PROPERTYDESCRIPTOR* d = Descriptor(id);
    if (!d) return nullptr;
    if (d->listed == 0) return nullptr;
    // A property with this listing value can be searched for but not replaced.
    if (d->listed == kListedNotDragged && m_mode == kReplaceValues) return nullptr;
    // Of two related properties only the one built first gets a row. The result therefore depends
    // on the order of the ids and on m_rows being up to date after each insertion.
    if (d->relatedId != 0 && m_rows.count(d->relatedId) != 0) return nullptr;
    // The mapping has no row of its own; its id is handed to the dynamic data source row below.
    if (id == kPropPageName || id == kPropButtonDynamicDataMapping) return nullptr;
    if (id == kPropStateBorderName && m_mode == kReplaceValues) return nullptr;
    const std::string name = d->name ? d->name : "";
    const VARTYPE vt = TypeOf(*d);
    const auto pid = static_cast<std::uint32_t>(id);
    // Makes a list row for the current property with the usual limit on visible lines. It can
    // return null, so callers that add entries must test it first.
    auto list = [&](int style, VARTYPE type) {
        auto* row = new (std::nothrow) CListPropertyItem(name, style, type, pid);
        if (row) row->SetMaxVisibleRows(kListLength);
        return row;
    };
    bool option = false;
    if (IsColourId(id, &option)) {
        auto* row = new (std::nothrow) CQ8ColorPropertyItem(name, m_panelId, pid, m_documents);
        if (row) row->SetOpacityFlag(option);
        return row;
    }
    // An action row holds one action of its kind, chosen in "Find Action".
    if (IsActionId(id)) return new (std::nothrow) CActionSinglePropertyItem(name, m_panelId, id, m_documents);
    switch (id) {
    case kPropPageGroup: {
        // Criteria can only name an existing popup group, while the other modes use a list with
        // editable text.
        CListPropertyItem* row = list(m_mode == kCriteria ? CListPropertyItem::kFixedList : CListPropertyItem::kEditableText,
                                      VT_BSTR);
        if (!row) return nullptr;
        row->AddEntry("none", VARIANT::Bstr(""), 0);
        for (const std::string& g : m_popupGroups) row->AddEntry(g, VARIANT::Bstr(g), 0);
        return row;
    }
    case kPropButtonAddressPort:
    case kPropButtonChannelPort:
    case kPropButtonLevelPort:
    case kPropPageAddressPort:
    case kPropPageChannelPort: return PortRow(name, vt, id);
    case kPropButtonAddressCode:
    case kPropButtonChannelCode:
    case kPropButtonLevelCode:
    case kPropPageAddressCode:
    case kPropPageChannelCode: return CodeRow(name, vt, id);
    case kPropButtonDropGroup: {
        // The drop-target groups of the panel by name, as in the Properties pane.
        auto* row = new (std::nothrow)
            Ravlin5::CDropGroupPropertyItem(m_panelId, name, CListPropertyItem::kFixedList, vt, pid, m_documents);
        if (row) row->SetMaxVisibleRows(kListLength);
        return row;
    }
    case kPropButtonSubPageSet: {
        auto* row = new (std::nothrow) Ravlin5::CSubPageSetPropertyItem(name, CListPropertyItem::kFixedList, vt, pid);
        if (!row) return nullptr;
        row->SetDocManager(m_documents);
        // The row receives the address of a member, which stays valid as long as the grid does.
        row->SetPanel(&m_panelId);
        row->SetMaxVisibleRows(kListLength);
        return row;
    }
    case kPropButtonListviewComponents: {
        // The components chosen in "Edit Listview Components".
        auto* row = new (std::nothrow) Ravlin5::CListViewComponentsPropertyItem(name, vt, pid, m_documents);
        if (row) row->SetPanelId(m_panelId);
        return row;
    }
    case kPropButtonCursorName:
    case kPropButtonSliderName: {
        CListPropertyItem* row = list(CListPropertyItem::kFixedList, VT_BSTR);
        if (!row) return nullptr;
        row->AddEntry("none", VARIANT::Bstr(""), 0);
        for (const std::string& n : id == kPropButtonCursorName ? m_cursorNames : m_sliderNames)
            row->AddEntry(n, VARIANT::Bstr(n), 0);
        return row;
    }
    case kPropStateBorderName: {
        CListPropertyItem* row = list(CListPropertyItem::kFixedList, VT_BSTR);
        if (!row) return nullptr;
        row->AddEntry("none", VARIANT::Bstr(""), 0);
        for (const std::string& n : m_borderNames) row->AddEntry(n, VARIANT::Bstr(n), 0);
        return row;
    }
    case kPropButtonTouchMap:
    case kPropStateTintmaskImage:
    case kPropStateSound:
    case kPropBitmapBitmap:
        return new (std::nothrow) CResourcePropertyItem(name, m_panelId, id == kPropStateSound, pid, m_documents);
    case kPropStateText: return new (std::nothrow) CStateTextPropertyItem(m_panelId, name, pid, m_documents);
    case kPropButtonBorderStyle: {
        auto* row = new (std::nothrow) CTreePropertyItem(name, VT_BSTR, pid);
        if (!row) return nullptr;
        row->SetMaxVisibleRows(kListLength);
        row->AddNode("none", VARIANT::Bstr(""), nullptr);
        for (const auto& [family, members] : m_borderFamilies) {
            // A family node carries an empty value and serves as a heading; only its members and
            // "none" carry something to choose.
            CTreePropertyItem::TreeNode* node = row->AddNode(family, VARIANT(), nullptr);
            for (const std::string& member : members) row->AddNode(member, VARIANT::Bstr(member), node);
        }
        return row;
    }
    case kPropStateTextEffect: {
        auto* row = new (std::nothrow) CTreePropertyItem(name, VT_I2, pid);
        if (!row) return nullptr;
        row->SetMaxVisibleRows(kListLength);
        row->AddNode("none", VARIANT::I2(0), nullptr);
        for (const auto& [family, members] : m_effectFamilies) {
            CTreePropertyItem::TreeNode* node = row->AddNode(family, VARIANT(), nullptr);
            // An effect number is listed once. If number 5 belongs to two families, it appears
            // under the first one only, so looking up a number leads to a single node.
            for (const auto& [member, number] : members)
                if (row->FindNode(number) == nullptr) row->AddNode(member, number, node);
        }
        return row;
    }
    case kPropPageShowEffect:
    case kPropPageHideEffect: {
        CListPropertyItem* row = list(CListPropertyItem::kFixedList, VT_I2);
        if (!row) return nullptr;
        row->AddEntry("none", VARIANT::I2(0), 0);
        const std::string word = id == kPropPageShowEffect ? "From" : "To";
        for (const auto& [effect, number] : m_popupEffects) {
            std::string text = effect;
            // The placeholder becomes "From" for the show effect and "To" for the hide effect:
            // "Slide %FT Left" reads "Slide From Left" or "Slide To Left". The search resumes at
            // the replaced spot, and as neither word contains the placeholder, the loop ends.
            for (std::size_t at = text.find("%FT"); at != std::string::npos; at = text.find("%FT", at))
                text.replace(at, 3, word);
            row->AddEntry(text, VARIANT::I2(number), 0);
        }
        return row;
    }
    case kPropStateVideoFill: return VideoFillRow(name, pid);
    case kPropButtonDynamicDataSource: {
        auto* row = new (std::nothrow)
            CDynDataSourcePropertyItem(name, VARIANT(), m_panelId, pid, kPropButtonDynamicDataMapping, m_documents);
        if (row) row->SetInSearchList(true);
        return row;
    }
    case kPropStateFont: {
        // A new font may be any font; a font searched for is one the panel uses.
        if (m_mode == kReplaceValues || m_replaceValues)
            return new (std::nothrow) CQ8FontPropertyItem(name, m_panelId, pid, m_documents);
        CListPropertyItem* row = list(CListPropertyItem::kFixedList, VT_BSTR);
        if (!row) return nullptr;
        for (const auto& [fontName, file] : m_fonts) row->AddEntry(fontName, VARIANT::Bstr(file), 0);
        return row;
    }
    default: break;
    }
    if (d->enumeration != nullptr) {
        CListPropertyItem* row =
            list(id == kPropStateVideoCropping ? CListPropertyItem::kEditableNumber : CListPropertyItem::kFixedList, vt);
        if (!row) return nullptr;
        if (id == kPropButtonListviewItemLayout) row->SetMaxVisibleRows(kItemLayoutListLength);
        // The enumeration ends with an entry whose name is null. Hidden entries are left out, and
        // so are those whose value cannot be converted to the property's type, because the row
        // could not hold them.
        for (const PROPERTYENUMENTRY* e = d->enumeration; e->name != nullptr; ++e) {
            if (e->hidden != 0) continue;
            VARIANT value = VARIANT::I4(e->value);
            if (VariantChangeType(&value, &value, 0, vt) != S_OK) continue;
            row->AddEntry(e->name, value, 0);
        }
        return row;
    }
    if (vt == VT_BOOL) return list(CListPropertyItem::kYesNo, VT_BOOL);
    // A property without a value type has nothing to edit and gets no row.
    if (vt == VT_EMPTY) return nullptr;
    // The password is tested before the type, otherwise it would become a plain text or number
    // row.
    const int kind = id == kPropButtonPassword ? CTextPropertyItem::kPassword
                     : vt == VT_BSTR           ? CTextPropertyItem::kText
                                               : CTextPropertyItem::kNumber;
    auto* row = new (std::nothrow) CTextPropertyItem(name, kind, vt, pid);
    // The password character is limited to a single character.
    if (row && id == kPropButtonPasswordCharacter) row->SetMaxLength(1);
    return row;
}

// Picks the address, channel or level list by the id; an id that is neither a level nor an address
// port is taken as a channel port, for buttons and pages alike. The number can also be typed, so a
// port outside the list is possible.
CPropertyItemBase* CSearchListCtrl::PortRow(const std::string& name, VARTYPE type, std::int32_t id) const
{
    const CodeList& list = m_codeLists[id == kPropButtonLevelPort                                ? kLevelCodes
                                       : id == kPropButtonAddressPort || id == kPropPageAddressPort ? kAddressCodes
                                                                                                    : kChannelCodes];
    auto* row = new (std::nothrow)
        CListPropertyItem(name, CListPropertyItem::kEditableNumber, type, static_cast<std::uint32_t>(id));
    if (!row) return nullptr;
    row->SetMaxVisibleRows(kListLength);
    // The setup port first, then each port in use (the list keeps one
    // entry per port).
    row->AddEntry(std::to_string(m_setupPort) + " - setup port", VARIANT::I2(static_cast<std::int16_t>(m_setupPort)), 0);
    for (std::int32_t port : list.ports) row->AddEntry(std::string(), VARIANT::I4(port), 0);
    return row;
}

// Works like PortRow but offers the codes in use, with 0 standing for "none". A new code id must
// be added to this choice too, or it falls through to the channel codes.
CPropertyItemBase* CSearchListCtrl::CodeRow(const std::string& name, VARTYPE type, std::int32_t id) const
{
    const CodeList& list = m_codeLists[id == kPropButtonLevelCode                                ? kLevelCodes
                                       : id == kPropButtonAddressCode || id == kPropPageAddressCode ? kAddressCodes
                                                                                                    : kChannelCodes];
    auto* row = new (std::nothrow)
        CListPropertyItem(name, CListPropertyItem::kEditableNumber, type, static_cast<std::uint32_t>(id));
    if (!row) return nullptr;
    row->SetMaxVisibleRows(kListLength);
    row->AddEntry("none", VARIANT::I4(0), 0);
    for (std::int32_t code : list.codes) row->AddEntry(std::string(), VARIANT::I4(code), 0);
    return row;
}

CPropertyItemBase* CSearchListCtrl::VideoFillRow(const std::string& name, std::uint32_t propertyId) const
{
    CListPropertyItem* row = CreateVideoFillRow(m_documents, m_panelId, name, VT_I2, propertyId);
    if (row) row->SetMaxVisibleRows(kListLength);
    return row;
}

// The category must be a valid index into kColours. Both selected slots take the darker shade, so
// a heading looks the same with and without the focus.
void CSearchListCtrl::ColourCategory(CPropertyItemBase* row, int category)
{
    const CategoryColours& c = kColours[category];
    row->SetColourOverride(CPropertyItemBase::NameNormal, c.category[0], 0);
    row->SetColourOverride(CPropertyItemBase::NameSelected, c.category[1], 0);
    row->SetColourOverride(CPropertyItemBase::NameSelectedNoFocus, c.category[1], 0);
}

// Unlike a category heading, a property row is coloured in its name and value parts, so that both
// halves match.
void CSearchListCtrl::ColourRow(CPropertyItemBase* row, int category)
{
    const CategoryColours& c = kColours[category];
    row->SetColourOverride(CPropertyItemBase::NameNormal, c.row[0], 0);
    row->SetColourOverride(CPropertyItemBase::ValueNormal, c.row[0], 0);
    for (int slot : {CPropertyItemBase::NameSelected, CPropertyItemBase::NameSelectedNoFocus,
                     CPropertyItemBase::ValueSelected, CPropertyItemBase::ValueSelectedNoFocus})
        row->SetColourOverride(slot, c.row[1], 0);
}

// Inserts a heading and below it one row for each id that has a row type. False means that an
// insertion failed; rows added before that stay in the grid, and Populate clears them.
bool CSearchListCtrl::AddCategory(int category, const std::vector<std::int32_t>& ids)
{
    auto* head = new (std::nothrow) CPropertyCategory(kCategoryNames[category], 0);
    if (!head) return false;
    if (!InsertPropertyItem(head)) {
        // A heading that was not inserted has no other owner and must be deleted here; after a
        // successful insertion the grid holds it.
        delete head;
        return false;
    }
    ColourCategory(head, category);
    m_categories[category] = head;
    for (std::int32_t id : ids) {
        CPropertyItemBase* row = CreatePropertyRow(id);
        if (!row) continue;
        row->SetCheckBox(true);
        ColourRow(row, category);
        if (!AddChildItem(head, row)) {
            // As with the heading, a row that could not be added is still owned here.
            delete row;
            return false;
        }
        row->SetCheck(0);
        // Both maps are filled right after the insertion, because CreatePropertyRow looks up
        // related properties in m_rows when it builds the next row.
        m_rows[id] = row;
        m_ids[row] = id;
    }
    return true;
}

// Runs once. A summary builds no categories, as its rows come from ShowCriteria.
void CSearchListCtrl::Populate()
{
    if (m_populated) return;
    // Set before the pending criteria are applied; otherwise SetCriteria would store the tree
    // again instead of filling the rows.
    m_populated = true;
    if (m_mode != kSummary) {
        SetRedraw(false);
        // The chain stops at the first category that fails, and a partly built grid is then
        // emptied.
        const bool built = AddCategory(kGeneral, GeneralIds()) && AddCategory(kProgramming, ProgrammingIds()) &&
                           AddCategory(kStates, StateIds()) &&
                           AddCategory(kActions, {kPropActionString, kPropActionCommand, kPropActionPageFlip,
                                                  kPropActionLaunch});
        if (built) {
            HideUnsupportedRows();
        } else {
            ResetContent();
            // The maps and the category array hold plain pointers to rows, so they must be emptied
            // together with the grid.
            m_rows.clear();
            m_ids.clear();
            std::fill(std::begin(m_categories), std::end(m_categories), nullptr);
        }
        SetRedraw(true);
    }
    if (m_pending) {
        // The tree is moved to a local owner first, so it is applied only once and freed at the
        // end of this block.
        const std::unique_ptr<CQ7DataModelItem> pending = std::move(m_pending);
        SetCriteria(pending.get());
    }
}

// A hidden row stays in the maps, so FindRow still finds it. An id without a row is ignored.
void CSearchListCtrl::HideRow(std::int32_t id)
{
    if (CPropertyItemBase* row = FindRow(id)) ShowPropertyItem(row, false);
}

CPropertyItemBase* CSearchListCtrl::FindRow(std::int32_t id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

// Zero stands for a row that is not registered, for example a category heading; callers treat it
// as no property.
std::int32_t CSearchListCtrl::PropertyIdOf(const CPropertyItemBase* row) const
{
    const auto found = m_ids.find(row);
    return found == m_ids.end() ? 0 : found->second;
}

// Hides video, streaming and sound rows that do not apply to the panel's type. All properties are
// read before the first row is hidden, so a failed read leaves the full set visible.
void CSearchListCtrl::HideUnsupportedRows()
{
    if (!m_documents) return;
    VARIANT type;
    if (m_documents->GetProperty(kPropPanelPanelType, &type, m_panelId, 0, 0, 0, -1, 0) != S_OK || type.vt() != VT_BSTR)
        return;
    const std::string name = type.bstrVal();
    VARIANT inputs, wireless, streaming, audio;
    if (m_documents->GetPanelTypeProperty(kPropPanelTypeVideoInputs, &inputs, &name) != S_OK) return;
    if (m_documents->GetPanelTypeProperty(kPropPanelTypeWirelessVideoInputCount, &wireless, &name) != S_OK) return;
    if (m_documents->GetPanelTypeProperty(kPropPanelTypeStreamingVideoCapable, &streaming, &name) != S_OK) return;
    if (m_documents->GetPanelTypeProperty(kPropPanelTypeIsAudioDisabled, &audio, &name) != S_OK) return;
    std::int64_t inputCount = 0;
    // The video inputs may come as an array, where the number of elements counts, or as a plain
    // number. An array of four gives 4, a null array gives 0.
    if (inputs.vt() & VT_ARRAY) inputCount = inputs.parray() ? static_cast<std::int64_t>(inputs.parray()->ElementCount()) : 0;
    else inputs.GetInteger(inputCount);
    std::int64_t wirelessCount = 0;
    wireless.GetInteger(wirelessCount);
    // The two video rows go only if the panel type has neither wired nor wireless inputs; one of
    // either kind keeps them.
    if (inputCount == 0 && wirelessCount == 0) {
        HideRow(kPropStateVideoCropping);
        HideRow(kPropStateVideoTouchPassThru);
    }
    // The two tests treat unclear values differently: streaming must be a boolean true to keep its
    // row, while sound loses its row only if audio is a boolean true for disabled.
    if (!(streaming.vt() == VT_BOOL && streaming.boolVal() != VARIANT_FALSE)) HideRow(kPropStateStreamingSource);
    if (audio.vt() == VT_BOOL && audio.boolVal() != VARIANT_FALSE) HideRow(kPropStateSound);
}

// Fills and checks the rows named in the tree; other rows keep their state, and properties without
// a row are passed over. The result is 1, still a success code, if at least one row refused its
// value.
HRESULT CSearchListCtrl::SetCriteria(const CQ7DataModelItem* tree)
{
    if (!tree) return E_INVALIDARG;
    if (!m_populated) {
        // Before the rows exist a copy is kept, so the caller may free its tree; Populate applies
        // the copy. A second call before that replaces the first.
        m_pending = std::make_unique<CQ7DataModelItem>(*tree);
        return S_OK;
    }
    bool refused = false;
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
        const CQ7DataModelItem* child = tree->ChildAt(i);
        CPropertyItemBase* row = FindRow(child->PropertyId());
        if (!row) continue;
        if (!TakeCriterion(row, child, true)) {
            refused = true;
            continue;
        }
        // Checked only after the value was taken, so this step does not tick a row that refused
        // its value.
        SetCheck(row, 1);
    }
    return refused ? 1 : S_OK;
}

// Returns the property rows with their ids in the order of the categories. The pointers are not
// owned and become invalid when the grid is emptied.
std::vector<std::pair<std::int32_t, CPropertyItemBase*>> CSearchListCtrl::CategoryRows() const
{
    std::vector<std::pair<std::int32_t, CPropertyItemBase*>> out;
    for (CPropertyItemBase* head : m_categories) {
        if (!head) continue;
        for (std::size_t i = 0; i < head->GetChildCount(); ++i) {
            CPropertyItemBase* row = head->GetChild(i);
            out.emplace_back(PropertyIdOf(row), row);
        }
    }
    // A summary has no headings; its rows stand at the top level and are collected from there.
    if (m_mode == kSummary)
        for (int i = 0; i < GetPropertyItemCount(); ++i) {
            CPropertyItemBase* row = GetPropertyItem(i);
            out.emplace_back(PropertyIdOf(row), row);
        }
    return out;
}

// Builds a new tree with a child for each checked row that holds a value. Rows without a usable
// value are left out, so S_OK with an empty tree is possible. The output is written only at the
// end and stays untouched on failure.
HRESULT CSearchListCtrl::GetCriteria(std::unique_ptr<CQ7DataModelItem>* out) const
{
    if (!out) return E_INVALIDARG;
    auto root = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(kPropCollection));
    if (!root) return E_OUTOFMEMORY;
    for (const auto& [id, row] : CategoryRows()) {
        if (id == 0 || row->GetCheck() != 1) continue;
        if (auto* action = dynamic_cast<const CActionSinglePropertyItem*>(row)) {
            // The action's text with its fields; a row without an action adds nothing.
            std::unique_ptr<CQ7DataModelItem> item;
            if (action->WriteCriterion(&item) != S_OK || !item) continue;
            if (item->Value().vt() != VT_BSTR || item->Value().bstrVal().empty()) continue;
            if (root->AddChild(item.get()) != S_OK) continue;
            // The tree owns the child after a successful AddChild, so the local owner must let go
            // of it. If AddChild fails, the local owner frees it.
            item.release();
            continue;
        }
        VARIANT value = row->GetValue();
        if (value.IsEmpty()) continue;
        if (IsActionId(id) && (value.vt() != VT_BSTR || value.bstrVal().empty())) continue;
        auto item = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(id));
        if (!item) return E_OUTOFMEMORY;
        // The row's value keeps its type as the row holds it.
        if (FAILED(item->TakeValue(std::move(value)))) continue;
        if (root->AddChild(item.get()) != S_OK) continue;
        item.release();
    }
    *out = std::move(root);
    return S_OK;
}

int CSearchListCtrl::CategoryOfId(std::int32_t id) const
{
    // A summary row takes the colours of the states for a state's own
    // properties, of Programming for the programming properties and of
    // General for every other one (bitmap entries and actions included).
    if (id > kPropStateState && id <= kPropStateStretchSetupImages) return kStates;
    // Reached only by ids outside the state range, so a state property gets the state colours
    // whatever its pane.
    const PROPERTYDESCRIPTOR* d = Descriptor(id);
    return d && d->pane == kProgrammingPane ? kProgramming : kGeneral;
}

// Replaces the whole content of a summary with one read-only row per child of the tree. It stops
// with E_FAIL at the first property that gets no row; the rows inserted before it remain.
HRESULT CSearchListCtrl::ShowCriteria(const CQ7DataModelItem* tree)
{
    if (m_mode != kSummary || !tree) return E_INVALIDARG;
    SetRedraw(false);
    ResetContent();
    // Must be cleared before new rows are made: an old entry for a related property would make
    // CreatePropertyRow return null.
    m_rows.clear();
    m_ids.clear();
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
        const CQ7DataModelItem* child = tree->ChildAt(i);
        CPropertyItemBase* row = CreatePropertyRow(child->PropertyId());
        if (!row) {
            result = E_FAIL;
            break;
        }
        TakeCriterion(row, child, false);
        row->SetReadOnly(true);
        ColourRow(row, CategoryOfId(child->PropertyId()));
        if (!InsertPropertyItem(row)) {
            delete row;
            result = E_FAIL;
            break;
        }
        m_rows[child->PropertyId()] = row;
        m_ids[row] = child->PropertyId();
    }
    // Reached from each way out of the loop, so drawing is switched on again after a failure as
    // well.
    SetRedraw(true);
    return result;
}

// Puts one criterion into a row and tells whether the row took it. The flag does two jobs: it asks
// for notifications, and false marks a call from ShowCriteria, for which the data source row takes
// another path.
bool CSearchListCtrl::TakeCriterion(CPropertyItemBase* row, const CQ7DataModelItem* item, bool notify)
{
    if (auto* action = dynamic_cast<CActionSinglePropertyItem*>(row)) {
        // An action is known by its text; an item without one is no action.
        const VARIANT& text = item->Value();
        if (text.vt() != VT_BSTR || text.bstrVal().empty()) return false;
        return action->SetFromItem(item, notify) == 1;
    }
    // A summary's data source shows the source alone.
    if (auto* source = dynamic_cast<CDynDataSourcePropertyItem*>(row); source && !notify)
        return source->SetSourceValue(item->Value(), VARIANT::Bstr(""), false, false);
    // The row gets a copy, so the tree of the caller stays unchanged.
    VARIANT value = item->Value();
    return row->SetValue(value, notify, notify);
}

// The base class handles the change first, and the partner grid is aligned afterwards.
void CSearchListCtrl::OnCheckChanged(CPropertyItemBase* item, std::int32_t state)
{
    CPropertyListCtrl::OnCheckChanged(item, state);
    OnRowCheckChanged(item, state);
}

// Scrolls the partner so that the row of the same property stands at the same height as here. No
// check is changed, so the partner does not answer with a change of its own.
void CSearchListCtrl::OnRowCheckChanged(CPropertyItemBase* item, std::int32_t)
{
    if (!m_partner || !item) return;
    CPropertyItemBase* other = m_partner->FindRow(PropertyIdOf(item));
    // Both rows need a row number for the calculation below; a negative one means that there is no
    // position to align.
    if (!other || other->GetRow() < 0 || item->GetRow() < 0) return;
    const int top = GetTopRow();
    // With the top row at 10, the item at row 14 and its counterpart at row 20, the partner's top
    // becomes 10 + 20 - 14 = 16, so both rows stand four below the top. A negative result is
    // raised to 0.
    const int target = std::max(0, top + other->GetRow() - item->GetRow());
    // The partner's rows per page, from its window (not from its last paint).
    const int perPage = std::max(1, m_partner->viewport()->height() / std::max(1, m_partner->GetRowHeight()));
    m_partner->SetRedraw(false);
    m_partner->SelectPropertyItem(other, false);
    // Selecting the first and then the last row of the wanted page scrolls the partner until both
    // are in view. With a target of 16 and 8 rows per page these are rows 16 and 23; near the end
    // the last existing row is used.
    m_partner->SelectRow(target, true);
    m_partner->SelectRow(std::min(target + perPage - 1, m_partner->GetRowCount() - 1), true);
    // The two steps above moved the selection, so the counterpart is selected again at the end.
    m_partner->SelectPropertyItem(other, false);
    m_partner->SetRedraw(true);
}
