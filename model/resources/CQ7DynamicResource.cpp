/*
 * Holds the address, credentials and refresh settings of one fetched resource and moves them
 * between fields, variants and the item tree. The property setters check type and length, record
 * the old value for undo and only then change the field; S_FALSE from them means nothing changed.
 * WriteTree reads the fields through GetPropertyValue and ReadData puts them back through
 * SetPropertyValue, so both depend on the same property ids. The token values live in one locked
 * table for the whole process, not in the resource. Subclasses join in through OnRename,
 * ClearFetchResults, ReadExtraData and WriteExtraData.
 */
#include "model/resources/CQ7DynamicResource.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/resources/IQ7DynamicResourceHost.h"
#include "model/resources/Q7ResourceGetters.h"
#include "platform/file/FilePaths.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Strips slashes of both kinds from the ends only: "/img/icons/" gives "img/icons", and text of
// slashes alone gives an empty string. GetUrl puts its own slash between host, path and file, so
// the stored parts must not bring theirs.
std::string TrimSlashes(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && (text[first] == '/' || text[first] == '\\')) ++first;
    while (last > first && (text[last - 1] == '/' || text[last - 1] == '\\')) --last;
    return text.substr(first, last - first);
}

struct TokenRow {
    const char* token;
    const char* description;
};

// A row's position is the token's index in the replacement table, in TokenText and in
// TokenDescription. Moving a row would give its token another one's value: $BX is row 8 and gets
// the 100 that ResetReplacementValues stores under 8.
constexpr TokenRow kTokens[CQ7DynamicResource::kTokenCount] = {
    {"$DV", "Device Number"},      {"$SY", "System Number"},   {"$IP", "IP Address"},
    {"$HN", "Host Name"},          {"$MC", "MAC Address"},     {"$ID", "Neuron ID"},
    {"$PX", "Panel X Resolution"}, {"$PY", "Panel Y Resolution"}, {"$BX", "Button Width"},
    {"$BY", "Button Height"},      {"$BN", "Button Name"},     {"$ST", "Current State"},
    {"$AP", "Address Port"},       {"$AC", "Address Code"},    {"$CP", "Channel Port"},
    {"$CC", "Channel Code"},       {"$LP", "Level Port"},      {"$LC", "Level Code"},
};

// The replacement values are shared by every panel of the process.
struct ReplacementTable {
    // Held by the static accessors for as long as they touch values.
    std::mutex lock;
    std::map<std::int32_t, VARIANT> values;
};

// The table is built on first use, which C++ does exactly once even when several threads arrive
// together.
ReplacementTable& Replacements()
{
    static ReplacementTable table;
    return table;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& value)
{
    // find reports an empty token at every position, so the loop below would not end.
    if (token.empty()) return;
    std::size_t at = 0;
    while ((at = text.find(token, at)) != std::string::npos) {
        text.replace(at, token.size(), value);
        // Continues behind the inserted value. A value that contains its own token would otherwise
        // be found again and grow without end.
        at += value.size();
    }
}

// Adds an item for a value a getter produced; an empty value (a default
// left out in mode 2) adds nothing.
HRESULT AddValue(CQ7DataModelItem* parent, std::int32_t id, VARIANT value)
{
    if (value.IsEmpty()) return S_OK;
    auto item = std::make_unique<CQ7DataModelItem>(id, &value);
    return parent->AddChild(item.release());
}

} // namespace

CQ7DynamicResource::CQ7DynamicResource() = default;

CQ7DynamicResource::CQ7DynamicResource(IQ7DynamicResourceHost* panel) : m_panel(panel) {}

// Host and path are trimmed as SetHost and SetPath trim them, so a resource built here compares
// equal to one filled through the setters.
CQ7DynamicResource::CQ7DynamicResource(const std::string& name, std::int32_t protocol, const std::string& user,
                                       const std::string& password, const std::string& host,
                                       const std::string& path, const std::string& file, std::int32_t refresh,
                                       bool preserve, bool newest, IQ7DynamicResourceHost* panel)
    : m_panel(panel), m_resourceName(name), m_protocol(protocol), m_user(user), m_password(password),
      m_host(TrimSlashes(host)), m_path(TrimSlashes(path)), m_file(file), m_refresh(refresh),
      m_preserve(preserve), m_newest(newest)
{
}

CQ7DynamicResource::~CQ7DynamicResource() = default;

// Compares the settings only: the id, the panel and the fetched copy play no part. Name and host
// ignore case, while user, password, path and file must match exactly.
bool CQ7DynamicResource::operator==(const CQ7DynamicResource& other) const
{
    return TextCompare::EqualsNoCase(m_resourceName, other.m_resourceName) &&
           TextCompare::EqualsNoCase(m_host, other.m_host) && m_protocol == other.m_protocol &&
           m_user == other.m_user && m_password == other.m_password && m_path == other.m_path &&
           m_file == other.m_file && m_refresh == other.m_refresh && m_preserve == other.m_preserve &&
           m_newest == other.m_newest;
}

// ---- Getters ----

HRESULT CQ7DynamicResource::GetIDValue(VARIANT* out) const
{
    if (!out) return E_INVALIDARG;
    *out = VARIANT::I4(m_id);
    return S_OK;
}

// The text getters differ only in their field; what mode means is left to ResourceGetText.
#define RVL_TEXT_GETTER(Method, field)                                               \
    HRESULT CQ7DynamicResource::Method(VARIANT* out, std::int32_t mode) const      \
    {                                                                                \
        if (!out) return E_INVALIDARG;                                               \
        ResourceGetText(out, mode, field);                                           \
        return S_OK;                                                                 \
    }
RVL_TEXT_GETTER(GetName, m_resourceName)
RVL_TEXT_GETTER(GetUser, m_user)
RVL_TEXT_GETTER(GetPassword, m_password)
RVL_TEXT_GETTER(GetHost, m_host)
RVL_TEXT_GETTER(GetPath, m_path)
RVL_TEXT_GETTER(GetFile, m_file)
RVL_TEXT_GETTER(GetLocalFileName, m_workingFile)
#undef RVL_TEXT_GETTER

HRESULT CQ7DynamicResource::GetProtocol(VARIANT* out, std::int32_t) const
{
    // The mode is ignored, so unlike the other settings the protocol is written to the item tree
    // whatever its value.
    if (!out) return E_INVALIDARG;
    *out = VARIANT::I2(static_cast<std::int16_t>(m_protocol));
    return S_OK;
}

HRESULT CQ7DynamicResource::GetRefresh(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    // The last argument is the default, the value that mode 2 leaves out.
    ResourceGetI2(out, mode, m_refresh, 0);
    return S_OK;
}

HRESULT CQ7DynamicResource::GetPreserve(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    ResourceGetBool(out, mode, m_preserve, false);
    return S_OK;
}

HRESULT CQ7DynamicResource::GetNewest(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    ResourceGetBool(out, mode, m_newest, false);
    return S_OK;
}

// The resource id and the working file can be read here but have no case in SetPropertyValue. An
// unknown id gives E_INVALIDARG here and S_FALSE there.
HRESULT CQ7DynamicResource::GetPropertyValue(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const
{
    switch (propertyId) {
    case kPropDynamicResourceId: return GetIDValue(out);
    case kPropDynamicName: return GetName(out, mode);
    case kPropDynamicProtocol: return GetProtocol(out, mode);
    case kPropDynamicUser: return GetUser(out, mode);
    case kPropDynamicPassword: return GetPassword(out, mode);
    case kPropDynamicHost: return GetHost(out, mode);
    case kPropDynamicPath: return GetPath(out, mode);
    case kPropDynamicFile: return GetFile(out, mode);
    case kPropDynamicRefreshRate: return GetRefresh(out, mode);
    case kPropDynamicPreserve: return GetPreserve(out, mode);
    case kPropDynamicFetchNewest: return GetNewest(out, mode);
    case kPropDynamicWorkingFile: return GetLocalFileName(out, mode);
    default: return E_INVALIDARG;
    }
}

// ---- Setters ----

HRESULT CQ7DynamicResource::SetText(std::string& field, const VARIANT& value, std::size_t limit, bool trim,
                                    bool caseless)
{
    if (value.vt() != VT_BSTR) return E_INVALIDARG;
    // Trimming comes before the length test, so outer slashes do not count towards the limit.
    const std::string text = trim ? TrimSlashes(value.bstrVal()) : value.bstrVal();
    if (text.size() > limit) return E_INVALIDARG;
    // With caseless set, a text that differs only in case counts as unchanged and the stored
    // spelling stays: "SERVER" over "server" gives S_FALSE.
    if (caseless ? TextCompare::EqualsNoCase(text, field) : text == field) return S_FALSE;
    const VARIANT old = VARIANT::Bstr(field);
    // Must come before the assignment, while the old value is still the current state. The
    // refusals above return first, so they record nothing.
    RecordUndo(&old);
    field = text;
    return S_OK;
}

// Takes VT_I2 only; a VT_I4 is refused even when its number would fit. The range is not checked,
// so a protocol that cannot be fetched is stored here and answered with E_INVALIDARG when the
// request is built.
HRESULT CQ7DynamicResource::SetShort(std::int32_t& field, const VARIANT& value)
{
    if (value.vt() != VT_I2) return E_INVALIDARG;
    if (value.iVal() == field) return S_FALSE;
    const VARIANT old = VARIANT::I2(static_cast<std::int16_t>(field));
    RecordUndo(&old);
    field = value.iVal();
    return S_OK;
}

HRESULT CQ7DynamicResource::SetFlag(bool& field, const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return E_INVALIDARG;
    // Any nonzero value counts as true, so 1 and VARIANT_TRUE (-1) give the same flag and do not
    // look like a change.
    const bool flag = value.boolVal() != VARIANT_FALSE;
    if (flag == field) return S_FALSE;
    const VARIANT old = VARIANT::Bool(field);
    RecordUndo(&old);
    field = flag;
    return S_OK;
}

HRESULT CQ7DynamicResource::SetName(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return E_INVALIDARG;
    const std::string& name = value.bstrVal();
    if (name.size() > kMaxNameLength) return E_INVALIDARG;
    // Case matters here: "logo" to "Logo" is a real rename, with an undo step and a call to
    // OnRename.
    if (name == m_resourceName) return S_FALSE;
    const VARIANT old = VARIANT::Bstr(m_resourceName);
    RecordUndo(&old);
    // Runs while m_resourceName still holds the old name, which the override needs to find what is
    // kept under it.
    OnRename(m_resourceName, name);
    m_resourceName = name;
    return S_OK;
}

HRESULT CQ7DynamicResource::SetProtocol(const VARIANT& value) { return SetShort(m_protocol, value); }
HRESULT CQ7DynamicResource::SetUser(const VARIANT& value) { return SetText(m_user, value, kMaxNameLength, false, false); }
HRESULT CQ7DynamicResource::SetPassword(const VARIANT& value)
{
    return SetText(m_password, value, kMaxNameLength, false, false);
}
// The host is the one field compared without case, since server names ignore it; a path may not.
HRESULT CQ7DynamicResource::SetHost(const VARIANT& value) { return SetText(m_host, value, kMaxNameLength, true, true); }
HRESULT CQ7DynamicResource::SetPath(const VARIANT& value) { return SetText(m_path, value, kMaxPathLength, true, false); }
HRESULT CQ7DynamicResource::SetFile(const VARIANT& value) { return SetText(m_file, value, kMaxPathLength, false, false); }
HRESULT CQ7DynamicResource::SetRefresh(const VARIANT& value) { return SetShort(m_refresh, value); }
HRESULT CQ7DynamicResource::SetPreserve(const VARIANT& value) { return SetFlag(m_preserve, value); }
HRESULT CQ7DynamicResource::SetNewest(const VARIANT& value) { return SetFlag(m_newest, value); }

HRESULT CQ7DynamicResource::SetPropertyValue(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropDynamicName: return SetName(value);
    case kPropDynamicProtocol: return SetProtocol(value);
    case kPropDynamicUser: return SetUser(value);
    case kPropDynamicPassword: return SetPassword(value);
    case kPropDynamicHost: return SetHost(value);
    case kPropDynamicPath: return SetPath(value);
    case kPropDynamicFile: return SetFile(value);
    case kPropDynamicRefreshRate: return SetRefresh(value);
    case kPropDynamicPreserve: return SetPreserve(value);
    case kPropDynamicFetchNewest: return SetNewest(value);
    default: return S_FALSE;
    }
}

// Sets the name without an undo step and without OnRename, so whatever is kept under the old name
// is not moved. Names that differ only in case count as equal here, unlike in SetName.
HRESULT CQ7DynamicResource::SetNameText(const std::string& name)
{
    if (name.size() > kMaxNameLength) return E_INVALIDARG;
    if (TextCompare::EqualsNoCase(name, m_resourceName)) return S_FALSE;
    m_resourceName = name;
    return S_OK;
}

HRESULT CQ7DynamicResource::GetNameText(std::string* out) const
{
    if (!out) return E_INVALIDARG;
    *out = m_resourceName;
    return S_OK;
}

// ---- Address and tokens ----

std::string CQ7DynamicResource::GetUrl(bool includePassword) const
{
    std::string url = m_protocol != kProtocolHttp ? "ftp://" : "http://";
    if (!m_user.empty()) {
        url += m_user;
        // The password appears only on request and only behind a user name.
        if (includePassword && !m_password.empty()) url += ":" + m_password;
        url += "@";
    }
    url += m_host + "/";
    if (!m_path.empty()) url += m_path + "/";
    return url + m_file;
}

// With the values of ResetReplacementValues and a panel 800 wide, "cam$DV_$PX.png" becomes
// "cam1010_800.png".
std::string CQ7DynamicResource::ExpandTokens(const std::string& text) const
{
    std::string result = text;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Without a panel both sizes stay 0, and $PX and $PY become "0".
    if (m_panel) m_panel->GetPanelSize(&width, &height);
    // The panel's own size goes in first, so the loop no longer meets these two tokens from the
    // text when it reaches rows 6 and 7.
    ReplaceAll(result, "$PX", std::to_string(width));
    ReplaceAll(result, "$PY", std::to_string(height));
    // Tokens are replaced one after another in table order, so a stored value that contains the
    // token of a later row is expanded in turn.
    for (std::int32_t index = 0; index < kTokenCount; ++index) {
        VARIANT stored;
        GetDynamicImageDefault(index, &stored);
        std::string value;
        VARIANT asText;
        // A token without a stored value, or with one that cannot become text, is replaced by
        // nothing: "a$CP.png" gives "a.png".
        if (!stored.IsEmpty() && SUCCEEDED(VariantChangeType(&asText, &stored, 0, VT_BSTR))) value = asText.bstrVal();
        ReplaceAll(result, kTokens[index].token, value);
    }
    return result;
}

void CQ7DynamicResource::GetDynamicImageDefault(std::int32_t index, VARIANT* out)
{
    if (!out) return;
    *out = VARIANT();
    // out was emptied above, so an index without a value leaves it empty, which ExpandTokens tests
    // for.
    ReplacementTable& table = Replacements();
    std::lock_guard guard(table.lock);
    auto found = table.values.find(index);
    if (found != table.values.end()) *out = found->second;
}

// Replaces the value for every panel of the process. The index is not checked, but ExpandTokens
// reads only 0 to kTokenCount - 1.
void CQ7DynamicResource::SetDynamicImageDefault(std::int32_t index, const VARIANT& value)
{
    ReplacementTable& table = Replacements();
    std::lock_guard guard(table.lock);
    table.values[index] = value;
}

void CQ7DynamicResource::ResetReplacementValues()
{
    ReplacementTable& table = Replacements();
    std::lock_guard guard(table.lock);
    // Also drops values stored under indexes that are not filled again below. Rows 6 and 7 stay
    // unset because ExpandTokens takes the panel's size for them.
    table.values.clear();
    table.values[0] = VARIANT::I4(1010);
    table.values[1] = VARIANT::I4(1);
    table.values[2] = VARIANT::Bstr("192.168.1.100");
    table.values[3] = VARIANT::Bstr("MyPanel");
    table.values[4] = VARIANT::Bstr("00:01:02:03:04:05");
    table.values[5] = VARIANT::I4(123456789);
    table.values[8] = VARIANT::I2(100);
    table.values[9] = VARIANT::I2(75);
    table.values[10] = VARIANT::Bstr("Button 1");
    table.values[11] = VARIANT::I2(1);
    table.values[12] = VARIANT::I2(1);
    table.values[13] = VARIANT::I2(0);
    table.values[14] = VARIANT::I2(1);
    table.values[15] = VARIANT::I2(0);
    table.values[16] = VARIANT::I2(1);
    table.values[17] = VARIANT::I2(0);
}

// An index outside the table gives an empty text, not a null pointer, so the result can be used as
// a string without a test.
const char* CQ7DynamicResource::TokenText(std::int32_t index)
{
    return index >= 0 && index < kTokenCount ? kTokens[index].token : "";
}

const char* CQ7DynamicResource::TokenDescription(std::int32_t index)
{
    return index >= 0 && index < kTokenCount ? kTokens[index].description : "";
}

// ---- The fetched copy ----

HRESULT CQ7DynamicResource::Fetch() { return E_NOTIMPL; }

// Removes the fetched file and its thumbnail, then forgets them. The fields are cleared even when
// a file could not be removed or there is no panel, so the resource counts as unfetched afterwards
// and the result is S_OK either way.
HRESULT CQ7DynamicResource::DeleteCacheFile()
{
    if (m_workingFile.empty()) return S_OK;
    // The working file comes from a project file: only a plain name inside
    // the image folder is ever deleted.
    if (m_panel && IsPlainName(m_workingFile)) {
        // With an error code, remove reports a failure here instead of throwing, and a file that
        // is already gone does not matter.
        std::error_code ignored;
        std::string folder;
        if (m_panel->GetImageFolder(&folder) == S_OK && !folder.empty())
            std::filesystem::remove(std::filesystem::path(folder) / m_workingFile, ignored);
        // The thumbnail is named after the working file, with its last dot turned into an
        // underscore and ".png" added: "dynAb12Cd.jpg" has "dynAb12Cd_jpg.png".
        std::string thumbName = m_workingFile;
        const std::size_t dot = thumbName.rfind('.');
        if (dot != std::string::npos) thumbName[dot] = '_';
        thumbName += ".png";
        // Independent of the image folder above: the thumbnail is tried even when that folder
        // could not be had.
        if (m_panel->GetThumbnailFolder(&folder) == S_OK && !folder.empty() && IsPlainName(thumbName))
            std::filesystem::remove(std::filesystem::path(folder) / thumbName, ignored);
    }
    m_workingFile.clear();
    m_fetchedSize = 0;
    ClearFetchResults();
    return S_OK;
}

// ---- Item format ----

HRESULT CQ7DynamicResource::ReadExtraData(CQ7DataModelItem*) { return S_OK; }

HRESULT CQ7DynamicResource::WriteExtraData(std::int32_t, CQ7DataModelItem*, std::int32_t) const { return S_OK; }

HRESULT CQ7DynamicResource::WriteData(CQ7DataModelItem* item, std::int32_t mode) const
{
    return WriteTree(item, mode, false);
}

// Writes the id as well, which WriteData leaves out, so that ReadData on a snapshot also restores
// m_id.
HRESULT CQ7DynamicResource::WriteSnapshot(CQ7DataModelItem* item) const
{
    return WriteTree(item, kGetterModeChanged, true);
}

// Builds a list that holds the type first and then one resource item with a child for each value.
// ReadData looks for the type at position 0 and for resources from position 1, so this order must
// stay.
HRESULT CQ7DynamicResource::WriteTree(CQ7DataModelItem* item, std::int32_t mode, bool withId) const
{
    if (!item) return E_INVALIDARG;
    static constexpr std::int32_t kWritten[] = {
        kPropDynamicName, kPropDynamicProtocol, kPropDynamicUser,        kPropDynamicPassword, kPropDynamicHost,
        kPropDynamicPath, kPropDynamicFile,     kPropDynamicRefreshRate, kPropDynamicPreserve, kPropDynamicFetchNewest,
    };
    try {
        auto list = std::make_unique<CQ7DataModelItem>(kPropDynamicResourceList);
        HRESULT hr = AddValue(list.get(), kPropDynamicType, VARIANT::I2(DefaultListType()));
        if (FAILED(hr)) return hr;
        auto resource = std::make_unique<CQ7DataModelItem>(kPropDynamicResource);
        if (withId) {
            hr = AddValue(resource.get(), kPropDynamicResourceId, VARIANT::I4(m_id));
            if (FAILED(hr)) return hr;
        }
        for (std::int32_t id : kWritten) {
            VARIANT value;
            // The result is not needed: value starts out empty, and AddValue adds nothing for an
            // empty one.
            GetPropertyValue(id, &value, mode);
            hr = AddValue(resource.get(), id, std::move(value));
            if (FAILED(hr)) return hr;
        }
        // Offers the remaining ids of the range to the subclass, one call for each, in ascending
        // order. The settings written above are skipped so that they do not appear twice; the id,
        // the working file and the deprecated id are not offered either.
        for (std::int32_t id = kPropDynamicResource; id <= kPropDynamicDynDataMappingList; ++id) {
            if (id == kPropDynamicResourceId || id == kPropDynamicWorkingFile || id == kPropDynamicDeprecated) continue;
            if (id >= kPropDynamicName && id <= kPropDynamicFetchNewest) continue;
            hr = WriteExtraData(id, resource.get(), mode);
            if (FAILED(hr)) return hr;
        }
        hr = list->AddChild(resource.release());
        if (FAILED(hr)) return hr;
        // The caller's item is touched only now, when the whole list stands, so an error further
        // up leaves it as it was.
        item->SetPropertyID(kPropPanelPanel);
        return item->AddChild(list.release());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Fills this one object from a tree shaped as WriteTree builds it. A null item, an empty list, a
// missing type or an unknown list type is not an error: the fields stay as they are and S_OK comes
// back.
HRESULT CQ7DynamicResource::ReadData(CQ7DataModelItem* item)
{
    if (!item || item->ChildCount() == 0) return S_OK;
    CQ7DataModelItem* list = item->ChildAt(0);
    if (!list || list->ChildCount() == 0) return S_OK;
    CQ7DataModelItem* typeItem = list->ChildAt(0);
    if (typeItem->PropertyId() != kPropDynamicType) return S_OK;
    std::int16_t type = DefaultListType();
    // A type value that is not VT_I2 leaves the subclass's own type in place. Both known list
    // types are accepted, whichever of them the subclass itself uses.
    if (typeItem->Value().vt() == VT_I2) type = typeItem->Value().iVal();
    if (type != kListImages && type != kListDataSources) return S_OK;
    // Starts at 1 because child 0 is the type. Several resource items all go into this object, so
    // a later value replaces an earlier one.
    for (std::int32_t i = 1; i < list->ChildCount(); ++i) {
        CQ7DataModelItem* resource = list->ChildAt(i);
        if (resource->PropertyId() != kPropDynamicResource) continue;
        for (std::int32_t j = 0; j < resource->ChildCount(); ++j) {
            CQ7DataModelItem* child = resource->ChildAt(j);
            const std::int32_t id = child->PropertyId();
            if (id == kPropDynamicResourceId) {
                if (child->Value().vt() == VT_I4) m_id = child->Value().lVal();
            } else if (id >= kPropDynamicName && id <= kPropDynamicFetchNewest) {
                // Goes through the same setters as an edit, with their trimming, limits, undo
                // recording and rename hook. The result is dropped, so a refused value leaves its
                // field unchanged and reading goes on with the next child.
                SetPropertyValue(id, child->Value());
            } else {
                ReadExtraData(child);
            }
        }
    }
    return S_OK;
}
