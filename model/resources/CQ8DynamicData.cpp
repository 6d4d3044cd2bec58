#include "model/resources/CQ8DynamicData.h"

#include "model/clipboard/ClipboardTrees.h"
#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/resources/Q7ResourceGetters.h"

#include <cstdio>
#include <memory>
#include <new>

namespace {

HRESULT AddValue(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    if (value.IsEmpty()) return S_OK;
    auto item = std::make_unique<CQ7DataModelItem>(id, &value);
    const HRESULT hr = parent->AddChild(item.get());
    if (SUCCEEDED(hr)) item.release();
    return hr;
}

// The first mapping item of a parsed tree: the walk goes down into the first
// item that is neither a mapping nor a list type, and never back up.
CQ7DataModelItem* FindMappingItem(CQ7DataModelItem* current)
{
    while (current) {
        CQ7DataModelItem* next = nullptr;
        for (std::int32_t i = 0; i < current->ChildCount(); ++i) {
            CQ7DataModelItem* child = current->ChildAt(i);
            if (child->PropertyId() == kPropDynamicDataMapping) return child;
            if (child->PropertyId() == kPropDynamicType) continue;
            next = child;
            break;
        }
        current = next;
    }
    return nullptr;
}

}  // namespace

CQ8DynamicData::CQ8DynamicData() = default;

CQ8DynamicData::CQ8DynamicData(IQ7DynamicResourceHost* panel) : CQ7DynamicResource(panel) {}

CQ8DynamicData::CQ8DynamicData(const std::string& name, std::int32_t protocol, const std::string& user,
                               const std::string& password, const std::string& host, const std::string& path,
                               const std::string& file, std::int32_t refresh, bool preserve, bool newest,
                               std::int32_t format, IQ7DynamicResourceHost* panel)
    : CQ7DynamicResource(name, protocol, user, password, host, path, file, refresh, preserve, newest, panel),
      m_format(format)
{
}

CQ8DynamicData::CQ8DynamicData(const CQ8DynamicData& other)
    : CQ7DynamicResource(other), m_format(other.m_format), m_delimiter(other.m_delimiter),
      m_forceReload(other.m_forceReload), m_mappings(other.m_mappings)
{
    m_mappings.SetSource(this);
}

CQ8DynamicData& CQ8DynamicData::operator=(const CQ8DynamicData& other)
{
    if (this == &other) return *this;
    CQ7DynamicResource::operator=(other);
    m_format = other.m_format;
    m_delimiter = other.m_delimiter;
    m_forceReload = other.m_forceReload;
    m_mappings = other.m_mappings;
    m_mappings.SetSource(this);
    return *this;
}

CQ8DynamicData::~CQ8DynamicData() = default;

// ---- Properties ----

HRESULT CQ8DynamicData::GetFormat(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    return ResourceGetI2(out, mode, m_format, kFormatUndefined);
}

HRESULT CQ8DynamicData::GetDelimiter(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    return ResourceGetI2(out, mode, m_delimiter, kDefaultDelimiter);
}

HRESULT CQ8DynamicData::GetForceReload(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    return ResourceGetBool(out, mode, m_forceReload, false);
}

HRESULT CQ8DynamicData::SetFormat(const VARIANT& value)
{
    if (value.vt() != VT_I2) return E_INVALIDARG;
    if (value.iVal() == m_format) return S_FALSE;
    const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(m_format));
    RecordUndo(&old);
    m_format = value.iVal();
    return S_OK;
}

HRESULT CQ8DynamicData::SetDelimiter(const VARIANT& value)
{
    if (value.vt() != VT_I2) return E_INVALIDARG;
    const std::int32_t code = static_cast<std::uint8_t>(value.iVal() & 0xFF);
    if (code == m_delimiter) return S_FALSE;
    const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(m_delimiter));
    RecordUndo(&old);
    m_delimiter = code;
    return S_OK;
}

HRESULT CQ8DynamicData::SetForceReload(const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return E_INVALIDARG;
    const bool flag = value.boolVal() != VARIANT_FALSE;
    if (flag == m_forceReload) return S_FALSE;
    const VARIANT old = VARIANT::Bool(m_forceReload);
    RecordUndo(&old);
    m_forceReload = flag;
    return S_OK;
}

// ---- Item format ----

HRESULT CQ8DynamicData::ReadExtraData(CQ7DataModelItem* item)
{
    if (!item) return E_INVALIDARG;
    switch (item->PropertyId()) {
    case kPropDynamicDdsFormat: return SetFormat(item->Value());
    case kPropDynamicDdsDelimiter: return SetDelimiter(item->Value());
    case kPropDynamicDdsForceReload: return SetForceReload(item->Value());
    case kPropDynamicDynDataMappingList: return m_mappings.ReadList(item);
    default: return E_INVALIDARG;
    }
}

HRESULT CQ8DynamicData::WriteExtraData(std::int32_t propertyId, CQ7DataModelItem* parent, std::int32_t mode) const
{
    if (!parent || parent->PropertyId() != kPropDynamicResource) return S_FALSE;
    VARIANT value;
    try {
        switch (propertyId) {
        case kPropDynamicDdsFormat: GetFormat(&value, mode); break;
        case kPropDynamicDdsDelimiter: GetDelimiter(&value, mode); break;
        case kPropDynamicDdsForceReload: GetForceReload(&value, mode); break;
        case kPropDynamicDynDataMappingList: {
            const HRESULT hr = m_mappings.WriteList(parent, mode);
            return FAILED(hr) ? hr : S_FALSE;
        }
        default: return S_FALSE;
        }
        const HRESULT hr = AddValue(parent, propertyId, std::move(value));
        return FAILED(hr) ? hr : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// ---- Mappings ----

HRESULT CQ8DynamicData::FindMappingByID(std::int32_t id, CQ8DynDataMapping** out) const
{
    return m_mappings.FindByID(id, out);
}

std::int32_t CQ8DynamicData::CountMappingsOfType(std::int32_t type) const { return m_mappings.CountOfType(type); }

const char* CQ8DynamicData::DefaultMappingNameFormat(std::int32_t type)
{
    switch (type) {
    case CQ8DynDataMapping::kTypeUndefined: return "undefined #%d";
    case CQ8DynDataMapping::kTypeListView: return "listview #%d";
    default: return nullptr;
    }
}

HRESULT CQ8DynamicData::CopyFirstMappingOfType(std::int32_t type, CQ8DynDataMapping* target) const
{
    const char* format = DefaultMappingNameFormat(type);
    if (!format) return E_NOTIMPL;
    char name[32];
    std::snprintf(name, sizeof name, format, 1);
    CQ8DynDataMapping* found = nullptr;
    const HRESULT hr = m_mappings.FindByName(name, &found);
    if (hr == S_OK && found && target) *target = *found;
    return hr;
}

HRESULT CQ8DynamicData::WriteMappingList(CQ7DataModelItem* item, std::int32_t mode) const
{
    return m_mappings.WriteList(item, mode);
}

HRESULT CQ8DynamicData::DynamicDataFormatName(std::int32_t format, std::string* out)
{
    if (!out) return E_INVALIDARG;
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    const HRESULT hr = FindPropertyDescriptor(kPropDynamicDdsFormat, &descriptor);
    if (FAILED(hr)) {
        *out = "undefined";
        return hr;
    }
    if (!descriptor || !descriptor->enumeration) return S_OK;
    for (const PROPERTYENUMENTRY* entry = descriptor->enumeration; entry->name; ++entry)
        if (entry->value == format) {
            *out = entry->name;
            return S_OK;
        }
    *out = "undefined";
    return S_FALSE;
}

// ---- Commands ----

HRESULT CQ8DynamicData::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    CommandHelpers::CCommandScope scope(*this, command);
    HRESULT hr = S_FALSE;
    if (command->Type() == CT_DynamicData) {
        hr = SetValueCommand(command);
    } else if (command->Type() == CT_DataMapping) {
        hr = MappingCommand(command);
    } else {
        TraceInvalidCommand(command->Type());
        return S_FALSE;
    }
    if (hr != S_OK) TraceCommandFailure(hr);
    return hr;
}

HRESULT CQ8DynamicData::SetValueCommand(CQ8Command* command)
{
    switch (command->Action()) {
    case CA_SetValue: {
        std::int32_t propertyId = 0;
        const HRESULT hr = CommandHelpers::GetSetPropertyId(command, &propertyId);
        if (FAILED(hr)) return hr;
        const VARIANT& value = command->DataItem()->Value();
        HRESULT set = S_FALSE;
        if (propertyId >= kPropDynamicName && propertyId <= kPropDynamicFetchNewest)
            set = SetPropertyValue(propertyId, value);
        else if (propertyId == kPropDynamicDdsFormat)
            set = SetFormat(value);
        else if (propertyId == kPropDynamicDdsDelimiter)
            set = SetDelimiter(value);
        else if (propertyId == kPropDynamicDdsForceReload)
            set = SetForceReload(value);
        else {
            TraceInvalidProperty(propertyId);
            return S_FALSE;
        }
        command->SetResult(set);
        if (set == S_OK) CommandHelpers::NamePropertySet(command, "Dynamic Data Set ", propertyId);
        return S_OK;
    }
    case CA_Open: {
        // The fetch of a source keeps nothing: its answer is the outcome.
        command->SetResult(Fetch());
        return S_OK;
    }
    case CA_Close:
        CancelFetch();
        command->SetResult(DeleteCacheFile());
        return S_OK;
    default:
        TraceInvalidCommand(command->Action());
        return S_FALSE;
    }
}

HRESULT CQ8DynamicData::MappingCommand(CQ8Command* command)
{
    HRESULT hr = S_OK;
    switch (command->Action()) {
    case CA_Create: hr = CreateMapping(command); break;
    case CA_Destroy: hr = DestroyMapping(command); break;
    case CA_Paste: hr = ReplaceMapping(command); break;
    default: {
        const std::int32_t id = command->DataMappingID();
        if (id < 1) {
            hr = E_INVALIDARG;
            break;
        }
        CQ8DynDataMapping* mapping = nullptr;
        if (m_mappings.FindByID(id, &mapping) != S_OK) {
            hr = S_FALSE;
            break;
        }
        if (!mapping) {
            hr = E_POINTER;
            break;
        }
        return mapping->ExecuteCommand(command);
    }
    }
    command->SetResult(hr);
    return hr;
}

HRESULT CQ8DynamicData::CreateMapping(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || item->PropertyId() != kPropDynamicDynDataMappingName) return E_INVALIDARG;
    if (item->Value().vt() != VT_BSTR) return S_OK;
    const CQ7DataModelItem* typeItem = item->ChildCount() > 0 ? item->ChildAt(0) : nullptr;
    if (!typeItem || typeItem->Value().vt() != VT_I2 || typeItem->Value().iVal() == 0) return E_INVALIDARG;
    CommandHelpers::NameIfUndoable(command, "Data Mapping Create");
    const std::string name = item->Value().bstrVal();
    HRESULT hr = m_mappings.Create(item->Value(), typeItem->Value().iVal());
    if (hr != S_OK) return hr;
    CQ8DynDataMapping* mapping = nullptr;
    hr = m_mappings.FindByName(name, &mapping);
    if (hr != S_OK || !mapping) return FAILED(hr) ? hr : E_FAIL;
    command->SetDataMapping(mapping);
    command->SetDataMappingID(mapping->ID());
    const VARIANT zero = VARIANT::I4(0);
    return RecordUndo(&zero);
}

HRESULT CQ8DynamicData::DestroyMapping(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || item->PropertyId() != kPropDynamicDynDataMappingName) return E_INVALIDARG;
    if (item->Value().vt() != VT_BSTR) return S_OK;
    CommandHelpers::NameIfUndoable(command, "Data Mapping Delete");
    CQ8DynDataMapping* mapping = nullptr;
    if (m_mappings.FindByName(item->Value().bstrVal(), &mapping) != S_OK || !mapping) return E_INVALIDARG;
    // The undo record snapshots the mapping (and the paste that restores it
    // names its id), so the command holds it while the record is made.
    command->SetDataMapping(mapping);
    command->SetDataMappingID(mapping->ID());
    const VARIANT name = item->Value();
    RecordUndo(&name);
    command->SetDataMapping(nullptr);
    return m_mappings.Remove(mapping);
}

HRESULT CQ8DynamicData::ReplaceMapping(CQ8Command* command)
{
    const CQ7DataModelItem* item = command->DataItem();
    if (!item || item->PropertyId() != kPropDynamicDynDataMappingName) {
        TraceMessage("ERROR: Invalid DMID received ->%d<-", item ? item->PropertyId() : 0);
        return S_FALSE;
    }
    const std::int32_t id = command->DataMappingID();
    if (id == 0 || command->Text().empty()) return S_OK;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ClipboardTrees::ParseTree(GetTransport(), command->Text(), &tree);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    CQ7DataModelItem* mapItem = FindMappingItem(tree.get());
    if (!mapItem) return E_FAIL;

    CQ8DynDataMapping* replaced = nullptr;
    if (id >= 1) m_mappings.FindByID(id, &replaced);
    // A name left out of the text is the default one.
    const std::string name = replaced ? replaced->MappingName() : std::string(CQ8DynDataMapping::kDefaultName);
    std::unique_ptr<CQ8DynDataMapping> mapping(new (std::nothrow) CQ8DynDataMapping(this, name));
    if (!mapping) return E_OUTOFMEMORY;
    // The new mapping is read completely before the old one goes, so a text
    // that does not read leaves the source as it was.
    hr = mapping->ReadData(mapItem);
    if (hr != S_OK) return hr;
    CQ8DynDataMapping* holder = nullptr;
    if (m_mappings.FindByName(mapping->MappingName(), &holder) == S_OK && holder != replaced) return E_FAIL;
    if (replaced) m_mappings.Remove(replaced);
    mapping->SetID(id >= 1 ? id : 0);
    CQ8DynDataMapping* added = mapping.get();
    hr = m_mappings.AddExisting(std::move(mapping));
    if (hr != S_OK) return hr;
    command->SetDataMappingID(added->ID());
    const VARIANT empty{};
    RecordUndo(&empty);
    return S_OK;
}
