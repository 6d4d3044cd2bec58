/*
 * Loads the stock borders, cursors, sliders and effects from an item tree and answers lookups on
 * them. ReadDrawDefinitions walks groups and their items, fills one record per item through its
 * setters and passes it to an Add method, which takes ownership. Borders and styles lie in lists
 * with by-name indexes of plain pointers beside them; cursors, sliders and effects lie in fixed
 * slots. Family names reach styles only from families read earlier, so the order of elements
 * matters. List getters return copies, while the Find methods return pointers into this object.
 */
#include "model/resources/CQ7DrawDefinitions.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/TextCompare.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

namespace {

// Every failure to get a value is traced and turned into E_INVALIDARG, which ends the whole read.
HRESULT ReadValue(const CQ7DataModelItem* item, VARIANT* value)
{
    if (item->GetValue(value) != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Error retrieving value from DataModelItem\n");
        return E_INVALIDARG;
    }
    return S_OK;
}

// Hands every child of a definition element to the record's setter by id;
// the setters' refusals leave fields at their defaults.
template <typename Record>
HRESULT FillRecord(const CQ7DataModelItem* item, Record* record)
{
    // Only an unreadable value stops the loop. The result of SetProperty is ignored, so an unknown
    // id or a refused value costs just that one field.
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* field = item->ChildAt(i);
        VARIANT value;
        HRESULT hr = ReadValue(field, &value);
        if (hr != S_OK) return hr;
        record->SetProperty(field->PropertyId(), value);
    }
    return S_OK;
}

// A family element: the name (id nameId) and members (id memberId).
template <typename Family>
HRESULT FillFamily(const CQ7DataModelItem* item, Family* family, std::int32_t nameId, std::int32_t memberId)
{
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* field = item->ChildAt(i);
        VARIANT value;
        HRESULT hr = ReadValue(field, &value);
        if (hr != S_OK) return hr;
        // Each member element carries its own value and is added in turn, so the family keeps the
        // order of the elements. Children with other ids are ignored.
        if (field->PropertyId() == nameId) family->SetName(value);
        if (field->PropertyId() == memberId) family->AddMember(value);
    }
    return S_OK;
}

// Tells a missing field from one that is present, which the record's default value cannot do.
bool HasChild(const CQ7DataModelItem* item, std::int32_t id)
{
    return item->FindChild(id) != nullptr;
}

// Fills the slots from the front without gaps: slots below the count hold a record, which is why
// the getters dereference them without a test. A full array gives S_FALSE and the record is freed
// with the parameter. The count is checked against both the limit and the array size, since the
// limit may be the smaller one.
template <typename Slots, typename Record>
HRESULT PlaceInNextSlot(Slots& slots, std::size_t* count, std::size_t limit, std::unique_ptr<Record> record)
{
    if (!record) return E_INVALIDARG;
    if (*count >= limit || *count >= slots.size()) return S_FALSE;
    slots[*count] = std::move(record);
    ++*count;
    return S_OK;
}

}  // namespace

CQ7DrawDefinitions::CQ7DrawDefinitions(std::string supportFilesFolder)
    : m_supportFilesFolder(std::move(supportFilesFolder))
{
}

CQ7DrawDefinitions::~CQ7DrawDefinitions() = default;

// --- reading -----------------------------------------------------------------

HRESULT CQ7DrawDefinitions::ReadDrawDefinitions(const CQ7DataModelItem* root)
{
    if (!root) return E_INVALIDARG;
    // This map from member to family name serves a single read; it is emptied here and again at
    // the end, so that nothing carries over to the next read.
    m_memberFamilies.clear();
    HRESULT result = S_OK;
    try {
        for (std::int32_t i = 0; i < root->ChildCount() && result == S_OK; ++i) {
            const CQ7DataModelItem* group = root->ChildAt(i);
            VARIANT value;
            // The value of a group or item is not used; reading it only checks that the element is
            // sound, and a failure ends the read.
            result = ReadValue(group, &value);
            if (result != S_OK) break;
            const std::int32_t groupId = group->PropertyId();
            // Groups of other kinds are passed over. This also lets the last branch below assume
            // the popup effect group without testing for it.
            if (groupId != kPropBorderData && groupId != kPropCursorData && groupId != kPropSliderData &&
                groupId != kPropEffectData && groupId != kPropPopupEffectData) {
                continue;
            }
            for (std::int32_t j = 0; j < group->ChildCount() && result == S_OK; ++j) {
                const CQ7DataModelItem* item = group->ChildAt(j);
                result = ReadValue(item, &value);
                if (result != S_OK) break;
                const std::int32_t id = item->PropertyId();
                if (groupId == kPropBorderData) {
                    // The border readers return the result of their Add method, so an unnamed or
                    // duplicate border or family stops the whole read. The cursor, slider and
                    // effect branches ignore that result and carry on.
                    if (id == kPropBorderDefinition) result = ReadBorder(item);
                    else if (id == kPropBorderStyleBorderStyle) result = ReadBorderStyle(item);
                    else if (id == kPropBorderFamilyBorderFamily) result = ReadBorderFamily(item);
                } else if (groupId == kPropCursorData) {
                    // Definitions beyond the limit are skipped before a record is built or its
                    // fields are read.
                    if (id == kPropCursorDefinition && m_cursorDefCount < kMaxCursorOrSliderDefs) {
                        auto definition = std::make_unique<CQ7CursorDef>(m_supportFilesFolder);
                        result = FillRecord(item, definition.get());
                        if (result == S_OK) AddCursorDef(std::move(definition));
                    } else if (id == kPropCursorFamilyCursorFamily) {
                        auto family = std::make_unique<CQ7CursorFamily>();
                        result =
                            FillFamily(item, family.get(), kPropCursorFamilyFamilyName, kPropCursorFamilyFamilyMember);
                        if (result == S_OK) AddCursorFamily(std::move(family));
                    }
                } else if (groupId == kPropSliderData) {
                    if (id == kPropSliderDefinition && m_sliderDefCount < kMaxCursorOrSliderDefs) {
                        auto definition = std::make_unique<CQ7SliderDef>(m_supportFilesFolder);
                        result = FillRecord(item, definition.get());
                        if (result == S_OK) AddSliderDef(std::move(definition));
                    } else if (id == kPropSliderFamilySliderFamily) {
                        auto family = std::make_unique<CQ7SliderFamily>();
                        result =
                            FillFamily(item, family.get(), kPropSliderFamilyFamilyName, kPropSliderFamilyFamilyMember);
                        if (result == S_OK) AddSliderFamily(std::move(family));
                    }
                } else if (groupId == kPropEffectData) {
                    if (id == kPropEffectDefinition) {
                        auto definition = std::make_unique<CQ7EffectDef>();
                        result = FillRecord(item, definition.get());
                        // Numbers count from 1 and slots from 0, so number 3 goes to slot 2. A
                        // definition without a number element tries slot 0. If the slot is taken,
                        // the earlier definition stays.
                        const std::int32_t slot = HasChild(item, kPropEffectNumber) ? definition->Number() - 1 : 0;
                        if (result == S_OK) AddEffectDef(std::move(definition), slot);
                    } else if (id == kPropEffectFamilyEffectFamily) {
                        auto family = std::make_unique<CQ7EffectFamily>();
                        result =
                            FillFamily(item, family.get(), kPropEffectFamilyFamilyName, kPropEffectFamilyFamilyMember);
                        if (result == S_OK) AddEffectFamily(std::move(family));
                    }
                } else if (id == kPropPopupEffectDefinition) {
                    auto definition = std::make_unique<CQ7PopupEffectDef>();
                    result = FillRecord(item, definition.get());
                    // Same rule as for the effects, but with the separate popup slots.
                    const std::int32_t slot = HasChild(item, kPropPopupEffectNumber) ? definition->Number() - 1 : 0;
                    if (result == S_OK) AddPopupEffectDef(std::move(definition), slot);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Records added before memory ran out stay in place; only the result tells that the set is
        // incomplete.
        result = E_OUTOFMEMORY;
    }
    m_memberFamilies.clear();
    return result;
}

HRESULT CQ7DrawDefinitions::ReadBorder(const CQ7DataModelItem* item)
{
    auto definition = std::make_unique<CQ7BorderDef>(m_supportFilesFolder);
    HRESULT hr = FillRecord(item, definition.get());
    // The half-filled definition is freed here and does not reach the lists.
    if (hr != S_OK) return hr;
    return AddBorderDef(std::move(definition));
}

// Builds a style from its fields and, as soon as its name is read, looks for a family that listed
// that name earlier in the same read. A family that comes after the style in the tree has no
// effect on it here.
HRESULT CQ7DrawDefinitions::ReadBorderStyle(const CQ7DataModelItem* item)
{
    auto style = std::make_unique<CQ7BorderStyle>();
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* field = item->ChildAt(i);
        VARIANT value;
        HRESULT hr = ReadValue(field, &value);
        if (hr != S_OK) return hr;
        style->SetProperty(field->PropertyId(), value);
        // The type is tested first, because the lookup needs a text value.
        if (field->PropertyId() == kPropBorderStyleStyleName && value.vt() == VT_BSTR) {
            auto family = m_memberFamilies.find(value.bstrVal());
            if (family != m_memberFamilies.end()) style->SetFamilyName(family->second);
        }
    }
    return AddBorderStyle(std::move(style));
}

// Besides building the family, this records which family each member belongs to, for the styles
// that follow. The name element should come before the members for that record to be of use.
HRESULT CQ7DrawDefinitions::ReadBorderFamily(const CQ7DataModelItem* item)
{
    auto family = std::make_unique<CQ7BorderFamily>();
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* field = item->ChildAt(i);
        VARIANT value;
        HRESULT hr = ReadValue(field, &value);
        if (hr != S_OK) return hr;
        if (field->PropertyId() == kPropBorderFamilyFamilyName) family->SetName(value);
        if (field->PropertyId() == kPropBorderFamilyFamilyMember) {
            family->AddMember(value);
            // The family's name as read so far: members before the name
            // element are recorded under an empty family name.
            if (value.vt() == VT_BSTR) m_memberFamilies.emplace(value.bstrVal(), family->FamilyName());
        }
    }
    return AddBorderFamily(std::move(family));
}

// --- adding ---------------------------------------------------------------------

HRESULT CQ7DrawDefinitions::AddBorderDef(std::unique_ptr<CQ7BorderDef> definition)
{
    if (!definition) return E_INVALIDARG;
    if (definition->DefinitionName().empty()) return kEmptyBorderName;
    const std::string key = TextCompare::ToLower(definition->DefinitionName());
    if (m_borderDefsByName.count(key)) return kDuplicateBorderName;
    CQ7BorderDef* stored = definition.get();
    m_borderDefs.push_back(std::move(definition));
    m_borderDefsByName.emplace(key, stored);
    AddImplicitBorderStyle(*stored);
    return S_OK;
}

// Lets a border be used wherever a style is expected: the border "Thin" yields a style "Thin"
// whose off, on, drag and drop states all name "Thin". An existing style of that name is left
// alone.
HRESULT CQ7DrawDefinitions::AddImplicitBorderStyle(const CQ7BorderDef& definition)
{
    const std::string& name = definition.DefinitionName();
    if (name.empty()) return E_INVALIDARG;
    const std::string key = TextCompare::ToLower(name);
    if (m_borderStylesByName.count(key)) return S_FALSE;
    auto style = std::make_unique<CQ7BorderStyle>();
    const VARIANT text = VARIANT::Bstr(name);
    style->SetName(text);
    style->SetOffStyle(text);
    style->SetOnStyle(text);
    style->SetDragStyle(text);
    style->SetDropStyle(text);
    // The first family in name order that lists the name (ignoring case).
    auto listing = m_familyByMember.find(key);
    // The member index gives the family's lower-cased key, so a second lookup is needed to get the
    // name in its original spelling. No listing family means that the style keeps its default
    // family name.
    if (listing != m_familyByMember.end()) {
        auto family = m_borderFamilies.find(listing->second);
        if (family != m_borderFamilies.end()) style->SetFamilyName(family->second->FamilyName());
    }
    // Listed first, so that a failed insertion leaves no map entry to a
    // freed style.
    CQ7BorderStyle* stored = style.get();
    m_borderStyles.push_back(std::move(style));
    m_borderStylesByName[key] = stored;
    return S_OK;
}

// A style without a name is kept in the list but not in the index. A later style with a name
// already in use takes over the index entry, while the earlier one stays in the list and so
// remains valid.
HRESULT CQ7DrawDefinitions::AddBorderStyle(std::unique_ptr<CQ7BorderStyle> style)
{
    if (!style) return E_INVALIDARG;
    // Taken before the move, after which the parameter is empty.
    CQ7BorderStyle* stored = style.get();
    m_borderStyles.push_back(std::move(style));
    if (!stored->StyleName().empty()) m_borderStylesByName[TextCompare::ToLower(stored->StyleName())] = stored;
    return S_OK;
}

// Both refusals, for an empty and for a duplicate name, come before the member index is touched,
// so a refused family leaves no trace there.
HRESULT CQ7DrawDefinitions::AddBorderFamily(std::unique_ptr<CQ7BorderFamily> family)
{
    if (!family) return E_INVALIDARG;
    if (family->FamilyName().empty()) return kEmptyFamilyName;
    const std::string key = TextCompare::ToLower(family->FamilyName());
    if (m_borderFamilies.count(key)) return kDuplicateFamilyName;
    // Index the members, so that giving a border its family does not walk
    // every family's members for every border.
    for (const std::string& member : family->Members()) {
        auto [entry, added] = m_familyByMember.emplace(TextCompare::ToLower(member), key);
        // Of several families that list a member, the one with the smallest key wins, whatever the
        // order of adding: if "Zeta" and then "Alpha" list "Thin", the entry changes from "zeta"
        // to "alpha".
        if (!added && key < entry->second) entry->second = key;
    }
    m_borderFamilies.emplace(key, std::move(family));
    return S_OK;
}

// Shares its limit with the sliders, whereas the cursor, slider and effect families use the
// general slot count.
HRESULT CQ7DrawDefinitions::AddCursorDef(std::unique_ptr<CQ7CursorDef> definition)
{
    return PlaceInNextSlot(m_cursorDefs, &m_cursorDefCount, kMaxCursorOrSliderDefs, std::move(definition));
}

HRESULT CQ7DrawDefinitions::AddSliderDef(std::unique_ptr<CQ7SliderDef> definition)
{
    return PlaceInNextSlot(m_sliderDefs, &m_sliderDefCount, kMaxCursorOrSliderDefs, std::move(definition));
}

HRESULT CQ7DrawDefinitions::AddCursorFamily(std::unique_ptr<CQ7CursorFamily> family)
{
    return PlaceInNextSlot(m_cursorFamilies, &m_cursorFamilyCount, kSlots, std::move(family));
}

HRESULT CQ7DrawDefinitions::AddSliderFamily(std::unique_ptr<CQ7SliderFamily> family)
{
    return PlaceInNextSlot(m_sliderFamilies, &m_sliderFamilyCount, kSlots, std::move(family));
}

HRESULT CQ7DrawDefinitions::AddEffectFamily(std::unique_ptr<CQ7EffectFamily> family)
{
    return PlaceInNextSlot(m_effectFamilies, &m_effectFamilyCount, kSlots, std::move(family));
}

// Unlike cursors, effects go to the slot of their number, so there can be empty slots in between
// and readers must test each one. A slot out of range or already taken gives S_FALSE and the new
// definition is freed.
HRESULT CQ7DrawDefinitions::AddEffectDef(std::unique_ptr<CQ7EffectDef> definition, std::int32_t slot)
{
    if (!definition) return E_INVALIDARG;
    if (slot < 0 || slot >= kEffectSlots || m_effectDefs[slot]) return S_FALSE;
    m_effectDefs[slot] = std::move(definition);
    return S_OK;
}

// Follows the rules of AddEffectDef with its own slot count.
HRESULT CQ7DrawDefinitions::AddPopupEffectDef(std::unique_ptr<CQ7PopupEffectDef> definition, std::int32_t slot)
{
    if (!definition) return E_INVALIDARG;
    if (slot < 0 || slot >= kPopupEffectSlots || m_popupEffectDefs[slot]) return S_FALSE;
    m_popupEffectDefs[slot] = std::move(definition);
    return S_OK;
}

// --- lookups -----------------------------------------------------------------------

HRESULT CQ7DrawDefinitions::GetBorderDefs(std::vector<CQ7BorderDef>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    // Walks the name index, not the list, so the order is that of the index; the styles below come
    // in the order in which they were added.
    for (const auto& [key, definition] : m_borderDefsByName) out->push_back(*definition);
    return S_OK;
}

HRESULT CQ7DrawDefinitions::GetBorderStyles(std::vector<CQ7BorderStyle>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    for (const auto& style : m_borderStyles) out->push_back(*style);
    return S_OK;
}

HRESULT CQ7DrawDefinitions::GetBorderFamilies(std::vector<CQ7BorderFamily>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    for (const auto& [key, family] : m_borderFamilies) out->push_back(*family);
    return S_OK;
}

// E_INVALIDARG stands for a bad argument as well as for an unknown name, and the output pointer is
// then left as it was.
HRESULT CQ7DrawDefinitions::FindBorderDef(const std::string& name, const CQ7BorderDef** out) const
{
    if (!out || name.empty()) return E_INVALIDARG;
    auto found = m_borderDefsByName.find(TextCompare::ToLower(name));
    if (found == m_borderDefsByName.end()) return E_INVALIDARG;
    *out = found->second;
    return S_OK;
}

HRESULT CQ7DrawDefinitions::FindBorderStyle(const std::string& name, const CQ7BorderStyle** out) const
{
    if (!out) return S_FALSE;
    // Searches the list and not the index, so of two styles with the same name the one added first
    // is found.
    for (const auto& style : m_borderStyles) {
        if (TextCompare::EqualsNoCase(style->StyleName(), name)) {
            *out = style.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

// Resolves the four states of a style to definitions, in the order off, on, drag, drop. Empty or
// unknown names are left out, so a position in the result does not tell the state. The same border
// named four times appears four times, as for a style made by AddImplicitBorderStyle.
HRESULT CQ7DrawDefinitions::GetBorderStyleDefs(const std::string& styleName, std::vector<CQ7BorderDef>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    const CQ7BorderStyle* style = nullptr;
    // An unknown style is not an error: the result is S_OK with an empty list.
    if (FindBorderStyle(styleName, &style) != S_OK) return S_OK;
    for (const std::string* name : {&style->OffStyle(), &style->OnStyle(), &style->DragStyle(), &style->DropStyle()}) {
        const CQ7BorderDef* definition = nullptr;
        if (!name->empty() && FindBorderDef(*name, &definition) == S_OK) out->push_back(*definition);
    }
    return S_OK;
}

// Keeps the member order of the family and leaves out members without a style. Unlike
// GetBorderStyleDefs, an unknown name gives S_FALSE here, so a caller can tell it from a family
// without styles.
HRESULT CQ7DrawDefinitions::GetBorderFamilyStyles(const std::string& familyName, std::vector<CQ7BorderStyle>* out) const
{
    if (!out) return E_INVALIDARG;
    out->clear();
    auto family = m_borderFamilies.find(TextCompare::ToLower(familyName));
    if (family == m_borderFamilies.end()) return S_FALSE;
    for (const std::string& member : family->second->Members()) {
        auto style = m_borderStylesByName.find(TextCompare::ToLower(member));
        if (style != m_borderStylesByName.end()) out->push_back(*style->second);
    }
    return S_OK;
}

HRESULT CQ7DrawDefinitions::GetCursorDefs(std::vector<CQ7CursorDef>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    // The slots below the count are filled without gaps, so no test for null is needed.
    for (std::size_t i = 0; i < m_cursorDefCount; ++i) out->push_back(*m_cursorDefs[i]);
    return S_OK;
}

HRESULT CQ7DrawDefinitions::GetSliderDefs(std::vector<CQ7SliderDef>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    for (std::size_t i = 0; i < m_sliderDefCount; ++i) out->push_back(*m_sliderDefs[i]);
    return S_OK;
}

HRESULT CQ7DrawDefinitions::FindCursorDef(const std::string& name, const CQ7CursorDef** out) const
{
    if (!out || name.empty()) return E_INVALIDARG;
    // Runs from the newest to the oldest, so the last one added wins among equal names. The test
    // comes before the decrement: a count of 3 visits 2, 1, 0, and a count of 0 visits nothing,
    // without the unsigned index wrapping inside the loop.
    for (std::size_t i = m_cursorDefCount; i-- > 0;) {
        if (TextCompare::EqualsNoCase(m_cursorDefs[i]->DefinitionName(), name)) {
            *out = m_cursorDefs[i].get();
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

// Uses the same backward search as FindCursorDef, so a later slider hides an earlier one of the
// same name.
HRESULT CQ7DrawDefinitions::FindSliderDef(const std::string& name, const CQ7SliderDef** out) const
{
    if (!out || name.empty()) return E_INVALIDARG;
    for (std::size_t i = m_sliderDefCount; i-- > 0;) {
        if (TextCompare::EqualsNoCase(m_sliderDefs[i]->DefinitionName(), name)) {
            *out = m_sliderDefs[i].get();
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT CQ7DrawDefinitions::GetEffectDefs(std::vector<CQ7EffectDef>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    for (const auto& definition : m_effectDefs) {
        // Empty slots are left out, so the position in the result is not the effect number;
        // GetEffectDef serves lookups by number.
        if (definition) out->push_back(*definition);
    }
    return S_OK;
}

HRESULT CQ7DrawDefinitions::GetPopupEffectDefs(std::vector<CQ7PopupEffectDef>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    for (const auto& definition : m_popupEffectDefs) {
        if (definition) out->push_back(*definition);
    }
    return S_OK;
}

HRESULT CQ7DrawDefinitions::GetEffectFamilies(std::vector<CQ7EffectFamily>* out) const
{
    if (!out) return E_POINTER;
    out->clear();
    for (std::size_t i = 0; i < m_effectFamilyCount; ++i) out->push_back(*m_effectFamilies[i]);
    return S_OK;
}

HRESULT CQ7DrawDefinitions::FindEffectDef(const std::string& name, const CQ7EffectDef** out) const
{
    if (!out || name.empty()) return E_INVALIDARG;
    // Searches forward, so among equal names the effect with the lowest number is found. The null
    // test comes first because slots may be empty.
    for (const auto& definition : m_effectDefs) {
        if (definition && TextCompare::EqualsNoCase(definition->DefinitionName(), name)) {
            *out = definition.get();
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

// Takes the number counted from 1, so number 1 reads slot 0. A number outside the range gives
// E_INVALIDARG, a valid number without a definition S_FALSE, and the output is set only on S_OK.
HRESULT CQ7DrawDefinitions::GetEffectDef(std::int32_t number, const CQ7EffectDef** out) const
{
    if (!out || number < 1 || number > kEffectSlots) return E_INVALIDARG;
    if (!m_effectDefs[number - 1]) return S_FALSE;
    *out = m_effectDefs[number - 1].get();
    return S_OK;
}

// Works as GetEffectDef does, against the popup slots and their own upper limit.
HRESULT CQ7DrawDefinitions::GetPopupEffectDef(std::int32_t number, const CQ7PopupEffectDef** out) const
{
    if (!out || number < 1 || number > kPopupEffectSlots) return E_INVALIDARG;
    if (!m_popupEffectDefs[number - 1]) return S_FALSE;
    *out = m_popupEffectDefs[number - 1].get();
    return S_OK;
}
