/*
 * Holds one data mapping, that is a type, a name, field names by entry id and a sort setting, and
 * moves it to and from the item tree. Changes by command enter through ExecuteCommand, which picks
 * a setter by property id; the setter records the old value for undo before it changes anything.
 * ReadData and WriteData handle the stored form, in which values left out stand for defaults.
 * WriteSnapshot wraps that form in the levels of a panel. A mapping inside a container has to
 * clear a new name with it first.
 */
#include "model/resources/CQ8DynDataMapping.h"

#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ8DataMappingContainer.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/Q7ResourceGetters.h"

#include <memory>
#include <new>

namespace {

// An empty value adds no item and still succeeds. WriteData relies on this to leave out what a
// getter reports as empty. The new item is released only after the parent has accepted it;
// otherwise it is freed here.
HRESULT AddValue(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    if (value.IsEmpty()) return S_OK;
    auto item = std::make_unique<CQ7DataModelItem>(id, &value);
    const HRESULT hr = parent->AddChild(item.get());
    if (SUCCEEDED(hr)) item.release();
    return hr;
}

// Takes over the child in either case: it goes to the parent on success and is deleted on failure,
// so callers can simply return the error.
HRESULT AddChildItem(CQ7DataModelItem* parent, std::unique_ptr<CQ7DataModelItem> child)
{
    const HRESULT hr = parent->AddChild(child.get());
    if (SUCCEEDED(hr)) child.release();
    return hr;
}

VARIANT TextArray(const std::vector<std::string>& texts)
{
    std::unique_ptr<SAFEARRAY> array =
        SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(texts.size()));
    // When the array can't be created the result is an empty VARIANT, not an array without
    // elements.
    if (!array) return VARIANT();
    for (std::size_t i = 0; i < texts.size(); ++i) array->At(i) = VARIANT::Bstr(texts[i]);
    return VARIANT::Array(std::move(*array));
}

}  // namespace

// ---- Sort ----

std::int32_t CQ8DynDataSort::AddSortItem(const std::string& text)
{
    // Empty texts are refused with -1. SetSortItems uses this to turn an empty text into an empty
    // list, and ReadSortList to tell whether anything was added.
    if (text.empty()) return -1;
    m_items.push_back(text);
    return static_cast<std::int32_t>(m_items.size()) - 1;
}

HRESULT CQ8DynDataSort::GetSortItemAt(std::int32_t index, VARIANT* out) const
{
    if (!out || index < 0 || index >= SortItemCount()) return E_INVALIDARG;
    *out = VARIANT::Bstr(m_items[static_cast<std::size_t>(index)]);
    return S_OK;
}

// ---- Mapping ----

CQ8DynDataMapping::CQ8DynDataMapping() = default;

// The transport is read from the source once, at construction. Without a source it keeps its
// initial value.
CQ8DynDataMapping::CQ8DynDataMapping(CQ8DynamicData* source, const std::string& name)
    : m_source(source), m_mappingName(name)
{
    if (source) m_transport = source->GetTransport();
}

// The base class is built fresh instead of copied, so its state does not pass to the copy.
CQ8DynDataMapping::CQ8DynDataMapping(const CQ8DynDataMapping& other) : CQ7DMBase()
{
    *this = other;
}

// The container link is not copied, because it says where the object itself is held; a container
// sets it when it indexes the mapping. The id is copied, and AddExisting replaces it if it is
// already in use there.
CQ8DynDataMapping& CQ8DynDataMapping::operator=(const CQ8DynDataMapping& other)
{
    if (this == &other) return *this;
    m_id = other.m_id;
    m_transport = other.m_transport;
    m_source = other.m_source;
    m_type = other.m_type;
    m_mappingName = other.m_mappingName;
    m_entries = other.m_entries;
    // Starts from a fresh sort object, since AddSortItem appends and would otherwise put the
    // copied items behind the old ones.
    m_sort = CQ8DynDataSort();
    m_sort.SetSortTypeValue(other.m_sort.SortType());
    m_sort.SetAdvancedQueryValue(other.m_sort.AdvancedQuery());
    for (const std::string& item : other.m_sort.SortItems()) m_sort.AddSortItem(item);
    return *this;
}

CQ8DynDataMapping::~CQ8DynDataMapping() = default;

// Default mode gives the default name whatever is stored. Changed mode leaves the result empty
// when the name equals the default, and other cases give the stored name.
HRESULT CQ8DynDataMapping::GetName(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    out->Clear();
    if (mode == kGetterModeDefault)
        *out = VARIANT::Bstr(kDefaultName);
    else if (mode != kGetterModeChanged || m_mappingName != kDefaultName)
        *out = VARIANT::Bstr(m_mappingName);
    return S_OK;
}

HRESULT CQ8DynDataMapping::GetType(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    return ResourceGetI2(out, mode, m_type, kTypeUndefined);
}

HRESULT CQ8DynDataMapping::GetSortType(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    return ResourceGetI2(out, mode, m_sort.SortType(), CQ8DynDataSort::kSortNone);
}

// A null result pointer gives S_FALSE here, unlike the E_INVALIDARG of the other getters.
HRESULT CQ8DynDataMapping::GetAdvancedSort(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    return ResourceGetText(out, mode, m_sort.AdvancedQuery());
}

// With an unknown id the result is S_FALSE and *out keeps its former content.
HRESULT CQ8DynDataMapping::GetMapEntry(std::int32_t entryId, VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    auto found = m_entries.find(entryId);
    if (found == m_entries.end()) return S_FALSE;
    *out = VARIANT::Bstr(found->second);
    return S_OK;
}

// The index is a position in ascending id order, not an id: with entries 5 and 9, index 1 gives
// entry 9. An empty mapping answers S_FALSE for any index, so that case must be tested before the
// range.
HRESULT CQ8DynDataMapping::GetMapEntryAt(std::int32_t index, std::int32_t* entryId, std::string* fieldName) const
{
    if (!entryId || !fieldName) return E_INVALIDARG;
    if (m_entries.empty()) return S_FALSE;
    if (index < 0 || index >= static_cast<std::int32_t>(m_entries.size())) return E_INVALIDARG;
    auto it = m_entries.begin();
    std::advance(it, index);
    *entryId = it->first;
    *fieldName = it->second;
    return S_OK;
}

// Adds the entry or replaces its text without an undo record; SetEntryByCommand makes that record
// before it calls this.
HRESULT CQ8DynDataMapping::SetMapEntry(std::int32_t entryId, const std::string& fieldName)
{
    m_entries[entryId] = fieldName;
    return S_OK;
}

// Setting the type already stored is a success without an undo record, while SetSortType answers
// S_FALSE for an unchanged value.
HRESULT CQ8DynDataMapping::SetType(const VARIANT& value)
{
    if (value.vt() != VT_I2) return S_FALSE;
    if (value.iVal() != m_type) {
        const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(m_type));
        RecordUndo(&old);
        m_type = value.iVal();
    }
    return S_OK;
}

HRESULT CQ8DynDataMapping::SetName(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string name = value.bstrVal();
    // In a container the name index must follow, and two mappings of one
    // source never share a name.
    if (m_container) {
        // Asked before the undo record is made, so a refused name leaves neither a record nor a
        // change behind.
        const HRESULT free = m_container->CanRename(this, name);
        if (free != S_OK) return free;
    }
    const VARIANT old = VARIANT::Bstr(m_mappingName);
    RecordUndo(&old);
    // The index is keyed by the trimmed, lower-case form, while the name itself is stored as
    // given.
    if (m_container) m_container->Rekey(this, name);
    m_mappingName = name;
    return S_OK;
}

HRESULT CQ8DynDataMapping::SetSortType(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > CQ8DynDataSort::kSortAdvanced) return S_FALSE;
    // An unchanged sort type counts as not done, so ExecuteCommand reports S_FALSE for it and no
    // undo record is made.
    if (value.iVal() == m_sort.SortType()) return S_FALSE;
    const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(m_sort.SortType()));
    RecordUndo(&old);
    m_sort.SetSortTypeValue(value.iVal());
    return S_OK;
}

// Replaces the whole list, either by the texts of an array or by one single text. An empty single
// text clears it.
HRESULT CQ8DynDataMapping::SetSortItems(const VARIANT& value)
{
    const bool textArray = value.vt() == (VT_ARRAY | VT_BSTR) && value.parray();
    if (value.vt() != VT_BSTR && !textArray) return S_FALSE;
    // The old list is packed up only when the command can be undone, and before the list is
    // cleared. An empty list is recorded as an empty text, which this same setter turns back into
    // an empty list.
    if (m_command && m_command->IsUndoable()) {
        const VARIANT old =
            m_sort.SortItems().empty() ? VARIANT::Bstr(std::string()) : TextArray(m_sort.SortItems());
        RecordUndo(&old);
    }
    m_sort.ClearSortItems();
    if (textArray) {
        const SAFEARRAY* array = value.parray();
        // Elements that are not texts are skipped, as are empty texts, so the new list can be
        // shorter than the array.
        for (std::size_t i = 0; i < array->ElementCount(); ++i)
            if (array->At(i).vt() == VT_BSTR) m_sort.AddSortItem(array->At(i).bstrVal());
    } else {
        m_sort.AddSortItem(value.bstrVal());
    }
    return S_OK;
}

// The undo record is made even when the text stays the same, and that case still gives S_OK.
HRESULT CQ8DynDataMapping::SetAdvancedSort(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const VARIANT old = VARIANT::Bstr(m_sort.AdvancedQuery());
    RecordUndo(&old);
    if (value.bstrVal() != m_sort.AdvancedQuery()) m_sort.SetAdvancedQueryValue(value.bstrVal());
    return S_OK;
}

HRESULT CQ8DynDataMapping::SetIdValue(const VARIANT& value)
{
    if (value.vt() != VT_I4) return S_FALSE;
    m_id = value.lVal();
    return S_OK;
}

// ---- Item format ----

HRESULT CQ8DynDataMapping::WriteData(CQ7DataModelItem* target, std::int32_t mode) const
{
    if (!target) {
        TraceText("ERROR: Invalid NULL parameter");
        return S_FALSE;
    }
    // The whole mapping is built under a separate item and joined to the target as the last step,
    // so an error on the way leaves the target as it was.
    try {
        auto map = std::make_unique<CQ7DataModelItem>(kPropDynamicDataMapping);
        VARIANT value;
        GetType(&value, mode);
        HRESULT hr = AddValue(map.get(), kPropDynamicDynDataMappingType, std::move(value));
        if (FAILED(hr)) return hr;
        // The value was moved away by the call before, so each getter is handed a fresh, empty
        // VARIANT.
        value = VARIANT();
        GetName(&value, mode);
        hr = AddValue(map.get(), kPropDynamicDynDataMappingName, std::move(value));
        if (FAILED(hr)) return hr;
        if (!m_entries.empty()) {
            auto list = std::make_unique<CQ7DataModelItem>(kPropDynamicDataMappingEntryList);
            for (const auto& [entryId, field] : m_entries) {
                // An entry item carries the field name as its own value and the entry id as a
                // child. ReadEntryList and SetEntryByCommand expect this same shape.
                VARIANT text = VARIANT::Bstr(field);
                auto entry = std::make_unique<CQ7DataModelItem>(kPropDynamicDynDataMappingEntry, &text);
                hr = AddValue(entry.get(), kPropDynamicDynDataMappingEntryId,
                              VARIANT::I2(static_cast<std::int16_t>(entryId)));
                if (FAILED(hr)) return hr;
                hr = AddChildItem(list.get(), std::move(entry));
                if (FAILED(hr)) return hr;
            }
            hr = AddChildItem(map.get(), std::move(list));
            if (FAILED(hr)) return hr;
        }
        value = VARIANT();
        GetSortType(&value, mode);
        hr = AddValue(map.get(), kPropDynamicDDMappingSortType, std::move(value));
        if (FAILED(hr)) return hr;
        // The list item appears only when there are sort items, because ReadSortList answers
        // S_FALSE for an empty one.
        if (!m_sort.SortItems().empty()) {
            auto list = std::make_unique<CQ7DataModelItem>(kPropDynamicDDMappingSortEntryList);
            for (const std::string& item : m_sort.SortItems()) {
                hr = AddValue(list.get(), kPropDynamicDDMappingSortEntry, VARIANT::Bstr(item));
                if (FAILED(hr)) return hr;
            }
            hr = AddChildItem(map.get(), std::move(list));
            if (FAILED(hr)) return hr;
        }
        value = VARIANT();
        GetAdvancedSort(&value, mode);
        hr = AddValue(map.get(), kPropDynamicDDAdvancedSortQuery, std::move(value));
        if (FAILED(hr)) return hr;
        hr = AddChildItem(target, std::move(map));
        return FAILED(hr) ? hr : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Wraps the mapping so that it can be read like part of a panel: the panel item holds a resource
// list marked as data sources, then one resource, its mapping list and this mapping. Values equal
// to their defaults are left out.
HRESULT CQ8DynDataMapping::WriteSnapshot(CQ7DataModelItem* item) const
{
    if (!item) return E_INVALIDARG;
    try {
        auto list = std::make_unique<CQ7DataModelItem>(kPropDynamicResourceList);
        HRESULT hr = AddValue(list.get(), kPropDynamicType, VARIANT::I2(CQ7DynamicResource::kListDataSources));
        if (FAILED(hr)) return hr;
        auto resource = std::make_unique<CQ7DataModelItem>(kPropDynamicResource);
        auto mapList = std::make_unique<CQ7DataModelItem>(kPropDynamicDynDataMappingList);
        hr = WriteData(mapList.get(), kGetterModeChanged);
        // Anything but S_OK means the mapping was not written, so S_FALSE is turned into a real
        // failure for callers that test with FAILED().
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        hr = AddChildItem(resource.get(), std::move(mapList));
        if (FAILED(hr)) return hr;
        hr = AddChildItem(list.get(), std::move(resource));
        if (FAILED(hr)) return hr;
        // The caller's item becomes a panel item only now, so earlier failures leave it untouched.
        item->SetPropertyID(kPropPanelPanel);
        hr = AddChildItem(item, std::move(list));
        return FAILED(hr) ? hr : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Entries are merged into those already held, and a repeated id takes the later text. The result
// comes from the last entry item, so S_FALSE for a missing id is replaced when a good entry
// follows.
HRESULT CQ8DynDataMapping::ReadEntryList(CQ7DataModelItem* list)
{
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < list->ChildCount(); ++i) {
        CQ7DataModelItem* entry = list->ChildAt(i);
        if (entry->PropertyId() != kPropDynamicDynDataMappingEntry) continue;
        bool haveId = false;
        std::int32_t entryId = 0;
        for (std::int32_t j = 0; j < entry->ChildCount(); ++j) {
            CQ7DataModelItem* child = entry->ChildAt(j);
            if (child->PropertyId() != kPropDynamicDynDataMappingEntryId) continue;
            // An id of the wrong type ends the reading, but entries read before it stay in the
            // mapping.
            if (child->Value().vt() != VT_I2) return E_FAIL;
            entryId = child->Value().iVal();
            haveId = true;
        }
        if (!haveId) {
            result = S_FALSE;
            continue;
        }
        // An entry whose value is not a text is kept with an empty field name.
        const std::string field = entry->Value().vt() == VT_BSTR ? entry->Value().bstrVal() : std::string();
        result = SetMapEntry(entryId, field);
    }
    return result;
}

// Appends to the present sort items and gives S_FALSE when nothing usable was found, which lets
// ReadData go on.
HRESULT CQ8DynDataMapping::ReadSortList(CQ7DataModelItem* list)
{
    bool added = false;
    for (std::int32_t i = 0; i < list->ChildCount(); ++i) {
        CQ7DataModelItem* item = list->ChildAt(i);
        // One foreign child makes the list invalid, whereas ReadEntryList just passes over such
        // children.
        if (item->PropertyId() != kPropDynamicDDMappingSortEntry) return E_INVALIDARG;
        if (item->Value().vt() == VT_BSTR && m_sort.AddSortItem(item->Value().bstrVal()) >= 0) added = true;
    }
    return added ? S_OK : S_FALSE;
}

// Only the children present are applied, so a value missing from the item keeps what the mapping
// had before.
HRESULT CQ8DynDataMapping::ReadData(CQ7DataModelItem* item)
{
    if (!item || item->PropertyId() != kPropDynamicDataMapping) return kNotAMapping;
    HRESULT result = S_OK;
    // S_FALSE does not end the loop, only a failure does. The result is that of the last child
    // handled, so a skipped value in the middle may not show in it.
    for (std::int32_t i = 0; i < item->ChildCount() && SUCCEEDED(result); ++i) {
        CQ7DataModelItem* child = item->ChildAt(i);
        const VARIANT& value = child->Value();
        switch (child->PropertyId()) {
        case kPropDynamicDynDataMappingType: result = SetType(value); break;
        case kPropDynamicDynDataMappingName: result = SetName(value); break;
        case kPropDynamicDataMappingEntryList: result = ReadEntryList(child); break;
        // The sort values are stored directly instead of through SetSortType and its fellows, so
        // reading them makes no undo record, and a repeated value isn't answered with S_FALSE.
        case kPropDynamicDDMappingSortType:
            result = value.vt() == VT_I2 ? S_OK : S_FALSE;
            if (result == S_OK) m_sort.SetSortTypeValue(value.iVal());
            break;
        case kPropDynamicDDMappingSortEntryList: result = ReadSortList(child); break;
        case kPropDynamicDDAdvancedSortQuery:
            result = value.vt() == VT_BSTR ? S_OK : S_FALSE;
            if (result == S_OK) m_sort.SetAdvancedQueryValue(value.bstrVal());
            break;
        default: break;
        }
    }
    return result;
}

// ---- Commands ----

HRESULT CQ8DynDataMapping::SetEntryByCommand(const CQ7DataModelItem* item)
{
    // A value that is not a text changes nothing and still counts as success. The item itself must
    // not be null; ExecuteCommand tests that.
    if (item->Value().vt() != VT_BSTR) return S_OK;
    // Only the first child is looked at, so the entry id must come first.
    const CQ7DataModelItem* idItem = item->ChildCount() > 0 ? item->ChildAt(0) : nullptr;
    if (!idItem || idItem->PropertyId() != kPropDynamicDynDataMappingEntryId || idItem->Value().vt() != VT_I2)
        return E_INVALIDARG;
    const std::int32_t entryId = idItem->Value().iVal();
    // The old field name goes into the undo record, so that undoing the set
    // gives the entry its former text back.
    auto found = m_entries.find(entryId);
    const VARIANT old = VARIANT::Bstr(found != m_entries.end() ? found->second : std::string());
    RecordUndo(&old);
    return SetMapEntry(entryId, item->Value().bstrVal());
}

// Accepts set-value commands only; a null command or another action gives S_FALSE, and no result
// is stored in the command.
HRESULT CQ8DynDataMapping::ExecuteCommand(CQ8Command* command)
{
    if (!command) {
        TraceCommandFailure(S_FALSE);
        return S_FALSE;
    }
    // The scope must be a named object that lasts to the end of the method, because the setters
    // below run for this command.
    CommandHelpers::CCommandScope scope(*this, command);
    if (command->Action() != CA_SetValue) {
        TraceInvalidCommand(command->Action());
        return S_FALSE;
    }
    CommandHelpers::NameIfUndoable(command, "Data Mapping Set Value");
    const CQ7DataModelItem* item = command->DataItem();
    // This start value stands when the command has no data item.
    HRESULT hr = E_INVALIDARG;
    if (item) {
        const VARIANT& value = item->Value();
        switch (item->PropertyId()) {
        case kPropDynamicDynDataMappingType: hr = SetType(value); break;
        case kPropDynamicDynDataMappingName: hr = SetName(value); break;
        case kPropDynamicDynDataMappingEntry: hr = SetEntryByCommand(item); break;
        case kPropDynamicDDMappingSortType: hr = SetSortType(value); break;
        // The sort items arrive as one value, a text or an array of texts, and not as child items
        // as in the stored form.
        case kPropDynamicDDMappingSortEntryList: hr = SetSortItems(value); break;
        case kPropDynamicDDAdvancedSortQuery: hr = SetAdvancedSort(value); break;
        default: hr = E_INVALIDARG; break;
        }
    }
    command->SetResult(hr);
    // S_FALSE is traced too, so setting the present sort type again shows up as a command failure
    // in the trace.
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}
