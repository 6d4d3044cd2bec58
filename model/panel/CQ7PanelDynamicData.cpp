/*
 * Keeps a panel's data sources in one owning list and turns them into item trees and back. A
 * source enters through AddDynamicData, which first settles its id, then binds it to the panel's
 * images and transport, and only then moves it into the list. Reading runs through MakeSource,
 * which builds a source from one resource item; the caller either adds it to the panel or puts it
 * into a separate list. The lookups walk the list from the front, and sources that leave have
 * their fetch cancelled first.
 */
#include "model/panel/CQ7PanelDynamicData.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7PanelDynamicImages.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/Q7ResourceGetters.h"

#include <algorithm>
#include <new>

namespace {

// A value of another type reads as an empty string, so a mistyped item has the same effect as a
// missing one.
std::string TextOf(const VARIANT& value) { return value.vt() == VT_BSTR ? value.bstrVal() : std::string(); }

// A value that does not convert to an integer gives 0, the same as the defaults in MakeSource.
// Larger integers are narrowed to 32 bits.
std::int32_t NumberOf(const VARIANT& value)
{
    std::int64_t number = 0;
    return value.GetInteger(number) ? static_cast<std::int32_t>(number) : 0;
}

// The list type of a resource list: its first child's 16-bit value when
// that child is the type item, else the given default.
std::int16_t ListType(const CQ7DataModelItem* list, std::int16_t fallback)
{
    const CQ7DataModelItem* first = list->ChildCount() > 0 ? list->ChildAt(0) : nullptr;
    // Only a 16-bit value in the very first child counts; a type item further down or of another
    // width leaves the fallback in force.
    if (first && first->PropertyId() == kPropDynamicType && first->Value().vt() == VT_I2) return first->Value().iVal();
    return fallback;
}

}  // namespace

CQ7PanelDynamicData::~CQ7PanelDynamicData() { Clear(); }

void CQ7PanelDynamicData::Clear()
{
    // A source that leaves the panel fetches nothing more.
    for (std::size_t i = 0; i < m_list.Count(); ++i) m_list.At(i)->CancelFetch();
    m_list.Clear();
}

// Mappings get the transport one by one, and only those present now, so a source must have its
// mappings read before it is bound. MakeSource completes them before its callers reach this point.
void CQ7PanelDynamicData::Bind(CQ8DynamicData& source) const
{
    source.SetPanel(&m_panel.DynamicImages());
    ITextTransport* transport = m_panel.PanelTransport();
    // The panel's own transport comes first and the document host's is only the substitute. With
    // neither, the source and its mappings are given null.
    if (!transport && m_panel.DocManager()) transport = m_panel.DocManager()->GetTransport();
    source.SetTransport(transport);
    CQ8DataMappingContainer& mappings = source.Mappings();
    for (std::int32_t i = 0; i < mappings.Count(); ++i) mappings.At(i)->SetTransport(transport);
}

HRESULT CQ7PanelDynamicData::AssignDynamicDataID(CQ8DynamicData* source, std::int32_t requestedId) const
{
    if (!source) return E_INVALIDARG;
    auto carries = [this](std::int32_t id) {
        for (std::size_t i = 0; i < m_list.Count(); ++i)
            if (m_list.At(i)->ID() == id) return m_list.At(i);
        return static_cast<CQ8DynamicData*>(nullptr);
    };
    std::int32_t id = requestedId;
    // Counts up from 1 to the first gap: with ids 1, 2 and 4 in the list the new source gets 3.
    // Order in the list plays no part.
    if (id <= 0) {
        id = 1;
        while (carries(id)) ++id;
    } else if (CQ8DynamicData* holder = carries(id)) {
        // A clash is traced only when the holder differs from the new source. Either way the
        // result is S_FALSE and the new source keeps the id it had.
        if (!(*holder == *source)) TraceMessage("ERROR: We are trying to force an ID that already exists ->%d<-\n", id);
        return S_FALSE;
    }
    source->SetID(id);
    return S_OK;
}

// Takes ownership through the pointer: once the arguments are accepted, the caller's pointer is
// empty afterwards, whether the source joined or was refused. Callers that need the name or id
// later must read it before the call. S_FALSE from the id step counts as a refusal here.
HRESULT CQ7PanelDynamicData::AddDynamicData(std::unique_ptr<CQ8DynamicData>* source, std::int32_t requestedId)
{
    if (!source || !*source) return E_INVALIDARG;
    HRESULT hr = AssignDynamicDataID(source->get(), requestedId);
    if (hr != S_OK) {
        source->reset();
        return hr;
    }
    // Binding has to precede the move into the list, because the caller's pointer no longer holds
    // the source after it.
    Bind(**source);
    hr = m_list.Add(std::move(*source));
    if (hr != S_OK) source->reset();
    return hr;
}

// The result pointer still belongs to the list. It is set to null before the search, so an unknown
// id gives S_FALSE and null.
HRESULT CQ7PanelDynamicData::FindDynamicData(std::int32_t id, CQ8DynamicData** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (std::size_t i = 0; i < m_list.Count(); ++i) {
        CQ8DynamicData* source = m_list.At(i);
        if (!source) return E_POINTER;
        if (source->ID() == id) {
            *out = source;
            return S_OK;
        }
    }
    return S_FALSE;
}

// Names compare without regard to case, and the first match in list order wins.
HRESULT CQ7PanelDynamicData::FindDynamicDataByName(const std::string& name, CQ8DynamicData** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (std::size_t i = 0; i < m_list.Count(); ++i)
        if (TextCompare::EqualsNoCase(m_list.At(i)->ResourceName(), name)) {
            *out = m_list.At(i);
            return S_OK;
        }
    return S_FALSE;
}

HRESULT CQ7PanelDynamicData::GetDynamicDataMappingCount(std::int32_t sourceId, std::int32_t mappingType,
                                                        std::int32_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = 0;
    CQ8DynamicData* source = nullptr;
    const HRESULT hr = FindDynamicData(sourceId, &source);
    // An unknown id passes on S_FALSE, with the count already set to 0.
    if (hr != S_OK) return hr;
    if (!source) return E_POINTER;
    *out = source->CountMappingsOfType(mappingType);
    return S_OK;
}

// Matches by id alone, so the argument may be a different object from the one in the list; only
// its id is read.
HRESULT CQ7PanelDynamicData::RemoveDynamicData(const CQ8DynamicData* source, std::int32_t* flag)
{
    if (!source || !flag) return E_INVALIDARG;
    *flag = kRemoveFlagNotFound;
    for (CQ8DynamicDataList::Position at = 0; at < m_list.Count(); ++at) {
        if (m_list.At(at)->ID() != source->ID()) continue;
        m_list.At(at)->CancelFetch();
        // RemoveAt may change the position it is given, which does no harm because the loop ends
        // here. The flag becomes 1 once the id was found, whatever RemoveAt returns.
        const HRESULT hr = m_list.RemoveAt(&at);
        *flag = 1;
        return hr;
    }
    return S_FALSE;
}

// The caller becomes the owner, and the id is free for the next source. An unknown id gives null.
std::unique_ptr<CQ8DynamicData> CQ7PanelDynamicData::DetachDynamicData(std::int32_t id)
{
    for (CQ8DynamicDataList::Position at = 0; at < m_list.Count(); ++at)
        if (m_list.At(at)->ID() == id) {
            m_list.At(at)->CancelFetch();
            return m_list.Detach(at);
        }
    return nullptr;
}

bool CQ7PanelDynamicData::IsDynamicDataNameInUse(const std::string& name) const
{
    CQ8DynamicData* found = nullptr;
    return FindDynamicDataByName(name, &found) == S_OK;
}

void CQ7PanelDynamicData::MakeCopyNameDynamicData(std::string* name) const
{
    MakeCopyName(name, [this](const std::string& candidate) { return IsDynamicDataNameInUse(candidate); });
}

// With "Logo" and "Copy of Logo" taken, the first round builds "Copy of Logo", the second "Copy
// (2) of Logo", which is accepted. Each candidate is built from the given name, so prefixes never
// pile up.
void CQ7PanelDynamicData::MakeCopyName(std::string* name, const std::function<bool(const std::string&)>& taken)
{
    if (!name) return;
    const std::string given = *name;
    std::string candidate = given;
    for (long n = 1;;) {
        // A shortened candidate comes back to this test, because cutting can produce a name that
        // is in use. A 125-character name makes a copy name of 133, which is cut to 127 and tested
        // again. As the number stands at the front, the next candidate still differs after the
        // cut.
        if (taken(candidate)) {
            candidate = (n == 1 ? std::string("Copy of ") : "Copy (" + std::to_string(n) + ") of ") + given;
            ++n;
        } else if (candidate.size() > CQ7DynamicResource::kMaxNameLength) {
            // The name setters take 127 characters: a longer copy name could
            // never be given to the resource.
            candidate.resize(CQ7DynamicResource::kMaxNameLength);
            while (!candidate.empty() && candidate.back() == ' ') candidate.pop_back();
        } else {
            *name = candidate;
            return;
        }
    }
}

// Works in two passes: the first collects the plain values, which may stand in any order because
// the constructor needs them together, and the second hands the extra data to the finished source.
// When an item occurs twice, the last one counts.
HRESULT CQ7PanelDynamicData::MakeSource(const CQ7DataModelItem* resource, bool withId,
                                        std::unique_ptr<CQ8DynamicData>* out) const
{
    std::string name, user, password, host, path, file;
    std::int32_t protocol = 0, refresh = 0, format = 0, id = 0;
    bool preserve = false, newest = false;
    for (std::int32_t i = 0; i < resource->ChildCount(); ++i) {
        const CQ7DataModelItem* child = resource->ChildAt(i);
        const VARIANT& v = child->Value();
        switch (child->PropertyId()) {
        // The id must be stored as a 32-bit integer; anything else gives 0, unlike the other
        // numbers, which go through NumberOf.
        case kPropDynamicResourceId: id = v.vt() == VT_I4 ? v.lVal() : 0; break;
        case kPropDynamicName: name = TextOf(v); break;
        case kPropDynamicProtocol: protocol = NumberOf(v); break;
        case kPropDynamicUser: user = TextOf(v); break;
        case kPropDynamicPassword: password = TextOf(v); break;
        case kPropDynamicHost: host = TextOf(v); break;
        case kPropDynamicPath: path = TextOf(v); break;
        case kPropDynamicFile: file = TextOf(v); break;
        case kPropDynamicRefreshRate: refresh = NumberOf(v); break;
        case kPropDynamicPreserve: preserve = NumberOf(v) != 0; break;
        case kPropDynamicFetchNewest: newest = NumberOf(v) != 0; break;
        case kPropDynamicDdsFormat: format = NumberOf(v); break;
        default: break;
        }
    }
    std::unique_ptr<CQ8DynamicData> source(new (std::nothrow) CQ8DynamicData(
        name, protocol, user, password, host, path, file, refresh, preserve, newest, format, nullptr));
    if (!source) return E_OUTOFMEMORY;
    if (withId) source->SetID(id);
    for (std::int32_t i = 0; i < resource->ChildCount(); ++i) {
        CQ7DataModelItem* child = resource->ChildAt(i);
        // This is an inclusive range test on the property ids, so it depends on their numeric
        // order. The format item falls into both passes.
        if (child->PropertyId() >= kPropDynamicDdsFormat && child->PropertyId() <= kPropDynamicDynDataMappingList)
            source->ReadExtraData(child);
    }
    *out = std::move(source);
    return S_OK;
}

// A resource that fails does not stop the ones after it, and the result is that of the last
// resource tried. The stored ids are ignored: requesting 0 makes the panel number the sources
// itself.
HRESULT CQ7PanelDynamicData::ReadDynamicDataSources(CQ7DataModelItem* list)
{
    if (!list) return E_INVALIDARG;
    const std::int16_t type = ListType(list, CQ7DynamicResource::kListDataSources);
    HRESULT result = S_OK;
    for (std::int32_t i = 0; i < list->ChildCount(); ++i) {
        const CQ7DataModelItem* resource = list->ChildAt(i);
        if (resource->PropertyId() != kPropDynamicResource) continue;
        if (type != CQ7DynamicResource::kListDataSources) continue;
        std::unique_ptr<CQ8DynamicData> source;
        result = MakeSource(resource, false, &source);
        if (result != S_OK) continue;
        // Each source is complete before it joins; one the panel refuses is
        // deleted by the panel.
        result = AddDynamicData(&source, 0);
    }
    return result;
}

HRESULT CQ7PanelDynamicData::ReadDynamicDataList(CQ8DynamicDataList* list, CQ7DataModelItem* tree)
{
    if (!list || !tree) return E_INVALIDARG;
    // Only the first child is looked at, so callers with a bare list must hang it under a root
    // first.
    CQ7DataModelItem* resources = tree->ChildCount() > 0 ? tree->ChildAt(0) : nullptr;
    if (!resources || resources->ChildCount() == 0) return S_FALSE;
    const std::int16_t type = ListType(resources, CQ7DynamicResource::kListDataSources);
    if (type != CQ7DynamicResource::kListDataSources) return S_OK;
    HRESULT result = S_OK;
    // Unlike ReadDynamicDataSources, this stops at the first failure; sources read before it stay
    // in the given list.
    for (std::int32_t i = 0; i < resources->ChildCount() && SUCCEEDED(result); ++i) {
        const CQ7DataModelItem* resource = resources->ChildAt(i);
        if (resource->PropertyId() != kPropDynamicResource) continue;
        std::unique_ptr<CQ8DynamicData> source;
        result = MakeSource(resource, true, &source);
        if (result != S_OK) break;
        // The sources do not join the panel, yet they are given its images and transport.
        Bind(*source);
        result = list->Add(std::move(source));
    }
    return result;
}

HRESULT CQ7PanelDynamicData::WriteDynamicDataList(const CQ8DynamicDataList& list, CQ7DataModelItem* parent)
{
    if (!parent) return E_INVALIDARG;
    if (list.IsEmpty()) return S_FALSE;
    // These pointers only borrow the sources; the list keeps owning them while the tree is
    // written.
    std::vector<const CQ7DynamicResource*> sources;
    try {
        for (std::size_t i = 0; i < list.Count(); ++i) sources.push_back(list.At(i));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return DynamicResourceFiles::WriteResourceList(CQ7DynamicResource::kListDataSources, sources, parent);
}
