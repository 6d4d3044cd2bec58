/*
 * Turns the parsed tree of the database file into panel-type records and answers lookups on them.
 * Data flows down from ReadPanelProductFiles through ReadPPFEntry, which sends include lists to
 * ReadIncludes and panel entries to ReadPanelEntry. Code groups must be loaded before the panel
 * entries that name them, because an entry looks its groups up while it is being read and keeps
 * plain pointers to them. The readers go on only while the result is exactly S_OK, so S_FALSE ends
 * a read just as an error does. The record lookups copy a match into the caller's object.
 */
#include "model/resources/CQ7PanelTypeDatabase.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/TextCompare.h"
#include "model/resources/IQ7SystemFileHost.h"
#include "model/resources/Q7ResourceGetters.h"
#include "platform/Trace.h"
#include "platform/file/FilePaths.h"
#include "model/core/PropertyIds.h"

#include <exception>
#include <new>

namespace {

// The top bit is set, so FAILED() is true for this code; it marks a parse that reported S_OK but
// delivered no tree.
constexpr HRESULT kResultNoTree = MakeHResult(0xF0000800u);

// The value of an item; E_INVALIDARG (with the trace) when it cannot be read.
HRESULT ReadValue(const CQ7DataModelItem* item, VARIANT* value)
{
    // Compared with S_OK rather than tested with FAILED(), so a success code such as S_FALSE also
    // counts as unreadable.
    if (item->GetValue(value) != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: Error retrieving value from DataModelItem\n");
        return E_INVALIDARG;
    }
    return S_OK;
}

// A value that is not text becomes an empty string instead of an error. Callers therefore see a
// wrongly typed name the same way as an absent one.
std::string TextOf(const VARIANT& value)
{
    return value.vt() == VT_BSTR ? value.bstrVal() : std::string();
}

bool IsRecordProperty(std::int32_t id)
{
    // Lists the plain values that ReadPanelEntry can hand straight to SetProperty.
    // kPropPanelTypeVideoInputs is left out on purpose: that item has children to walk, and its
    // count is stored at the end of the entry.
    switch (id) {
    case kPropPanelTypePanelType: case kPropPanelTypePanelProductName: case kPropPanelTypeDescription160B: case kPropPanelTypePanelImageFile: case kPropPanelTypeDeviceId: case kPropPanelTypeDeviceClass:
    case kPropPanelTypePanelSeries: case kPropPanelTypeScreenSize: case kPropPanelTypeWirelessVideoInputCount: case kPropPanelTypeUserIrCount: case kPropPanelTypeUsbType:
    case kPropPanelTypeDynamicSetupPageWidth: case kPropPanelTypeDynamicSetupPageHeight: case kPropPanelTypeRIdaruzType: case kPropPanelTypeFilenameLimit: case kPropPanelTypeTextRenderingType:
        return true;
    default:
        // Every other id from 0x1614 to 0x1633 is a feature flag.
        return id >= kPropPanelTypeStreamingVideoCapable && id <= kPropPanelTypeHasSubPageView;
    }
}

// Reads the children of a code entry into the working entry (reset first;
// its advanced mark carries over). E_INVALIDARG when a value cannot be read.
HRESULT ReadCodeEntry(const CQ7DataModelItem* item, CQ7CodeEntry* entry)
{
    // The same entry object serves many items, so without the reset an item lacking a code or text
    // would show those of the item before it. The advanced mark is the exception: after an item
    // that sets it, a following item without the field still has it.
    entry->Reset();
    for (std::int32_t k = 0; k < item->ChildCount(); ++k) {
        const CQ7DataModelItem* field = item->ChildAt(k);
        VARIANT value;
        HRESULT hr = ReadValue(field, &value);
        if (hr != S_OK) return hr;
        switch (field->PropertyId()) {
        case kPropPanelTypeCode: entry->SetCode(value); break;
        case kPropPanelTypeAdvanced: entry->SetAdvanced(value); break;
        case kPropPanelTypeCodeText: entry->SetText(value); break;
        default: break;
        }
    }
    return S_OK;
}

}  // namespace

CQ7PanelTypeDatabase::CQ7PanelTypeDatabase(std::string supportFilesFolder, IQ7SystemFileHost* host)
    : m_supportFilesFolder(std::move(supportFilesFolder)), m_host(host)
{
}

// Members are destroyed in reverse order of declaration, and the group containers are declared
// after m_records. Left to itself the destructor would free the groups while records still pointed
// at them, hence the explicit clear.
CQ7PanelTypeDatabase::~CQ7PanelTypeDatabase()
{
    // Records refer to the groups: let them go first.
    m_records.clear();
}

HRESULT CQ7PanelTypeDatabase::ReadPanelProductFiles(const VARIANT& path)
{
    // A path that is not text gives S_FALSE without a trace or a warning.
    if (path.vt() != VT_BSTR) return S_FALSE;
    if (!m_host) return E_UNEXPECTED;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = m_host->OpenAndParse(path.bstrVal(), &tree);
    if (hr != S_OK) {
        RVL_TRACE_WHERE();
        TraceMessage("ERROR: hResult from OpenAndParse was not S_OK\n");
        return hr;
    }
    if (!tree) return kResultNoTree;
    // Nothing is cleared beforehand, so another call adds to the records and groups already held.
    // The warning covers only a read that ended early, S_FALSE included; a failed open or a
    // lacking tree is reported through the return code alone.
    hr = ReadPPFEntry(tree.get());
    if (hr != S_OK) m_host->ShowWarning(kLoadWarning);
    return hr;
}

HRESULT CQ7PanelTypeDatabase::ReadPPFEntry(const CQ7DataModelItem* root)
{
    if (!root) return E_INVALIDARG;
    HRESULT result = S_OK;
    // Exceptions from the readers stop here and become E_UNEXPECTED. Records pushed before the
    // throw stay in the database, while the record being filled at that moment is dropped with its
    // unique_ptr.
    try {
        for (std::int32_t i = 0; i < root->ChildCount() && result == S_OK; ++i) {
            const CQ7DataModelItem* child = root->ChildAt(i);
            VARIANT value;
            // The value itself is not used at this level, but an unreadable one ends the whole
            // read, even for a child whose id is otherwise ignored.
            result = ReadValue(child, &value);
            if (result != S_OK) break;
            if (child->PropertyId() == kPropPanelTypePpfIncludes) {
                result = ReadIncludes(child);
            } else if (child->PropertyId() == kPropPanelTypePanelEntry) {
                // With 99 records held, further panel entries are skipped without an error; the
                // loop goes on, so later include lists are still read.
                if (m_records.size() >= kMaxRecords) continue;
                auto record = std::make_unique<CQ7PPF>();
                result = ReadPanelEntry(child, record.get());
                // Numbering starts at 1 and follows file order: with 0 records held the new one
                // gets 1, with 98 held it gets 99. The index must be set before the push, which
                // changes the size. The record is stored even when ReadPanelEntry failed, and the
                // loop then ends on that result.
                record->SetIndex(static_cast<std::int32_t>(m_records.size() + 1));
                m_records.push_back(std::move(record));
            }
        }
    } catch (...) {
        return E_UNEXPECTED;
    }
    return result;
}

HRESULT CQ7PanelTypeDatabase::ReadIncludes(const CQ7DataModelItem* includes)
{
    for (std::int32_t i = 0; i < includes->ChildCount(); ++i) {
        const CQ7DataModelItem* include = includes->ChildAt(i);
        const std::int32_t kind = include->PropertyId();
        // Both system include kinds are handled alike; only the reserved kind takes the other path
        // below. Children with other ids are passed over.
        if (kind != kPropPanelTypeSystemCodeGroupInclude && kind != kPropPanelTypeSystemCodeGroupEx &&
            kind != kPropPanelTypeReservedCodeGroupInclude) {
            continue;
        }
        std::string name;
        std::string file;
        for (std::int32_t j = 0; j < include->ChildCount(); ++j) {
            const CQ7DataModelItem* field = include->ChildAt(j);
            VARIANT value;
            HRESULT hr = ReadValue(field, &value);
            if (hr != S_OK) return hr;
            if (field->PropertyId() == kPropPanelTypeSystemCodeGroupName) name = TextOf(value);
            if (field->PropertyId() == kPropPanelTypeSystemCodeGroupFile) file = TextOf(value);
        }
        // An include without a usable name or file, which covers values that are not text, gives
        // S_FALSE. That stops the whole database read, so panel entries after it are not loaded.
        if (name.empty() || file.empty()) return S_FALSE;
        HRESULT hr = kind == kPropPanelTypeReservedCodeGroupInclude ? AddReservedCodeGroupInclude(name, file)
                                                                    : AddSystemCodeGroupInclude(name, file);
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

// Fills one record from the children of a panel entry. Plain values go straight to SetProperty,
// lists are walked in the switch below. Inner loops share the one result variable, so a failure at
// any depth unwinds every level without further reading.
HRESULT CQ7PanelTypeDatabase::ReadPanelEntry(const CQ7DataModelItem* entry, CQ7PPF* record)
{
    HRESULT result = S_OK;
    std::int32_t inputCount = 0;
    for (std::int32_t i = 0; i < entry->ChildCount() && result == S_OK; ++i) {
        const CQ7DataModelItem* child = entry->ChildAt(i);
        const std::int32_t id = child->PropertyId();
        VARIANT value;
        result = ReadValue(child, &value);
        if (result != S_OK) break;
        // Plain values are settled first, so the switch deals only with lists and group
        // references.
        if (IsRecordProperty(id)) {
            record->SetProperty(id, value);  // a wrongly typed value keeps the initial one
            continue;
        }
        switch (id) {
        case kPropPanelTypeVideoInputs:
            for (std::int32_t j = 0; j < child->ChildCount() && result == S_OK; ++j) {
                const CQ7DataModelItem* input = child->ChildAt(j);
                if (input->PropertyId() != kPropPanelTypeVideoInput) continue;
                VARIANT text;
                result = ReadValue(input, &text);
                if (result != S_OK) break;
                // Counted here rather than asked of the record; the total runs on if the entry
                // holds more than one video input list.
                ++inputCount;
                record->AddVideoInputName(TextOf(text));
            }
            break;
        case kPropPanelTypeResolutions:
            for (std::int32_t j = 0; j < child->ChildCount() && result == S_OK; ++j) {
                const CQ7DataModelItem* resolution = child->ChildAt(j);
                if (resolution->PropertyId() != kPropPanelTypeResolution) continue;
                // The working resolution is a member reused for every item. The reset keeps fields
                // of the previous resolution from filling gaps in this one and making it look
                // complete.
                m_workingResolution.Reset();
                for (std::int32_t k = 0; k < resolution->ChildCount() && result == S_OK; ++k) {
                    const CQ7DataModelItem* field = resolution->ChildAt(k);
                    VARIANT fieldValue;
                    result = ReadValue(field, &fieldValue);
                    if (result != S_OK) break;
                    // Results of the setters are not looked at; whether the fields suffice is
                    // decided once, by IsComplete after the loop.
                    switch (field->PropertyId()) {
                    case kPropPanelTypeSystemDesignerOnly: m_workingResolution.SetSystemOnly(fieldValue); break;
                    case kPropPanelTypeWidth: m_workingResolution.SetWidth(fieldValue); break;
                    case kPropPanelTypeHeight: m_workingResolution.SetHeight(fieldValue); break;
                    case kPropPanelTypeExtension: m_workingResolution.SetExtension(fieldValue); break;
                    case kPropPanelTypeSetupPages: m_workingResolution.SetSetupPages(fieldValue); break;
                    case kPropPanelTypeExternalButtons: m_workingResolution.SetExternalButtons(fieldValue); break;
                    case kPropPanelTypeExternalButtonsAlt: {
                        // The three strings are declared inside the case so that each item starts
                        // empty. A part that is absent is passed on as an empty string, and the
                        // call below takes the file before the description.
                        std::string key, description, file;
                        for (std::int32_t m = 0; m < field->ChildCount() && result == S_OK; ++m) {
                            const CQ7DataModelItem* part = field->ChildAt(m);
                            VARIANT partValue;
                            result = ReadValue(part, &partValue);
                            if (part->PropertyId() == kPropPanelTypeKey) key = TextOf(partValue);
                            if (part->PropertyId() == kPropPanelTypeDescription163E) description = TextOf(partValue);
                            if (part->PropertyId() == kPropPanelTypeFile) file = TextOf(partValue);
                        }
                        if (result == S_OK) m_workingResolution.AddExternalButtonsEntry(key, file, description);
                        break;
                    }
                    case kPropPanelTypeRefreshRates:
                        for (std::int32_t m = 0; m < field->ChildCount() && result == S_OK; ++m) {
                            const CQ7DataModelItem* rate = field->ChildAt(m);
                            if (rate->PropertyId() != kPropPanelTypeRefreshRate) continue;
                            VARIANT rateValue;
                            result = ReadValue(rate, &rateValue);
                            if (result == S_OK) m_workingResolution.AddRefreshRate(rateValue);
                        }
                        break;
                    default: break;
                    }
                }
                // An incomplete resolution is left out without an error, and the entry goes on
                // with the next one.
                if (result == S_OK && m_workingResolution.IsComplete()) record->AddResolution(m_workingResolution);
            }
            break;
        case kPropPanelTypeSystemChannels:
        case kPropPanelTypeSystemAddresses:
        case kPropPanelTypeSystemLevels:
            // Three lists share this loop because their entries have the same form; the id of the
            // enclosing child picks the list of the record that receives them.
            for (std::int32_t j = 0; j < child->ChildCount() && result == S_OK; ++j) {
                const CQ7DataModelItem* code = child->ChildAt(j);
                if (code->PropertyId() != kPropPanelTypeCodeEntry) continue;
                result = ReadCodeEntry(code, &m_workingCode);
                // Two cases meet in this continue: on a read error the loop condition ends the
                // loop, while an entry that is merely invalid is skipped and the next one is read.
                if (result != S_OK || !m_workingCode.IsValid()) continue;
                if (id == kPropPanelTypeSystemChannels) {
                    record->AddSystemChannel(m_workingCode);
                } else if (id == kPropPanelTypeSystemAddresses) {
                    record->AddSystemAddress(m_workingCode);
                } else {
                    record->AddSystemLevel(m_workingCode);
                }
            }
            break;
        case kPropPanelTypeSystemCodeGroup: {
            const CQ7SysCodeGroup* group = nullptr;
            // Only groups loaded so far can be found. An unknown name is passed over without an
            // error, so a panel entry placed before its include list ends up without that group.
            // The record stores a pointer; the database keeps ownership.
            if (FindSystemCodeGroup(TextOf(value), &group) == S_OK) record->AddSystemCodeGroup(group);
            break;
        }
        case kPropPanelTypeReservedCodeGroup: {
            const CQ7ReservedCodeGroup* group = nullptr;
            if (FindReservedCodeGroup(TextOf(value), &group) == S_OK) record->AddReservedCodeGroup(group);
            break;
        }
        case kPropPanelTypeColorSelections:
            for (std::int32_t j = 0; j < child->ChildCount() && result == S_OK; ++j) {
                const CQ7DataModelItem* color = child->ChildAt(j);
                if (color->PropertyId() != kPropPanelTypeColorEntry) continue;
                std::string data, image, bezel;
                for (std::int32_t k = 0; k < color->ChildCount() && result == S_OK; ++k) {
                    const CQ7DataModelItem* field = color->ChildAt(k);
                    VARIANT fieldValue;
                    result = ReadValue(field, &fieldValue);
                    if (result != S_OK) break;
                    switch (field->PropertyId()) {
                    case kPropPanelTypeColorData:
                        // Colour data must be text or empty. Any other type sets S_FALSE, which
                        // ends this entry and with it the whole database read, whereas an image
                        // field of the wrong type just stays empty.
                        if (fieldValue.vt() != VT_BSTR && !fieldValue.IsEmpty()) {
                            result = S_FALSE;
                        } else {
                            data = TextOf(fieldValue);
                        }
                        break;
                    case kPropPanelTypeDeviceImage:
                        if (fieldValue.vt() == VT_BSTR) image = fieldValue.bstrVal();
                        break;
                    case kPropPanelTypeBezelImage:
                        if (fieldValue.vt() == VT_BSTR) bezel = fieldValue.bstrVal();
                        break;
                    default: break;
                    }
                }
                if (result == S_OK) record->AddColorEntry(&data, image, bezel);  // too few tokens: skipped
            }
            break;
        case kPropPanelTypeDeviceIdList:
            for (std::int32_t j = 0; j < child->ChildCount() && result == S_OK; ++j) {
                const CQ7DataModelItem* device = child->ChildAt(j);
                if (device->PropertyId() != kPropPanelTypeDeviceIdEntry) continue;
                VARIANT idValue;
                result = ReadValue(device, &idValue);
                // An id that is not a VT_I4 is skipped, while an unreadable one ends the loop
                // through its condition.
                if (result != S_OK || idValue.vt() != VT_I4) continue;
                HRESULT added = record->AddDeviceId(idValue.lVal());
                if (FAILED(added)) result = added;  // a repeated id is only skipped
            }
            break;
        default: break;
        }
    }
    // Runs after the loop, and also when the read broke off, so the stored count matches the names
    // added so far. Three readable inputs give I2(3); an entry without inputs gives I2(0).
    record->SetProperty(kPropPanelTypeVideoInputs, VARIANT::I2(static_cast<std::int16_t>(inputCount)));
    return result;
}

HRESULT CQ7PanelTypeDatabase::ReadIncludeTree(const std::string& file, std::unique_ptr<CQ7DataModelItem>* out) const
{
    // An include file is named relative to the database folder: a plain
    // name only, so that the database cannot send the reader elsewhere.
    if (!IsPlainName(file)) return E_INVALIDARG;
    if (!m_host) return E_UNEXPECTED;
    // The parts are joined without adding a separator: "support/" with "PPFs/" and "a.xml" gives
    // "support/PPFs/a.xml". A folder without its final separator would run into "PPFs/".
    HRESULT hr = m_host->OpenAndParse(m_supportFilesFolder + kDatabaseFolder + file, out);
    if (hr != S_OK) return hr;
    return *out ? S_OK : kResultNoTree;
}

HRESULT CQ7PanelTypeDatabase::ReadPanelTypeFile(const std::string& name, std::unique_ptr<CQ7DataModelItem>* out) const
{
    // The public way to ReadIncludeTree. It checks the out pointer, which the private reader takes
    // for granted, and turns a standard exception into E_FAIL with the caller's tree emptied.
    if (name.empty() || !out) return E_INVALIDARG;
    try {
        return ReadIncludeTree(name, out);
    } catch (const std::exception&) {
        out->reset();
        return E_FAIL;
    }
}

HRESULT CQ7PanelTypeDatabase::AddSystemCodeGroupInclude(const std::string& name, const std::string& file)
{
    if (name.empty() || file.empty()) return E_INVALIDARG;
    // A 41st group is an error here, unlike a surplus panel record. Coming through ReadIncludes,
    // E_FAIL ends the whole database read.
    if (m_systemCodeGroups.size() >= kMaxSystemCodeGroups) return E_FAIL;
    std::unique_ptr<CQ7SysCodeGroup> group(new (std::nothrow) CQ7SysCodeGroup(name));
    if (!group) return E_OUTOFMEMORY;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ReadIncludeTree(file, &tree);
    if (hr != S_OK) return hr;
    // The group joins the list only after its file was read completely; on any earlier return the
    // unique_ptr frees it, so lookups do not meet a half-filled group. Names are not checked for
    // repeats.
    hr = ReadSystemCodeGroup(group.get(), tree.get());
    if (hr != S_OK) return hr;
    m_systemCodeGroups.push_back(std::move(group));
    return S_OK;
}

HRESULT CQ7PanelTypeDatabase::ReadSystemCodeGroup(CQ7SysCodeGroup* group, const CQ7DataModelItem* tree)
{
    if (!group || !tree) return E_INVALIDARG;
    try {
        // One working entry for the whole file; its advanced mark carries over.
        CQ7CodeEntry entry;
        for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
            const CQ7DataModelItem* list = tree->ChildAt(i);
            const std::int32_t listId = list->PropertyId();
            if (listId != kPropPanelTypeSystemChannels && listId != kPropPanelTypeSystemAddresses &&
                listId != kPropPanelTypeSystemLevels) {
                continue;
            }
            for (std::int32_t j = 0; j < list->ChildCount(); ++j) {
                const CQ7DataModelItem* item = list->ChildAt(j);
                if (item->PropertyId() != kPropPanelTypeCodeEntry) continue;
                HRESULT hr = ReadCodeEntry(item, &entry);
                if (hr != S_OK) return hr;
                // Invalid entries are dropped one by one; only an unreadable value gives up the
                // file.
                if (!entry.IsValid()) continue;
                if (listId == kPropPanelTypeSystemChannels) {
                    group->AddChannel(entry);
                } else if (listId == kPropPanelTypeSystemAddresses) {
                    group->AddAddress(entry);
                } else {
                    group->AddLevel(entry);
                }
            }
        }
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CQ7PanelTypeDatabase::AddReservedCodeGroupInclude(const std::string& name, const std::string& file)
{
    if (name.empty() || file.empty()) return E_INVALIDARG;
    // Trimming and lower-casing make " Abc " and "abc" the same key, so the second of them is
    // refused with E_FAIL. A name of blanks alone trims to nothing and is refused too.
    const std::string key = TextCompare::ToLower(ResourceTrim(name));
    if (key.empty() || m_reservedCodeGroups.count(key)) return E_FAIL;
    std::unique_ptr<CQ7ReservedCodeGroup> group(new (std::nothrow) CQ7ReservedCodeGroup(name));
    if (!group) return E_OUTOFMEMORY;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ReadIncludeTree(file, &tree);
    if (hr != S_OK) return hr;
    hr = group->Read(tree.get());
    if (hr != S_OK) return hr;
    // Stored only after Read succeeded, so a failed file leaves the map unchanged and its name
    // still free.
    m_reservedCodeGroups.emplace(key, std::move(group));
    return S_OK;
}

HRESULT CQ7PanelTypeDatabase::FindSystemCodeGroup(const std::string& name, const CQ7SysCodeGroup** out) const
{
    if (!out) return E_INVALIDARG;
    // Names may repeat in this list, and the group loaded first wins. The pointer handed out stays
    // valid as the vector grows, because the groups themselves live on the heap.
    for (const auto& group : m_systemCodeGroups) {
        if (TextCompare::EqualsNoCase(group->Name(), name)) {
            *out = group.get();
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CQ7PanelTypeDatabase::FindReservedCodeGroup(const std::string& name, const CQ7ReservedCodeGroup** out) const
{
    if (!out) return E_INVALIDARG;
    // The map keys are lower case, so the name must be lowered too for the search to ignore case.
    auto found = m_reservedCodeGroups.find(TextCompare::ToLower(name));
    if (found == m_reservedCodeGroups.end()) return S_FALSE;
    *out = found->second.get();
    return S_OK;
}

HRESULT CQ7PanelTypeDatabase::FindPanelType(std::string* name, CQ7PPF* out, VARIANT_BOOL partial) const
{
    if (!name || !out) return E_INVALIDARG;
    // The exact match runs over all records first, so a partial hit earlier in the list cannot
    // hide it. In this case the caller's text keeps its own spelling.
    if (const CQ7PPF* exact = FindExact(*name)) {
        *out = *exact;
        return S_OK;
    }
    // An empty text lies in every name and would match the first named record, so it is turned
    // away before the partial search.
    if (!partial || name->empty()) return S_FALSE;
    for (const auto& record : m_records) {
        const std::string& type = record->PanelTypeName();
        // An unnamed record would lie in every text: it never matches partly.
        if (type.empty()) continue;
        // This search respects case, unlike the exact one, and the first hit in file order wins.
        // With a record "ABC-10", the text "ABC-10x" matches because it holds the name, and "BC-1"
        // because the name holds it; both are rewritten to "ABC-10".
        if (name->find(type) != std::string::npos || type.find(*name) != std::string::npos) {
            *out = *record;
            *name = type;
            return S_OK;
        }
    }
    return S_FALSE;
}

bool CQ7PanelTypeDatabase::HasPanelType(const std::string& name) const { return FindExact(name) != nullptr; }

const CQ7PPF* CQ7PanelTypeDatabase::FindExact(const std::string& name) const
{
    // If two records share a name, the earlier one is returned. The pointer belongs to the
    // database.
    for (const auto& record : m_records)
        if (TextCompare::EqualsNoCase(record->PanelTypeName(), name)) return record.get();
    return nullptr;
}

HRESULT CQ7PanelTypeDatabase::FindPanelTypeById(std::int32_t index, CQ7PPF* out) const
{
    if (!out) return E_INVALIDARG;
    for (const auto& record : m_records) {
        if (record->ID() != index) continue;
        // A private record ends the search at once, so the caller gets the same answer as for an
        // unknown id and its record is not touched.
        if (record->IsPrivate()) return S_FALSE;
        *out = *record;
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CQ7PanelTypeDatabase::FindPanelTypeByDeviceId(std::int32_t deviceId, CQ7PPF* out) const
{
    if (!out) return E_INVALIDARG;
    if (m_records.empty()) return S_FALSE;
    for (const auto& record : m_records) {
        VARIANT_BOOL has = VARIANT_FALSE;
        // The answer comes back through the flag, which starts as false; the return code is not
        // used. With an id shared by several records, the first in file order is copied.
        record->HasDeviceId(deviceId, &has);
        if (has) {
            *out = *record;
            return S_OK;
        }
    }
    // Not found is not a success: the caller's record was not filled.
    return S_FALSE;
}

HRESULT CQ7PanelTypeDatabase::GetPanelTypeCount(std::int32_t* out) const
{
    // A null pointer gives S_FALSE here, not an error code as in the lookups above.
    if (!out) return S_FALSE;
    *out = static_cast<std::int32_t>(m_records.size());
    return S_OK;
}

HRESULT CQ7PanelTypeDatabase::GetPanelTypeProperty(std::int32_t propertyId, VARIANT* out,
                                                   const std::string* name) const
{
    if (!out || !name) return E_POINTER;
    if (name->empty()) return E_INVALIDARG;
    // Two id ranges are served, both ends included; ids lying between them are refused before any
    // record is searched.
    const bool served =
        (propertyId >= kPropPanelTypePanelType && propertyId <= kPropPanelTypeVideoInputs) ||
        (propertyId >= kPropPanelTypeWirelessVideoInputCount && propertyId <= kPropPanelTypeHasSubPageView);
    if (!served) return E_INVALIDARG;
    for (const auto& record : m_records) {
        if (TextCompare::EqualsNoCase(record->PanelTypeName(), *name)) {
            // The getter's own result is passed on, so success in finding the name does not by
            // itself mean that a value was delivered.
            return record->GetProperty(propertyId, out, kGetterModeCurrent);
        }
    }
    return E_INVALIDARG;
}
